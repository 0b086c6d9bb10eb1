#pragma once
// On a level template: gives the level its one rewarded extra, from one spawner picked at
// random when the level is made.
#include <vector>

#include "platform/engine/component.h"

namespace gobble {

class LevelRewardeds : public Component {
  GOBBLE_COMPONENT(LevelRewardeds)
 public:
  std::vector<Object*> _rewardeds;  // components that are IRewardSpawner

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // The spawner picked when the level was made (none without spawners).
  Object* Picked() const { return _picked.Get(); }

 private:
  Ref<Object> _picked;
};

}  // namespace gobble
