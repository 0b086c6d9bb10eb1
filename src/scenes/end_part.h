#pragma once
// The level's end, put together from its subsystems' parts: the ad placements, the head and the
// hunger meter, the minigames and the end platform, coins, and the reward screens.
#include "scenes/end_names.h"
#include "scenes/head_part.h"
#include "scenes/minigames_part.h"
#include "scenes/reward_screens_part.h"

namespace gobble {

class World;
struct GameSceneContext;
struct GameSetup;

// Registers the face templates ("Heads/Eat/NN", "Heads/Clean/NN"), the minigame templates
// ("Minigames/<name>"), the coin, card and effect templates.
void RegisterEndTemplates(World& world, GameSetup& setup);

void BuildEndPart(GameSceneContext& ctx);

}  // namespace gobble
