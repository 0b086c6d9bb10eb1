#pragma once
// Puts one power-up, picked at random from "Rewarded/" templates, at one of its spawn points.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "track/reward_spawner.h"

namespace gobble {

class RewardedPowerUp : public Component, public IRewardSpawner {
  GOBBLE_COMPONENT(RewardedPowerUp)
 public:
  static constexpr const char* kPathPrefix = "Rewarded/";

  std::vector<std::string> _powerUps;   // template names under "Rewarded/"
  std::vector<GameObject*> _spawnPoints;

  void Spawn() override;
  void RemapReferences(const CloneMap& map) override;

  GameObject* spawned() const { return _spawned.Get(); }

 private:
  Ref<GameObject> _spawned;
};

}  // namespace gobble
