#pragma once
// The rocket ride, the rewarded extras of the track, the meter prizes and the level ending:
// content (rewarded.json and the levels' spawners), the "Rewarded/..." templates and their
// wiring into the game scene.
#include <map>
#include <string>
#include <vector>

#include "scenes/content_sections.h"
#include "scenes/level_data.h"
#include "scenes/track_kinds.h"

namespace gobble {

struct GameContent;
struct GameSceneContext;
struct GameSetup;
class World;
class GameObject;

inline constexpr const char* kRewardedFile = "rewarded.json";

struct RewardedTemplateSpec {
  std::string kind;  // rocket, poison_vial, purifier, or a track kind (a special ramp)
  Json params = Json::object();
};

struct MeterPrizeSpec {
  float fill = 0.5f;
  int amount = 10;
};

struct RewardedTuning {
  // The rocket and its sky section.
  float flightSpeed = 8, landingDuration = 0.8f, height = 9, skyStart = 8, speedMultiplier = 0.5f;
  float skyLength = 60, skyWidth = 6, glowDuration = 0.4f;
  std::vector<TrackObjectData> skyObjects;
  std::map<std::string, RewardedTemplateSpec> templates;
  // The meter prizes along the hunger meter.
  std::vector<MeterPrizeSpec> prizes;
  float lineDuration = 0.35f, prizePopUp = 0.3f, prizePopDown = 0.25f;
};

// Reads rewarded.json; problems go through the reader (the section's validation at load).
// Without `kinds` the sky section's objects are read but their kinds and parameters not checked.
RewardedTuning ReadRewardedTuning(const ContentReader& root, const TrackKindRegistry* kinds);
ContentSection RewardedContentSection();

// The level kinds that offer an extra: rewarded_power_up and rewarded_ramp.
void RegisterRewardedTrackKinds(TrackKindRegistry& kinds);
// What needs the other files: the sky section's kinds, and that every spawner of every level
// names templates rewarded.json defines, of the right sort.
void CheckRewardedContent(const GameContent& content, const TrackKindRegistry& kinds, ContentProblems& problems);

// "Rewarded/<name>" for every template of rewarded.json, and "Rewarded/RocketLevel".
void RegisterRewardedTemplates(World& world, GameSetup& setup);
// After a level template's objects are built: the Ender at its finish line, the pick among its
// spawners, the spawners' further objects.
void FinishLevelTemplate(World& world, GameSetup& setup, GameObject& root, const LevelData& level);

// Ending on the end platform, the meter prizes on the hunger meter.
void BuildRocketPart(GameSceneContext& ctx);

}  // namespace gobble
