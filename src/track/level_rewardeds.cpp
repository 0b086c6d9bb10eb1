/*
 * Draws one entry of a list at random in Awake and, if it is an IRewardSpawner, remembers it and
 * has it spawn at once.
 */
#include "track/level_rewardeds.h"

#include "core/array_extensions.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "track/reward_spawner.h"

namespace gobble {

void LevelRewardeds::Awake() {
  Object* pick = ArrayExtensions::Random(_rewardeds, world().random());
  // An entry of another type leaves _picked empty and spawns nothing.
  if (auto* spawner = Cast<IRewardSpawner>(pick)) {
    _picked.Reset(pick);
    spawner->Spawn();
  }
}

void LevelRewardeds::RemapReferences(const CloneMap& map) {
  for (auto*& o : _rewardeds) o = map.Map(o);
}

}  // namespace gobble
