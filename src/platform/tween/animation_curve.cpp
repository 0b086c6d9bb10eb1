/*
 * Keeps keys sorted by time and samples them with a binary search and a cubic Hermite blend. The
 * constructors sort and AddKey inserts in place, so Evaluate can rely on the order. Evaluate folds
 * a time outside the keys back into their span by the wrap mode, then blends the two keys around
 * it.
 */
#include "platform/tween/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace gobble {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so such a line gets flat tangents.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

// Stable, so keys sharing a time keep their given order; Evaluate steps past all of them, and the
// last one's value applies from that time on.
void AnimationCurve::Sort() {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys_.insert(it, key);
  }
  return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::AssignFrom(const AnimationCurve& other) {
  // Assigning a vector from its own iterators is undefined, hence the early return.
  if (this == &other) return;
  keys_.assign(other.keys_.begin(), other.keys_.end());
  preWrapMode = other.preWrapMode;
  postWrapMode = other.postWrapMode;
}

bool AnimationCurve::operator==(const AnimationCurve& o) const {
  if (preWrapMode != o.preWrapMode || postWrapMode != o.postWrapMode || keys_.size() != o.keys_.size()) return false;
  for (size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe &a = keys_[i], &b = o.keys_[i];
    if (a.time != b.time || a.value != b.value || a.inTangent != b.inTangent || a.outTangent != b.outTangent)
      return false;
  }
  return true;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (keys_.size() == 1) return first.value;
  float span = last.time - first.time;
  if (time < first.time || time > last.time) {
    CurveWrap mode = time < first.time ? preWrapMode : postWrapMode;
    // A zero span also ends here, because fmod by zero would give NaN.
    if (mode == CurveWrap::Clamp || span <= 0.0f) return time < first.time ? first.value : last.value;
    float x;
    if (mode == CurveWrap::Loop) {
      x = std::fmod(time - first.time, span);
      // fmod keeps the sign of its first argument: with keys from 0 to 2, time -0.5 gives -0.5,
      // shifted to 1.5.
      if (x < 0) x += span;
    } else {
      x = std::fmod(time - first.time, 2.0f * span);
      if (x < 0) x += 2.0f * span;
      // The second half of the double span runs backwards: with keys from 0 to 2, time 3 gives x =
      // 3, mirrored to 1.
      if (x > span) x = 2.0f * span - x;
    }
    time = first.time + x;
  }
  // Segment whose right key is the first one after `time`.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // Reached when the time is exactly the last key's, as no key lies after it.
  if (it == keys_.end()) return last.value;
  if (it == keys_.begin()) return first.value;
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  float s = (time - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt rescales them to the 0..1 parameter. With flat
  // tangents and values 0 to 1, s = 0.25 gives 0.15625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::EvaluateNormalized(float p) const {
  if (keys_.empty()) return p;  // an unset curve eases linearly rather than freezing its tween
  // With the last key at time 2, p = 0.5 samples time 1.
  return Evaluate(p * keys_.back().time);
}

}  // namespace gobble
