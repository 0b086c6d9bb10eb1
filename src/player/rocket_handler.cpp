/*
 * Moves the rocket and the model with tweens, and between landing and release rolls this handler's
 * own transform with the steering. A completed landing turns the roll on; ReleaseRocket or Kill
 * turns it off. The motions store their tween in one shared handle, so Kill reaches the one
 * started last.
 */
#include "player/rocket_handler.h"

#include <limits>

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/math/smooth.h"
#include "player/player_manager.h"

namespace gobble {

void RocketHandler::LandRocket(Transform* rocket, Transform* burger, std::function<void(float)> engineCallback,
                               std::function<void()> callback) {
  engineCallback(_duration);
  // Both parents are set before the tweens, which work in local space: zero then means this
  // handler's origin for the rocket and the seat for the model.
  rocket->SetParent(&transform());
  burger->SetParent(_seat);
  TweenManager& tweens = world().tweens();
  Ref<RocketHandler> self(this);
  _sequence = tweens.Sequence()
                  .Append(tweens.MoveLocal(*rocket, Vec3::Zero(), _duration))
                  .Join(tweens.MoveLocal(*burger, Vec3::Zero(), _duration))
                  .Join(tweens.Rotate(*rocket, Quat::Identity(), _duration, TweenSpace::Local))
                  .SetTarget(this)
                  .OnComplete([self, callback = std::move(callback)] {
                    // The callback runs even when the handler has gone by then; only the roll flag
                    // needs it.
                    if (auto* s = self.Get()) s->_move = true;
                    callback();
                  });
}

void RocketHandler::FlyRocket(Transform* parent, float height, float speed, std::function<void()> callback) {
  // Speed-based, so the last number is units per second, not a duration: 6 units at 3 take about 2
  // seconds.
  _sequence = world()
                  .tweens()
                  .MoveAxis(*parent, Axis::Y, height, speed)
                  .SetSpeedBased()
                  .SetEase(Ease::InOutQuad)
                  .OnComplete([callback = std::move(callback)] { callback(); });
}

void RocketHandler::ReleaseRocket(Transform* burger, Transform* parent, float duration,
                                  std::function<void()> callback) {
  _move = false;
  burger->SetParent(parent);
  TweenManager& tweens = world().tweens();
  _sequence = tweens.Sequence()
                  .Append(tweens.MoveAxis(*parent, Axis::Y, 0.0f, duration).SetEase(Ease::InSine))
                  .Join(tweens.MoveLocal(*burger, Vec3::Zero(), duration))
                  .Join(tweens.Rotate(*burger, Quat::Identity(), duration, TweenSpace::Local))
                  .SetTarget(this)
                  .OnComplete([callback = std::move(callback)] { callback(); });
}

void RocketHandler::Kill() {
  _move = false;
  _sequence.Kill();
}

void RocketHandler::Update() {
  if (!_move) return;
  // Velocity is a shift per frame. With a sensitivity of 100, a shift of 0.2 aims at 20 degrees,
  // while 0.5 aims at 50 and is held at a _range of 30. _velocity is the damping's own state and
  // has to last between frames.
  float target = _manager->Velocity() * _sensitivity;
  _rotation = SmoothDamp(_rotation, target, _velocity, _damping, world().time().deltaTime);
  _rotation = Clamp(_rotation, -_range, _range);
  transform().SetRotation(Quat::Euler(0, 0, -_rotation));
}

void RocketHandler::RemapReferences(const CloneMap& map) {
  _manager = map.Map(_manager);
  _seat = map.Map(_seat);
}

}  // namespace gobble
