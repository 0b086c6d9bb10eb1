/*
 * Turns finger travel into a shift of the root along x. A touch records the start point, Update
 * measures the travel since the last frame in world units, and MovePos scales and clamps it. While
 * steering is allowed MovePos runs each frame, finger or not, so a changed range takes effect at
 * once.
 */
#include "player/swerve.h"

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "player/fixed_touch_field.h"

namespace gobble {

void Swerve::Awake() { _cam = world().render().MainCamera(); }

void Swerve::OnEnable() {
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&Swerve::TapDown>(this));
  FixedTouchField::OnTouchUp.Subscribe(MouseActions::Listener::Bind<&Swerve::TapUp>(this));
}

void Swerve::OnDisable() {
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&Swerve::TapDown>(this));
  FixedTouchField::OnTouchUp.Unsubscribe(MouseActions::Listener::Bind<&Swerve::TapUp>(this));
}

float Swerve::CamDistance() const {
  if (!_cam) return 0;
  return Distance(_cam->transform().position(), transform().position());
}

Vec3 Swerve::PointerAtPlayerDepth() const {
  Vec2 p = world().input().mousePosition();
  return {p.x, p.y, CamDistance()};
}

void Swerve::TapDown() {
  // A touch that begins while steering is off is not taken up later: the finger has to come down
  // again. TapUp clears the flag in either case, so a release is not missed.
  if (!Move()) return;
  _onInputStart.Invoke();
  _isInputting = true;
  BeginTap();
}

void Swerve::TapUp() {
  _isInputting = false;
  if (Move()) _onInputStop.Invoke();
}

void Swerve::BeginTap() {
  _previousClickPos = PointerAtPlayerDepth();
  _noInputLastFrame = false;
}

void Swerve::Update() {
  if (!Move()) {
    // Steering resumes from wherever the finger is by then, not from where it was.
    _noInputLastFrame = true;
    return;
  }
  if (_isInputting && _cam) {
    if (_noInputLastFrame) BeginTap();
    _currentClickPos = PointerAtPlayerDepth();
    // Both points go through the camera as it stands now, so the camera's own movement is not
    // counted as finger travel.
    float from = _cam->ScreenToWorldPoint(_previousClickPos).x;
    float to = _cam->ScreenToWorldPoint(_currentClickPos).x;
    MovePos(to - from);
    _previousClickPos = _currentClickPos;
  } else {
    // Also pulls a root left outside a freshly narrowed range back inside.
    MovePos(0);
  }
}

void Swerve::MovePos(float translation) {
  Vec3 pos = transform().position();
  float x = pos.x + _sensitivity * translation;
  if (x < _minRange)
    x = _minRange;
  else if (x > _maxRange)
    x = _maxRange;
  // Taken after the clamp: from x 2.4 with a limit of 2.5, a shift of 0.3 yields 0.1.
  _velocity = x - pos.x;
  transform().SetPosition({x, pos.y, pos.z});
}

}  // namespace gobble
