#pragma once
// Layers of the level's end and the names the autopilot and the tests look for.

namespace gobble {

// Layers of the ending area (drawn above the minigame panel's background) and of the head
// drawn above the hunger screen.
inline constexpr int kEndingLayer = 9;
inline constexpr int kEndPlayerLayer = 10;
// The finish line's arch: it spans the road over the runner and would stand across the end set's
// view, so the world camera leaves it out from the finish on.
inline constexpr int kFinishArchLayer = 11;
// The theme card's live picture: a stage only its own camera draws.
inline constexpr int kThemePreviewLayer = 15;
// The new face's reveal: a stage only its own camera draws.
inline constexpr int kFaceRevealLayer = 16;
// What the mukbang's finger and spoon are cast against, and the burger stack's walls.
inline constexpr int kSpoonLayer = 12;
inline constexpr int kMouthLayer = 13;
inline constexpr int kGridWallLayer = 14;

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
inline constexpr const char* kFaceReveal = "Face Reveal";
inline constexpr const char* kThemeScreen = "Theme Screen";
inline constexpr const char* kThemeClaimButton = "Theme Claim Button";
inline constexpr const char* kThemeNextButton = "Theme Next Button";
inline constexpr const char* kMinigameScreen = "Minigame Screen";
inline constexpr const char* kMinigameCards = "Minigame Cards";
inline constexpr const char* kCardBadge = "Card Badge";  // "AD" on a card paid with a rewarded ad
inline constexpr const char* kClickStopper = "Click Stopper";
inline constexpr const char* kPlayMinigameButton = "Play Minigame Button";
inline constexpr const char* kCoinCounter = "Coin Counter";
inline constexpr const char* kCoinLayer = "Coin Layer";
inline constexpr const char* kMinigameHud = "Minigame HUD";
inline constexpr const char* kCatchHint = "Catch Hint";
inline constexpr const char* kPipe = "Pipe";
inline constexpr const char* kMukbangTable = "Mukbang Table";
inline constexpr const char* kSpoon = "Spoon";
inline constexpr const char* kFeedPoint = "Feed Point";
inline constexpr const char* kMukbangDoneButton = "Mukbang Done Button";
inline constexpr const char* kMukbangTutorial = "Mukbang Tutorial";
inline constexpr const char* kGrid = "Grid";
inline constexpr const char* kGridWall = "Grid Wall";
inline constexpr const char* kGridIngredient = "Grid Ingredient";
inline constexpr const char* kGridFinish = "Grid Finish";
inline constexpr const char* kGridBurger = "Grid Burger";
inline constexpr const char* kHelicopter = "Helicopter";
inline constexpr const char* kGridTutorial = "Grid Tutorial";
}  // namespace end_names

}  // namespace gobble
