#pragma once
// The player's side of the rocket ride: strapping the rocket and the model on, the climb to
// flight height, the roll that follows the steering, and the landing.
#include <functional>

#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class PlayerManager;

class RocketHandler : public Component {
  GOBBLE_COMPONENT(RocketHandler)
 public:
  // Scene data.
  PlayerManager* _manager = nullptr;
  Transform* _seat = nullptr;  // where the model sits on the rocket
  float _sensitivity = 1.0f;   // degrees of roll per unit of sideways velocity
  float _damping = 0.1f;       // smoothing time of the roll, seconds
  float _range = 30.0f;        // largest roll, degrees
  float _duration = 0.5f;      // landing on the rocket, seconds

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  void LandRocket(Transform* rocket, Transform* burger, std::function<void(float)> engineCallback,
                  std::function<void()> callback);
  void FlyRocket(Transform* parent, float height, float speed, std::function<void()> callback);
  void ReleaseRocket(Transform* burger, Transform* parent, float duration, std::function<void()> callback);
  // Tilting off and the running motion stopped.
  void Kill();

  bool tilting() const { return _move; }
  float rotation() const { return _rotation; }

 private:
  bool _move = false;
  float _velocity = 0;
  float _rotation = 0;
  TweenHandle _sequence;  // the running landing, climb or release
};

}  // namespace gobble
