/*
 * Evaluates a curve of cubic Bezier segments through knots, with t running evenly along its length
 * instead of along the curve parameter. Evaluate asks Locate for the segment and local parameter
 * at a fraction of the length, then derives position, tangent and up from them. Locate searches a
 * table of cumulative lengths, which TableFor builds on demand and caches. A metric changes how
 * length is measured, and so where t falls, but results stay in the spline's own space.
 */
#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/math/mathf.h"

namespace gobble {

namespace {

// A zero vector comes back as zero instead of dividing by zero, and callers use that to detect or
// absorb a missing direction.
Vec3 Unit(Vec3 v) {
  float l2 = v.SqrLength();
  return l2 > 0 ? v / std::sqrt(l2) : Vec3{};
}

// A metric that only rotates and scales evenly keeps every fraction of length; s is its scale.
bool IsSimilarity(const Linear3& m, float& s) {
  // g is the transpose of m times m, which for an even scale s is s squared on the diagonal and
  // zero elsewhere. Scaling by 2 gives 4, 4, 4 and s = 2; scaling one axis by 2 gives 1, 4, 1,
  // whose mean of 2 matches none of them, so the answer is false. On false, s is left unset.
  float g[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g[r * 3 + c] = m.m[r] * m.m[c] + m.m[3 + r] * m.m[3 + c] + m.m[6 + r] * m.m[6 + c];
  float s2 = (g[0] + g[4] + g[8]) / 3.0f;
  float tol = 1e-5f * s2;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(g[r * 3 + c] - (r == c ? s2 : 0.0f)) > tol) return false;
  s = std::sqrt(s2);
  return true;
}

}  // namespace

bool Linear3::operator==(const Linear3& o) const { return std::equal(m, m + 9, o.m); }

Spline::Spline(std::vector<SplineKnot> knots, bool closed) : knots_(std::move(knots)), closed_(closed) {}

Spline Spline::Through(const std::vector<Vec3>& points, bool closed) {
  return Spline(std::vector<SplineKnot>(points.begin(), points.end()), closed);
}

void Spline::SetKnots(std::vector<SplineKnot> knots) {
  knots_ = std::move(knots);
  Changed();
}

void Spline::SetKnot(size_t i, const SplineKnot& knot) {
  // at() throws for a bad index before anything changes.
  knots_.at(i) = knot;
  Changed();
}

void Spline::AddKnot(const SplineKnot& knot) {
  knots_.push_back(knot);
  Changed();
}

void Spline::InsertKnot(size_t i, const SplineKnot& knot) {
  // An index equal to the size is allowed and appends.
  if (i > knots_.size()) throw std::out_of_range("Spline::InsertKnot: index past the end");
  knots_.insert(knots_.begin() + static_cast<std::ptrdiff_t>(i), knot);
  Changed();
}

void Spline::RemoveKnot(size_t i) {
  if (i >= knots_.size()) throw std::out_of_range("Spline::RemoveKnot: no such knot");
  knots_.erase(knots_.begin() + static_cast<std::ptrdiff_t>(i));
  Changed();
}

void Spline::Clear() {
  knots_.clear();
  Changed();
}

void Spline::SetClosed(bool closed) {
  // Setting the same value again returns early, so cached lengths are not discarded for nothing.
  if (closed == closed_) return;
  closed_ = closed;
  Changed();
}

size_t Spline::SegmentCount() const {
  if (knots_.size() < 2) return 0;
  // A closed spline has one more segment, from the last knot back to the first: four knots make
  // three segments open and four closed.
  return closed_ ? knots_.size() : knots_.size() - 1;
}

// The offset from a knot to the control point before it. An automatic handle runs parallel to the
// line between the neighbours, with a third of the distance to the previous knot as its length.
// For knots at x = 0, 3 and 6 the middle one gets -1 on x. The first knot of an open spline gets
// zero.
Vec3 Spline::HandleIn(size_t i) const {
  const SplineKnot& k = knots_.at(i);
  if (k.mode == KnotMode::Manual) return k.tangentIn;
  size_t n = knots_.size();
  bool hasPrev = closed_ || i > 0, hasNext = closed_ || i + 1 < n;
  Vec3 p = k.position;
  // i + n - 1 stands for i - 1 without going below zero at knot 0, and relies on At to wrap round.
  Vec3 prev = hasPrev ? At(i + n - 1).position : p, next = hasNext ? At(i + 1).position : p;
  Vec3 dir = next - prev;
  // The neighbours coincide, as in a closed spline of two knots, so the line from the previous
  // knot gives the direction.
  if (dir.SqrLength() <= 0) dir = p - prev;
  return -Unit(dir) * (Distance(p, prev) / 3.0f);
}

// Mirrors HandleIn, but takes its length from the distance to the next knot. The two handles of an
// automatic knot therefore share one line while their lengths can differ.
Vec3 Spline::HandleOut(size_t i) const {
  const SplineKnot& k = knots_.at(i);
  if (k.mode == KnotMode::Manual) return k.tangentOut;
  size_t n = knots_.size();
  bool hasPrev = closed_ || i > 0, hasNext = closed_ || i + 1 < n;
  Vec3 p = k.position;
  Vec3 prev = hasPrev ? At(i + n - 1).position : p, next = hasNext ? At(i + 1).position : p;
  Vec3 dir = next - prev;
  if (dir.SqrLength() <= 0) dir = next - p;
  return Unit(dir) * (Distance(next, p) / 3.0f);
}

Vec3 Spline::SegmentPoint(size_t segment, float u) const {
  size_t n = knots_.size();
  Vec3 p0 = At(segment).position, p3 = At(segment + 1).position;
  // Handles are offsets, so they are added to their knots to get the inner control points. The
  // modulo brings the last segment of a closed spline back to knot 0.
  Vec3 p1 = p0 + HandleOut(segment % n), p2 = p3 + HandleIn((segment + 1) % n);
  float v = 1 - u;
  return p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) + p3 * (u * u * u);
}

Vec3 Spline::SegmentDerivative(size_t segment, float u) const {
  size_t n = knots_.size();
  Vec3 p0 = At(segment).position, p3 = At(segment + 1).position;
  Vec3 p1 = p0 + HandleOut(segment % n), p2 = p3 + HandleIn((segment + 1) % n);
  float v = 1 - u;
  // The derivative by u, not by length. Control points at 0, 1, 2 and 3 give a constant 3; uneven
  // ones give a speed that varies, which is why Locate needs the length table.
  return (p1 - p0) * (3 * v * v) + (p2 - p1) * (6 * v * u) + (p3 - p2) * (3 * u * u);
}

float Spline::ArcLength(size_t segment, float u0, float u1, const Linear3& metric) const {
  // Three-point Gauss-Legendre on the speed: exact enough over one table step.
  static constexpr float kX = 0.7745966692f;
  // Maps the rule's interval of -1 to 1 onto u0 to u1. The weights add up to 2, so a constant
  // speed of 3 from 0 to 1 gives 0.5 * 2 * 3 = 3.
  float mid = 0.5f * (u0 + u1), half = 0.5f * (u1 - u0);
  float sum = (5.0f / 9.0f) * (metric * SegmentDerivative(segment, mid - half * kX)).Length() +
              (8.0f / 9.0f) * (metric * SegmentDerivative(segment, mid)).Length() +
              (5.0f / 9.0f) * (metric * SegmentDerivative(segment, mid + half * kX)).Length();
  return half * sum;
}

const Spline::Table& Spline::TableFor(const Linear3& metric) const {
  float s;
  bool similar = IsSimilarity(metric, s);
  // Similarities share one table built with the default metric, so moving between even scales
  // costs no rebuild. Other metrics share the second slot, which holds the latest one. The
  // returned reference is overwritten when its slot is rebuilt.
  Table& t = similar ? local_ : measured_;
  Linear3 m = similar ? Linear3{} : metric;
  // The knots are not compared, so an edit has to go through Changed for a stale table to be
  // noticed.
  if (t.valid && t.metric == m) return t;
  t.metric = m;
  // The leading zero keeps the table non-empty even without segments, so Length can call back()
  // and gets 0.
  t.cumulative.assign(1, 0.0f);
  size_t segments = SegmentCount();
  t.cumulative.reserve(segments * kSamples + 1);
  double total = 0;  // sums of many small steps
  for (size_t seg = 0; seg < segments; ++seg)
    for (int k = 0; k < kSamples; ++k) {
      total += ArcLength(seg, static_cast<float>(k) / kSamples, static_cast<float>(k + 1) / kSamples, m);
      t.cumulative.push_back(static_cast<float>(total));
    }
  t.valid = true;
  return t;
}

float Spline::Length(const Linear3& metric) const {
  float s;
  // The shared table holds unscaled lengths, so the scale is put back here: 10 units under an even
  // scale of 2 measure 20. Other metrics are already part of their table.
  float scale = IsSimilarity(metric, s) ? s : 1.0f;
  return TableFor(metric).cumulative.back() * scale;
}

void Spline::Locate(float t, const Linear3& metric, size_t& segment, float& u) const {
  const Table& table = TableFor(metric);
  const std::vector<float>& cum = table.cumulative;
  size_t steps = cum.size() - 1;
  segment = 0;
  u = 0;
  if (steps == 0) return;
  float total = cum.back();
  // NaN is treated as the start, since it would otherwise pass through to the index arithmetic.
  float f = Clamp01(std::isnan(t) ? 0.0f : t);
  if (!(total > 0)) {
    // No length at all: spread t over the parameter instead.
    float x = f * static_cast<float>(steps);
    // At t = 1, x equals the step count, so the index is held to the last step and the remainder
    // brings u to 1.
    size_t idx = std::min(static_cast<size_t>(x), steps - 1);
    segment = idx / kSamples;
    u = (static_cast<float>(idx % kSamples) + x - static_cast<float>(idx)) / kSamples;
    return;
  }
  float s = f * total;
  // Finds the last entry not above s. With entries 0, 2, 5, 9 and s = 4.5 the first greater one is
  // 5, so the step starts at index 1, with want = 2.5 and span = 3. At t = 1 the search runs off
  // the end and the last step is taken.
  size_t idx = static_cast<size_t>(std::upper_bound(cum.begin(), cum.end(), s) - cum.begin());
  idx = idx == 0 ? 0 : std::min(idx - 1, steps - 1);
  segment = idx / kSamples;
  float u0 = static_cast<float>(idx % kSamples) / kSamples, u1 = u0 + 1.0f / kSamples;
  float want = s - cum[idx], span = cum[idx + 1] - cum[idx];
  u = span > 0 ? u0 + Clamp01(want / span) / kSamples : u0;
  // The speed changes within a table step; a few Newton steps on the arc length settle u.
  for (int i = 0; i < 3 && span > 0; ++i) {
    // Each round divides the remaining length error by the speed, the derivative of arc length. A
    // stalled curve stops the loop before that division, and the clamp keeps u inside the step the
    // table chose.
    float speed = (table.metric * SegmentDerivative(segment, u)).Length();
    if (!(speed > 1e-12f)) break;
    u = std::clamp(u - (ArcLength(segment, u0, u, table.metric) - want) / speed, u0, u1);
  }
}

Vec3 Spline::TangentAt(size_t segment, float u) const {
  Vec3 d = SegmentDerivative(segment, u);
  if (d.SqrLength() > 1e-12f) return Unit(d);
  // A handle of zero length stalls the curve at its knot; look at where it goes next.
  d = SegmentPoint(segment, std::min(1.0f, u + 1e-3f)) - SegmentPoint(segment, std::max(0.0f, u - 1e-3f));
  if (d.SqrLength() > 1e-12f) return Unit(d);
  // The remaining fallbacks use ever coarser directions: the segment's end knots, then the
  // spline's first and last knots, then a fixed forward.
  d = At(segment + 1).position - At(segment).position;
  if (d.SqrLength() > 1e-12f) return Unit(d);
  if (!knots_.empty()) d = knots_.back().position - knots_.front().position;
  if (d.SqrLength() > 1e-12f) return Unit(d);
  return Vec3::Forward();
}

Vec3 Spline::UpAt(size_t segment, float u, Vec3 tangent) const {
  Vec3 candidates[3] = {knots_.empty() ? Vec3::Up() : Lerp(At(segment).up, At(segment + 1).up, u), Vec3::Up(),
                        Vec3::Forward()};
  for (Vec3 c : candidates) {
    // Removes the part along the tangent, which must have unit length for this to leave a
    // perpendicular vector.
    Vec3 v = c - tangent * Dot(c, tangent);
    // Rejects a candidate nearly parallel to the tangent, about a thousandth of its length or less
    // being left over. For a tangent pointing straight up with upright knots, the first two
    // candidates fail and forward is used.
    if (v.SqrLength() > 1e-6f * std::max(1e-12f, c.SqrLength())) return Unit(v);
  }
  return Vec3::Up();
}

void Spline::Evaluate(float t, Vec3& position, Vec3& tangent, Vec3& up, const Linear3& metric) const {
  if (knots_.empty()) {
    position = {};
    tangent = Vec3::Forward();
    up = Vec3::Up();
    return;
  }
  // A single knot has no direction, so the tangent is a fixed forward and the knot's own up is
  // squared against it.
  if (SegmentCount() == 0) {
    position = knots_[0].position;
    tangent = Vec3::Forward();
    up = UpAt(0, 0, tangent);
    return;
  }
  size_t segment;
  float u;
  Locate(t, metric, segment, u);
  position = SegmentPoint(segment, u);
  tangent = TangentAt(segment, u);
  up = UpAt(segment, u, tangent);
}

// This and the two getters below run a full Evaluate and keep one result; a caller needing several
// should call Evaluate once.
Vec3 Spline::EvaluatePosition(float t, const Linear3& metric) const {
  Vec3 p, d, u;
  Evaluate(t, p, d, u, metric);
  return p;
}

Vec3 Spline::EvaluateTangent(float t, const Linear3& metric) const {
  Vec3 p, d, u;
  Evaluate(t, p, d, u, metric);
  return d;
}

Vec3 Spline::EvaluateUp(float t, const Linear3& metric) const {
  Vec3 p, d, u;
  Evaluate(t, p, d, u, metric);
  return u;
}

}  // namespace gobble
