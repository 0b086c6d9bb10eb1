/*
 * Swings a target about z toward alternating sides until it tips over or a tap sends it back
 * toward level. CheckAngle chooses the side, and Update eases the angle toward it and writes the
 * rotation. After a fall the target is dropped and the state zeroed, so the next SetTarget starts
 * from level.
 */
#include "track/bridge.h"

#include <cmath>

#include "platform/engine/world.h"
#include "platform/math/smooth.h"
#include "player/fixed_touch_field.h"

namespace gobble {

namespace {
// Below this the stack has no height to speak of and the plank stays put (rather than divide by 0).
constexpr float kMinStackHeight = 1e-4f;
}  // namespace

void Bridge::Awake() {
  _height = Cast<IReadable<float>>(_stackHeight);
  CheckAngle();
}

void Bridge::OnEnable() { FixedTouchField::OnClick.Subscribe(MouseActions::Listener::Bind<&Bridge::OnTap>(this)); }

void Bridge::OnDisable() { FixedTouchField::OnClick.Unsubscribe(MouseActions::Listener::Bind<&Bridge::OnTap>(this)); }

void Bridge::RemapReferences(const CloneMap& map) {
  _fallZone = map.Map(_fallZone);
  _target = map.Map(_target.Get());
}

bool Bridge::InDangerZone() const { return std::fabs(_currentAngle) > _threshold; }

// Leaving the threshold releases the chosen side, and coming back inside picks the opposite one.
// With the defaults the first target is -30; after a tap at -15 the plank passes -12 and is given
// +30.
void Bridge::CheckAngle() {
  if (InDangerZone()) {
    _angleAssigned = false;
    return;
  }
  if (_angleAssigned) return;
  bool wasRight = _fallRight;
  _fallRight = !_fallRight;
  _targetAngle = wasRight ? _maxAngle : -_maxAngle;
  _angleAssigned = true;
}

void Bridge::SetTarget(Transform* target) {
  _target = target;
  if (_fallZone) _fallZone->SetActive(false);
}

void Bridge::Update() {
  Transform* target = _target.Get();
  if (!target) {
    CheckAngle();
    return;
  }
  float height = _height ? _height->Value() : 0.0f;
  // Smoothing time shrinks with height down to a floor: with the defaults, height 2 gives 2 and
  // height 20 gives 0.4, not 0.2.
  float smooth = height > kMinStackHeight ? std::fmax(_minSmoothness, _smoothness / height) : _smoothness / kMinStackHeight;
  _currentAngle = SmoothDampAngle(_currentAngle, _targetAngle, _velocity, smooth, world().time().deltaTime);
  target->SetRotation(Quat::Euler(0, 0, _currentAngle));
  CheckAngle();
  // The damped angle only creeps up on its target, so within one degree counts as fallen: 29.1 of
  // 30 does.
  if (std::fabs(std::fabs(_currentAngle) - _maxAngle) < 1.0f) {
    _target.Reset();
    if (_fallZone) _fallZone->SetActive(true);
    _currentAngle = _targetAngle = _velocity = 0;
    _angleAssigned = _fallRight = false;
  }
}

void Bridge::OnTap() {
  if (InDangerZone()) _targetAngle = 0;
}

}  // namespace gobble
