#pragma once
// The gameplay screens of the game scene: the in-game bar with the level progress, the meter
// view, the hurt flash, the lose panel and the settings panel, laid out on the 540x960 portrait
// canvas above the touch field and the start prompt.
#include "scenes/content_sections.h"

namespace gobble {

class World;
class Object;
class GameObject;
class Transform;
class Button;
class Text;
class Slider;
class GameplayUiHandler;
class LevelProgressUiHandler;
class LoseUiHandler;
class HurtUiHandler;
class MetersUiHandler;
class TweenAnimation;
struct GameSceneContext;

// Tuning of content/screens.json.
struct ScreensTuning {
  float hurtFlashAlpha = 0.45f;     // opacity of the flash when it appears
  float hurtFlashDuration = 0.35f;  // seconds of real time to fade out
  float losePopScale = 0.8f;        // the lose card grows from this scale...
  float losePopDuration = 0.3f;     // ...to full size in these seconds
};

// Reads (and, at load, validates) screens.json.
ScreensTuning ReadScreensTuning(const ContentReader& r);
ContentSection ScreensContentSection();

// What BuildScreens made. The views are found again by other parts through the canvas
// (GetComponentInChildren<LevelProgressUiHandler>(true)).
struct Screens {
  GameObject* bar = nullptr;  // the in-game bar
  GameplayUiHandler* gameplay = nullptr;
  Button* restartButton = nullptr;
  Button* settingsButton = nullptr;
  Button* homeButton = nullptr;
  Text* levelText = nullptr;
  GameObject* progressBar = nullptr;
  LevelProgressUiHandler* levelProgress = nullptr;
  Slider* progressSlider = nullptr;
  Text* leftLevelText = nullptr;
  Text* rightLevelText = nullptr;

  GameObject* hurtFlash = nullptr;
  HurtUiHandler* hurt = nullptr;

  GameObject* losePanel = nullptr;
  GameObject* loseCard = nullptr;
  LoseUiHandler* lose = nullptr;
  TweenAnimation* loseTween = nullptr;
  Button* reviveButton = nullptr;
  Button* giveUpButton = nullptr;

  GameObject* settingsPanel = nullptr;  // the sound, music and vibration switches go on its card
  GameObject* settingsCard = nullptr;
  Button* settingsCloseButton = nullptr;
};

// Builds the screens as the last children of `canvas`, in drawing order (later on top), and
// binds the buttons. `bus` and `levelNumber` are the shared assets.
Screens BuildScreens(World& world, GameObject& canvas, Object* bus, Object* levelNumber, const ScreensTuning& tuning);

void BuildScreensPart(GameSceneContext& ctx);

// The hunger meter's view under `parent` (a minigame's screen), announced on creation.
MetersUiHandler* BuildMeterView(World& world, Transform& parent, Object* bus);

// Names the autopilot and the tests look for.
namespace screen_names {
inline constexpr const char* kGameplayBar = "Gameplay Bar";
inline constexpr const char* kLevelText = "Level Text";
inline constexpr const char* kRestartButton = "Restart Button";
inline constexpr const char* kSettingsButton = "Settings Button";
inline constexpr const char* kHomeButton = "Home Button";
inline constexpr const char* kLevelProgress = "Level Progress";
inline constexpr const char* kMeterView = "Hunger Meter";
inline constexpr const char* kHurtFlash = "Hurt Flash";
inline constexpr const char* kLosePanel = "Lose Panel";
inline constexpr const char* kReviveButton = "Revive Button";
inline constexpr const char* kGiveUpButton = "Give Up Button";
inline constexpr const char* kSettingsPanel = "Settings Panel";
inline constexpr const char* kStackPopUps = "Stack Pop-Ups";
inline constexpr const char* kSettingsCloseButton = "Settings Close Button";
}  // namespace screen_names

}  // namespace gobble
