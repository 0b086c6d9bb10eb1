#pragma once
// The level's end: the minigame choice and the cannon, the eating head and its faces, the hunger
// meter, coins, the reward screens with the level-end pop-up queue, and the ad placement
// handlers. Tuned by content/heads.json, content/minigames.json and content/themes.json; the
// faces and the minigames are object templates built from that content.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/math/vec.h"
#include "platform/tween/animation_curve.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"

namespace gobble {

class World;
struct GameSceneContext;
struct GameSetup;

// ---- heads.json ----

struct FaceSpec {
  std::string name;
  Color skin, eyes, mouth, hair;
};

struct HeadsTuning {
  float chewTime = 0.35f;
  float headSize = 2.4f;
  float foodValue = 0.04f;
  int coinsPerFood = 1;
  float bounceDispersion = 0.6f;
  float bounceDuration = 0.6f;
  float bounceHeight = 1.5f;
  float bounceScale = 0.9f;
  float bounceSpin = 360;
  float bounceRange = 1.6f;
  int splashDecals = 5;
  int maxSplashesToChange = 3;
  std::vector<Color> burstColors;  // one per Paint, in Paint order
  float headPopDuration = 0.35f;
  std::vector<FaceSpec> faces;
  float incrementOnRewarded = 0.25f;
  float incrementOnLevel1 = 0.1f;
  float fillDuration = 0.6f;
  int coinValue = 5;
  float curvePower = 150;
  float moveDuration = 0.6f;
  float popUpScale = 1.3f;
  float popDuration = 0.15f;
  float spawnRadius = 110;
  float radiusMoveDuration = 0.3f;
  float delayAfterRadiusMove = 0.15f;
  AnimationCurve coinAmountCurve;
};

HeadsTuning ReadHeadsTuning(const ContentReader& root);
ContentSection HeadsContentSection();

// ---- minigames.json ----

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
  float initialDelay = 0.2f;
  float popScale = 1.2f;
  float popDuration = 0.25f;
  float postPopDelay = 0.3f;
  float flyToCenterDuration = 0.6f;
  float flyToCenterScale = 1.6f;
  int spinCircles = 2;
  float phase2PopDuration = 0.25f;

  const MinigameSpec* Find(const std::string& id) const;
};

// The minigame ids, one card each. Only the cannon has a template in this build; choosing one
// of the others plays the cannon until its template is registered.
inline constexpr const char* kMinigameIds[] = {"cannon", "catch", "mukbang", "stack"};

MinigamesTuning ReadMinigamesTuning(const ContentReader& root);
ContentSection MinigamesContentSection();

// ---- themes.json ----

struct ThemeSpec {
  std::string name;
  Color sky, track, side;
};

struct ThemesTuning {
  int displayAfterLevels = 5;
  std::vector<ThemeSpec> themes;
};

ThemesTuning ReadThemesTuning(const ContentReader& root);
ContentSection ThemesContentSection();

// ---- The scene ----

// Registers the face templates ("Heads/Eat/NN", "Heads/Clean/NN"), the minigame templates
// ("Minigames/<name>"), the coin, card and effect templates.
void RegisterEndTemplates(World& world, GameSetup& setup);

void BuildEndPart(GameSceneContext& ctx);

// Layers of the ending area (drawn above the minigame panel's background) and of the head
// drawn above the hunger screen.
inline constexpr int kEndingLayer = 9;
inline constexpr int kEndPlayerLayer = 10;

// Names the autopilot and the tests look for.
namespace end_names {
inline constexpr const char* kEndPlatform = "End Platform";
inline constexpr const char* kCannon = "Cannon";
inline constexpr const char* kAmmoBar = "Ammo Bar";
inline constexpr const char* kTapHint = "Tap Hint";
inline constexpr const char* kMouth = "Mouth";
inline constexpr const char* kHungerScreen = "Hunger Screen";
inline constexpr const char* kExtraButton = "Extra Button";
inline constexpr const char* kClaimButton = "Claim Button";
inline constexpr const char* kContinueButton = "Continue Button";
inline constexpr const char* kThemeScreen = "Theme Screen";
inline constexpr const char* kThemeClaimButton = "Theme Claim Button";
inline constexpr const char* kThemeNextButton = "Theme Next Button";
inline constexpr const char* kMinigameScreen = "Minigame Screen";
inline constexpr const char* kMinigameCards = "Minigame Cards";
inline constexpr const char* kClickStopper = "Click Stopper";
inline constexpr const char* kPlayMinigameButton = "Play Minigame Button";
inline constexpr const char* kCoinCounter = "Coin Counter";
inline constexpr const char* kCoinLayer = "Coin Layer";
inline constexpr const char* kMinigameHud = "Minigame HUD";
}  // namespace end_names

}  // namespace gobble
