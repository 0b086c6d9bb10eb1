#pragma once
// Puts one special ramp, picked at random from "Rewarded/" templates, at its own place and
// pushes the rest of the track on by the ramp's length.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/world.h"
#include "track/reward_spawner.h"

namespace gobble {

class RewardedRamp : public Component, public IRewardSpawner, public IInstantiatesOnAwake {
  GOBBLE_COMPONENT(RewardedRamp)
 public:
  static constexpr const char* kPathPrefix = "Rewarded/";

  std::vector<std::string> _ramps;       // template names under "Rewarded/"
  std::vector<GameObject*> _furtherObjs;  // the track after the ramp

  void Spawn() override;
  void RemapReferences(const CloneMap& map) override;
  // Its ramps, which the level's build ahead stocks: the one picked is adopted, not built.
  void TemplatesItMayInstantiate(std::vector<std::string>& paths) const override;
  const IInstantiatesOnAwake* AsInstantiatesOnAwake() const override { return this; }

  GameObject* spawned() const { return _spawned.Get(); }

 private:
  Ref<GameObject> _spawned;
};

}  // namespace gobble
