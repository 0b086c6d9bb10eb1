#pragma once
// Every placement name the game passes with an ad request. Analytics report ads under these
// names, so they are spelled exactly as the dashboards know them.
namespace gobble::placements {

// Interstitials.
inline constexpr const char* kInGameRestart = "InGame_Restart";
inline constexpr const char* kMinigameHome = "Minigame_Home";
inline constexpr const char* kLevelFail = "Level_Fail";
inline constexpr const char* kLevelComplete = "Level_Complete";

// Rewarded.
inline constexpr const char* kLevelRevive = "Level_Revive";
inline constexpr const char* kPowerupRocket = "Powerup_Rocket";
inline constexpr const char* kPurifier = "Purifier";
inline constexpr const char* kHungerBar = "Hunger_Bar";
inline constexpr const char* kClaimedHead = "Claimed_Head";
inline constexpr const char* kClaimedTheme = "Claimed_Theme";
inline constexpr const char* kMiniGameCatchFood = "MiniGame_CatchFood";
// Also the burger stack's: the two minigames share one placement.
inline constexpr const char* kMiniGameMukbang = "MiniGame_Mukbang";

// App-open ads of the second network.
inline constexpr const char* kAppOpen = "appopen";
// Revenue reports of banner impressions.
inline constexpr const char* kBottomBanner = "bottom_Banner";

}  // namespace gobble::placements
