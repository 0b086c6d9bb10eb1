#pragma once
// An authored curve: keys (time, value, incoming and outgoing slope) joined by cubic Hermite
// segments. Used as a value curve (evaluated by time) and as a tween ease (normalised time
// 0..1 mapped onto 0..last key time). An infinite tangent on either side of a segment holds
// the left key's value until the right key (a step).
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace gobble {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at this key
  float outTangent = 0;  // slope leaving this key
};

// What the curve does before its first key and after its last.
enum class CurveWrap : unsigned char {
  Clamp,     // hold the end key's value
  Loop,      // repeat the keyed span
  PingPong,  // repeat it, every other pass mirrored
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line between two points (tangents equal to its slope).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: slow in, slow out.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // Inserts a key keeping the keys sorted by time (a key at an existing time replaces it).
  // Returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  void RemoveKey(int index);
  void Clear() { keys_.clear(); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int i) const { return keys_[static_cast<std::size_t>(i)]; }

  CurveWrap preWrapMode = CurveWrap::Clamp;
  CurveWrap postWrapMode = CurveWrap::Clamp;

  // Value at `time`. No keys: 0; one key: its value.
  float Evaluate(float time) const;
  // Value at normalised progress p (0 = time 0, 1 = the last key's time): the tween ease form.
  float EvaluateNormalized(float p) const;

  // Copies another curve reusing this one's storage (tweens keep their curve this way).
  void AssignFrom(const AnimationCurve& other);

  bool operator==(const AnimationCurve& o) const;

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace gobble
