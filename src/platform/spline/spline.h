#pragma once
// A path of knots joined by cubic Bezier segments, in its own coordinates.
//
// Each knot has a position, an up vector and two handles (offsets from the position towards
// the previous and the next segment). Auto knots compute their handles from their neighbours:
// both point along (next - previous), each a third of the distance to its own neighbour, which
// gives a smooth path through every knot and keeps short segments from bulging where knots
// are spaced unevenly (the ends of an open path aim straight at their one neighbour). Manual knots keep the
// handles they are given.
//
// Positions along the path are fractions of its arc length, so equal steps in t are equal
// distances: a follower at constant speed moves uniformly. Lengths are measured through an
// optional linear map (the container's local-to-world part), so that fractions stay uniform
// in the world even under a non-uniform scale. The arc-length table is rebuilt lazily after
// any knot change.
#include <cstddef>
#include <vector>

#include "platform/math/vec.h"

namespace gobble {

enum class KnotMode { Auto, Manual };

struct SplineKnot {
  Vec3 position;
  Vec3 tangentIn;   // handle towards the previous knot (Manual only)
  Vec3 tangentOut;  // handle towards the next knot (Manual only)
  Vec3 up{0, 1, 0};
  KnotMode mode = KnotMode::Auto;

  SplineKnot() = default;
  SplineKnot(Vec3 p) : position(p) {}  // a bare position makes an auto knot
  SplineKnot(Vec3 p, Vec3 in, Vec3 out, Vec3 upVector = {0, 1, 0})
      : position(p), tangentIn(in), tangentOut(out), up(upVector), mode(KnotMode::Manual) {}
};

// A linear map (row major), for measuring lengths in another frame.
struct Linear3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vec3 operator*(Vec3 v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
  }
  bool operator==(const Linear3& o) const;
};

class Spline {
 public:
  // Samples per segment in the arc-length table.
  static constexpr int kSamples = 64;

  Spline() = default;
  explicit Spline(std::vector<SplineKnot> knots, bool closed = false);
  // Auto knots through the points.
  static Spline Through(const std::vector<Vec3>& points, bool closed = false);

  size_t KnotCount() const { return knots_.size(); }
  const SplineKnot& Knot(size_t i) const { return knots_.at(i); }
  const std::vector<SplineKnot>& Knots() const { return knots_; }
  void SetKnots(std::vector<SplineKnot> knots);
  void SetKnot(size_t i, const SplineKnot& knot);
  void AddKnot(const SplineKnot& knot);
  void InsertKnot(size_t i, const SplineKnot& knot);
  void RemoveKnot(size_t i);
  void Clear();
  bool closed() const { return closed_; }
  void SetClosed(bool closed);
  size_t SegmentCount() const;

  // The handles a knot ends up with (Auto knots: computed from the neighbours).
  Vec3 HandleIn(size_t i) const;
  Vec3 HandleOut(size_t i) const;
  // A point and the derivative on segment `segment` at its own parameter u in 0..1.
  Vec3 SegmentPoint(size_t segment, float u) const;
  Vec3 SegmentDerivative(size_t segment, float u) const;

  // Arc length, measured after `metric` (identity: in the spline's own coordinates).
  float Length(const Linear3& metric = {}) const;
  // At arc-length fraction t (clamped to 0..1; 0 and 1 meet on a closed spline), in the
  // spline's own coordinates: position, unit tangent and unit up at a right angle to it.
  // A degenerate tangent falls back to the neighbouring direction of travel, then world
  // forward; an up parallel to the tangent falls back to world up, then world forward.
  void Evaluate(float t, Vec3& position, Vec3& tangent, Vec3& up, const Linear3& metric = {}) const;
  Vec3 EvaluatePosition(float t, const Linear3& metric = {}) const;
  Vec3 EvaluateTangent(float t, const Linear3& metric = {}) const;
  Vec3 EvaluateUp(float t, const Linear3& metric = {}) const;

 private:
  struct Table {
    bool valid = false;
    Linear3 metric;
    std::vector<float> cumulative;  // SegmentCount() * kSamples + 1 arc lengths
  };
  void Changed() { local_.valid = measured_.valid = false; }
  const Table& TableFor(const Linear3& metric) const;
  void Locate(float t, const Linear3& metric, size_t& segment, float& u) const;
  float ArcLength(size_t segment, float u0, float u1, const Linear3& metric) const;
  Vec3 TangentAt(size_t segment, float u) const;
  Vec3 UpAt(size_t segment, float u, Vec3 tangent) const;
  const SplineKnot& At(size_t i) const { return knots_[i % knots_.size()]; }

  std::vector<SplineKnot> knots_;
  bool closed_ = false;
  mutable Table local_;     // identity metric
  mutable Table measured_;  // the last other metric asked for
};

}  // namespace gobble
