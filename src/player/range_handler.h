#pragma once
// Narrows and widens the steering range: curves pull both bounds towards the middle, a double
// ramp pushes the player onto one half. Bound changes are tied to the track, so they run on the
// level's normalised speed.
#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class RangeHandler : public Component {
  GOBBLE_COMPONENT(RangeHandler)
 public:
  // Scene data, seconds at full level speed.
  float _curveDurationInner = 0.6f;
  float _curveDurationOuter = 1.2f;
  float _doubleRampDuration = 0.5f;

  void Update() override;

  void Init(IRanged* ranged, IReadable<float>* speed);
  void CurveStart(bool right);
  void CurveEnd() { SmoothReset(_curveDurationInner); }
  void RightRampStart();
  void LeftRampStart();
  void DoubleRampEnd() { SmoothReset(_doubleRampDuration); }
  void Refresh();
  void SmoothReset(float duration);

  float originalMinRange() const { return _originalMinRange; }
  float originalMaxRange() const { return _originalMaxRange; }

 private:
  TweenHandle MinTo(float to, float duration);
  TweenHandle MaxTo(float to, float duration);
  void Replace(TweenHandle tween);

  TweenHandle _tween;
  IRanged* _ranged = nullptr;
  float _originalMinRange = 0;
  float _originalMaxRange = 0;
  IReadable<float>* _speed = nullptr;
};

}  // namespace gobble
