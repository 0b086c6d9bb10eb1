#pragma once
// The end-of-level minigames: their cards and the panel that offers them, the choice between
// them on the end platform, and the minigame templates ("Minigames/<name>"). Tuned by
// content/minigames.json.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/math/vec.h"
#include "scenes/burger_stack_part.h"
#include "scenes/catch_part.h"
#include "scenes/content_reader.h"
#include "scenes/mukbang_part.h"
#include "scenes/content_sections.h"

namespace gobble {

class World;
class GameObject;
class MinigameData;
class MinigameUiHandler;
struct GameAssets;
struct GameSetup;
struct HeadsTuning;

inline constexpr const char* kMinigamesFile = "minigames.json";
// The muzzle effect of the cannon, also the puff of the catch pipe.
inline constexpr const char* kShotFxPath = "VFx/CannonShot";

struct MinigameSpec {
  std::string id;  // cannon, catch, mukbang, stack
  std::string title;
  std::string icon;
  int level = 0;
  MinigameStatus status = MinigameStatus::Available;
  std::string templateName;  // "Minigames/<templateName>"
};

struct MinigamesTuning {
  float firstShowOnLevel = 3;
  std::vector<MinigameSpec> minigames;  // in card order
  int maxAmmo = 20;
  float nozzleDuration = 0.3f;
  float ammoLoadDuration = 0.35f;
  float ammoLoadDelay = 0.08f;
  float ammoLoadHeight = 2.0f;
  float ammoLoadScale = 0.8f;
  Vec3 barrelLoadRotation{-35, 0, 0};
  float shootHeight = 1.6f;
  float shootDuration = 0.5f;
  float shootSpin = 360;
  float shootScale = 1.0f;
  float fireInterval = 0.22f;  // one shot per loop of the firing animation
  float aimRange = 2.0f;       // how far the cannon steers sideways
  // The head's wandering (x offsets from its place), from a level number on.
  float headMinMovementLevel = 20;
  float headMoveDuration = 0.8f;
  float headMinMoveDelay = 0.6f;
  float headMaxMoveDelay = 1.6f;
  std::vector<Vec3> headPositions{{-1.2f, 0, 0}, {0, 0, 0}, {1.2f, 0, 0}};
  float initialDelay = 0.2f;
  float popScale = 1.2f;
  float popDuration = 0.25f;
  float postPopDelay = 0.3f;
  float flyToCenterDuration = 0.6f;
  float flyToCenterScale = 1.6f;
  int spinCircles = 2;
  float phase2PopDuration = 0.25f;
  CatchTuning catchFood;
  MukbangTuning mukbang;
  BurgerStackTuning stack;

  const MinigameSpec* Find(const std::string& id) const;
};

// The minigame ids, one card each. Choosing one whose template is missing plays the cannon.
inline constexpr const char* kMinigameIds[] = {"cannon", "catch", "mukbang", "stack"};

MinigamesTuning ReadMinigamesTuning(const ContentReader& root);
ContentSection MinigamesContentSection();

// Card and minigame templates.
void RegisterMinigameTemplates(World& world, GameSetup& setup, const HeadsTuning& heads, const MinigamesTuning& minigames);

// The cards' data, in card order.
std::vector<MinigameData*> CreateMinigameCards(World& w, const MinigamesTuning& t);

MinigameUiHandler* BuildMinigameScreen(World& w, GameObject& canvas, const GameAssets& a, const MinigamesTuning& t,
                                       const std::vector<MinigameData*>& cards);

// The stage where the level ends, with the minigame choice on it.
void BuildEndPlatform(World& w, const GameAssets& a, const MinigamesTuning& t, MinigameUiHandler* minigameUi,
                      const std::vector<MinigameData*>& cards);

}  // namespace gobble
