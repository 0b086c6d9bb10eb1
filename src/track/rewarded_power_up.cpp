/*
 * Swaps one randomly drawn spawn point for one randomly drawn template and keeps a reference to
 * the result.
 */
#include "track/rewarded_power_up.h"

#include "core/array_extensions.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"

namespace gobble {

void RewardedPowerUp::Spawn() {
  GameObject* point = ArrayExtensions::Random(_spawnPoints, world().random());
  std::string name = ArrayExtensions::Random(_powerUps, world().random());
  // If either draw comes up empty, the level stays as it was.
  if (!point || name.empty()) return;
  // The point lends its position and parent but not its rotation, and must outlive the call that
  // reads them.
  Transform& at = point->transform();
  _spawned.Reset(world().Instantiate(kPathPrefix + name, at.position(), Quat::Identity(), at.parent()));
  world().Destroy(point);
}

void RewardedPowerUp::RemapReferences(const CloneMap& map) {
  for (auto*& p : _spawnPoints) p = map.Map(p);
}

}  // namespace gobble
