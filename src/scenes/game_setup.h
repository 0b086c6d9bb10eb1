#pragma once
// The composition root: registers the two scenes and every template of a run, built from the
// content and wired to the shared assets.
#include "scenes/game_assets.h"
#include "scenes/game_content.h"
#include "scenes/track_kinds.h"

namespace gobble {

class World;
class Material;
class Services;

// Shared materials the builders colour their objects with.
struct GameMaterials {
  Material* track = nullptr;
  Material* trackSide = nullptr;
  Material* player = nullptr;
  Material* finish = nullptr;
  Material* checkpoint = nullptr;
  Material* decor = nullptr;
};

struct GameSetup {
  GameContent content;
  GameAssets assets;
  GameMaterials materials;
  TrackKindRegistry kinds;
  Services* services = nullptr;  // the run's outside services; none in tests that build scenes bare
  bool ads = false;              // make the ads manager (needs the services)
};

// Every track-object kind the game knows. Subsystems add theirs here.
void RegisterTrackKinds(TrackKindRegistry& kinds);

GameMaterials CreateGameMaterials(World& world);
// Registers "Levels/<name>" for every level of the content.
void RegisterLevelTemplates(World& world, GameSetup& setup);
// Scene 0 ("Startup") and scene 1 ("Game").
void RegisterScenes(World& world, GameSetup& setup);

// Names the autopilot and the tests look for.
namespace scene_names {
inline constexpr const char* kAcceptButton = "Accept Button";
inline constexpr const char* kPolicyPanel = "Privacy Panel";
inline constexpr const char* kLoadingBar = "Loading Bar";
inline constexpr const char* kTouchField = "Touch Field";
inline constexpr const char* kStartPanel = "Start Panel";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kLevelPivot = "Level Pivot";
inline constexpr const char* kLevelCurver = "Level Curver";
}  // namespace scene_names

}  // namespace gobble
