#pragma once
// The sky section of a rocket ride: it waits until the player is up, then scrolls towards and
// past the player at a speed fixed when it was made.
#include "platform/engine/component.h"

namespace gobble {

class RocketManager;

class RocketLevel : public Component {
  GOBBLE_COMPONENT(RocketLevel)
 public:
  // Scene data.
  Object* _levelSpeed = nullptr;  // the level speed shared value
  float _speedMultiplier = 1.0f;
  bool Move = false;

  void Awake() override;
  void Update() override;

  void Init(RocketManager* manager);
  // Bound in the scene data; the finisher ends the ride the same way.
  void Finish();

  RocketManager* manager() const { return _manager.Get(); }
  float speed() const { return _speed; }

 private:
  Ref<RocketManager> _manager;
  float _speed = 0;
};

}  // namespace gobble
