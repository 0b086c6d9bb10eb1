#include "player/range_handler.h"

#include "platform/engine/world.h"

namespace gobble {

void RangeHandler::Init(IRanged* ranged, IReadable<float>* speed) {
  _ranged = ranged;
  _speed = speed;
  if (!_ranged) return;
  _originalMinRange = _ranged->MinRange();
  _originalMaxRange = _ranged->MaxRange();
}

// The bounds belong to the steering component, which may go before this handler does.
TweenHandle RangeHandler::MinTo(float to, float duration) {
  IRanged* r = _ranged;
  Ref<Object> alive(dynamic_cast<Object*>(r));
  bool tracked = alive.Get() != nullptr;
  return world()
      .tweens()
      .To([r, alive, tracked] { return tracked && !alive ? 0.0f : r->MinRange(); },
          [r, alive, tracked](float v) {
            if (!tracked || alive) r->SetMinRange(v);
          },
          to, duration)
      .SetTarget(this);
}

TweenHandle RangeHandler::MaxTo(float to, float duration) {
  IRanged* r = _ranged;
  Ref<Object> alive(dynamic_cast<Object*>(r));
  bool tracked = alive.Get() != nullptr;
  return world()
      .tweens()
      .To([r, alive, tracked] { return tracked && !alive ? 0.0f : r->MaxRange(); },
          [r, alive, tracked](float v) {
            if (!tracked || alive) r->SetMaxRange(v);
          },
          to, duration)
      .SetTarget(this);
}

// A new bound change does not stop the one before; the newest one follows the level speed.
void RangeHandler::Replace(TweenHandle tween) { _tween = tween; }

void RangeHandler::CurveStart(bool right) {
  if (!_ranged) return;
  // The inner side of the curve closes in faster than the outer one.
  float minDuration = right ? _curveDurationInner : _curveDurationOuter;
  float maxDuration = right ? _curveDurationOuter : _curveDurationInner;
  Replace(world()
              .tweens()
              .Sequence()
              .Append(MinTo(_ranged->MinRange() * 0.5f, minDuration))
              .Join(MaxTo(_ranged->MaxRange() * 0.5f, maxDuration))
              .SetTarget(this));
}

void RangeHandler::RightRampStart() {
  if (!_ranged) return;
  Replace(MinTo(1.0f, _doubleRampDuration).SetEase(Ease::InOutQuad));
}

void RangeHandler::LeftRampStart() {
  if (!_ranged) return;
  Replace(MaxTo(-1.0f, _doubleRampDuration).SetEase(Ease::InOutQuad));
}

void RangeHandler::SmoothReset(float duration) {
  if (!_ranged) return;
  Replace(world()
              .tweens()
              .Sequence()
              .Append(MinTo(_originalMinRange, duration).SetEase(Ease::InOutQuad))
              .Join(MaxTo(_originalMaxRange, duration).SetEase(Ease::InOutQuad))
              .SetTarget(this));
}

void RangeHandler::Refresh() {
  // Every bound change of this handler, not only the newest: an older one still running would
  // narrow the fresh level's range again.
  world().tweens().KillAll(this);
  _tween = {};
  if (!_ranged) return;
  _ranged->SetMinRange(_originalMinRange);
  _ranged->SetMaxRange(_originalMaxRange);
}

void RangeHandler::Update() {
  if (_tween.IsActive() && _speed) _tween.SetTimeScale(_speed->Value());
}

}  // namespace gobble
