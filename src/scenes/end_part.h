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

// What the end reads of the content.
struct EndContent {
  HeadsTuning heads;
  MinigamesTuning minigames;
  ThemesTuning themes;
};
void RegisterEndTemplates(World& world, GameSetup& setup, const EndContent& content);

// The end is built in steps (see scene_parts.cpp), in this order: its content (the heads' file,
// then the minigames' and themes'), the templates, the ad placements, cards, progression and
// minigame panel, the theme screen, the hunger screen, the coin counter, the end platform.
void BuildEndContentPart(GameSceneContext& ctx);
void BuildEndMinigamesContentPart(GameSceneContext& ctx);
void BuildEndTemplatesPart(GameSceneContext& ctx);
void BuildEndProgressionPart(GameSceneContext& ctx);
void BuildEndThemeScreenPart(GameSceneContext& ctx);
void BuildEndHungerScreenPart(GameSceneContext& ctx);
void BuildEndCoinsPart(GameSceneContext& ctx);
void BuildEndPlatformPart(GameSceneContext& ctx);

}  // namespace gobble
