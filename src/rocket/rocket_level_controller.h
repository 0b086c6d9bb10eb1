#pragma once
// Where the sky section of a rocket ride appears: its height is the ride's flight height.
#include "platform/engine/component.h"

namespace gobble {

class RocketLevel;
class RocketManager;

class RocketLevelController : public Component {
  GOBBLE_COMPONENT(RocketLevelController)
 public:
  static constexpr const char* kLevelPath = "Rewarded/RocketLevel";

  RocketLevel* Level() const { return _level.Get(); }
  void Spawn(RocketManager* manager);

 private:
  Ref<RocketLevel> _level;
};

}  // namespace gobble
