/*
 * Moves its object along a spline by speed times frame time, calls _onMove after each step and
 * destroys the object at the end.
 */
#include "level/spline_follower.h"

#include "platform/engine/world.h"
#include "platform/spline/spline_container.h"

namespace gobble {

void SplineFollower::Awake() { _speed = Cast<IReadable<float>>(_levelSpeed); }

void SplineFollower::Init(SplineContainer* container) {
  _spline = container;
  _length = container ? container->Length() : 0.0f;
  _move = true;
}

void SplineFollower::Update() {
  if (!_move) return;
  SplineContainer* spline = _spline.Get();
  if (!spline) return;
  float d = _speed->Value() * world().time().deltaTime;
  _t += d;
  if (_t >= _length) {
    _t = _length;
    // _onComplete runs before the end pose is set: the last step still falls through to the
    // transform and _onMove.
    if (_onComplete) _onComplete();
    _move = false;
    Kill();
  }
  Vec3 pos, tangent, up;
  // A spline of no length counts as walked to its end, which avoids dividing by zero.
  spline->Evaluate(_length > 0 ? _t / _length : 1.0f, pos, tangent, up);
  Vec3 dir = tangent.SqrLength() > 0.000001f ? tangent : Vec3::Forward();
  Vec3 u = up.SqrLength() > 0.000001f ? up : Vec3::Up();
  _rotation = Quat::LookRotation(dir, u);
  _position = pos;
  transform().SetPositionAndRotation(_position, _rotation);
  if (_onMove) _onMove(d);
}

void SplineFollower::Kill() { world().Destroy(&gameObject()); }

}  // namespace gobble
