// Every ad the level's end asks for, served by the real placement handlers: what goes on when
// the ad pays, when it is declined, and when there is no ads manager at all.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ads/ads_doubles.h"
#include "ads/ads_handler.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/hunger.h"
#include "head/hunger_doubles.h"
#include "minigames/minigame_actions.h"
#include "minigames/minigame_data.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "screens/hunger_ui_handler.h"
#include "screens/theme_ui_handler.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::FakeAdsManager;
using testing::FakeMeterView;
using testing::FakeRemoteSettings;
using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

// A scene with the real ad handlers, the hunger meter, its screen, the theme pop-up and the
// minigame actions on one bus. Only the meter's view is a fake here; a test adds an ads manager if
// it wants one.
struct EndOfLevel {
  MemoryPrefsStore prefs;
  World world{59};
  // Has to be declared after the world that creates it and before the recorder, which subscribes
  // to it while the members are being initialised.
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level;
  FakeMeterView meter;
  Hunger* hunger = nullptr;
  HungerUiHandler* hungerScreen = nullptr;
  ThemeUiHandler* theme = nullptr;
  MinigameActions* actions = nullptr;
  MinigameData* catchFood = world.CreateAsset<MinigameData>("catch", "Catch", "", 0, MinigameStatus::Rewarded);
  MinigameData* mukbang = world.CreateAsset<MinigameData>("mukbang", "Mukbang", "", 0, MinigameStatus::Rewarded);
  MinigameData* stack = world.CreateAsset<MinigameData>("stack", "Stack", "", 0, MinigameStatus::Rewarded);
  // Only the listed signals are recorded. MeterSpawnedSignal and RewardedSignal are left out,
  // which is why a declined ad can be expected to leave the list empty.
  SignalRecorder<LevelNextSignal, LevelEndSignal, LevelRefreshSignal, MinigameCatchSignal, MinigameMukbangSignal,
                 MinigameStackSignal, InterstitialSignal>
      rec{*bus};

  EndOfLevel() {
    world.SetPrefs(&prefs);
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    level->SetValue(7);  // past the theme pop-up's turn (every 5), past the interstitial start
    // Written before Hunger is created. A paid ad adds 0.25 and gives 0.55, so the test for more
    // than 0.5 can tell a granted reward from the untouched value.
    prefs.SetFloat(Hunger::PREFS_KEY, 0.3f);
    world.BeginBatch();
    GameObject* ads = world.CreateGameObject("Ads");
    auto* handler = ads->AddComponent<AdsHandler>();
    handler->_signalBus = bus;
    handler->_levelNumber = level;
    ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = bus;
    GameObject* themeScreen = world.CreateGameObject("Theme");
    theme = themeScreen->AddComponent<ThemeUiHandler>();
    theme->_signalBus = bus;
    theme->_levelNumber = level;
    theme->_displayAfterLevels = 5;
    // Both screens start out inactive. The tests call their methods directly, without going
    // through whatever would open them in play.
    themeScreen->SetActive(false);
    GameObject* screen = world.CreateGameObject("Hunger Screen");
    hungerScreen = screen->AddComponent<HungerUiHandler>();
    hungerScreen->_signalBus = bus;
    hungerScreen->_poppables = {theme};
    screen->SetActive(false);
    hunger = world.CreateGameObject("Hunger")->AddComponent<Hunger>();
    hunger->_signalBus = bus;
    hunger->_hungerUiHandler = hungerScreen;
    hunger->_levelNumber = level;
    // Short enough for the meter to finish filling within the half second that the placement test
    // runs.
    hunger->_fillDuration = 0.2f;
    hunger->_incrementOnRewarded = 0.25f;
    actions = world.CreateGameObject("Actions")->AddComponent<MinigameActions>();
    actions->_signalBus = bus;
    actions->_levelNumber = level;
    actions->_minigameCatch = catchFood;
    actions->_minigameMukbang = mukbang;
    actions->_minigameStack = stack;
    world.EndBatch();
    // The meter is announced after the batch has ended, when Hunger exists and has its bus, and
    // the frame that follows completes the setup.
    bus->Fire(MeterSpawnedSignal(&meter));
    world.Step(kDt);
  }
  // Adding a half rounds to the nearest frame: 0.5 seconds give 30. Without it, a quotient
  // slightly below 30 would be cut to 29.
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  int Count(const std::string& name) const {
    const auto& n = rec.Names();
    return static_cast<int>(std::count(n.begin(), n.end(), name));
  }
};

TEST(AdPlacements, EveryRewardedPlacementGoesOnOnlyWhenPaidOrWhenThereIsNoManager) {
  struct Case {
    // The name the ads manager must be asked for, so a press that requests the wrong placement
    // fails even if its continuation runs.
    const char* placement;
    std::function<void(EndOfLevel&)> press;
    // Reads the result from stored values and recorded signals, because the continuations belong
    // to the real handlers and can't be counted directly.
    std::function<bool(EndOfLevel&)> wentOn;  // the continuation ran
  } cases[] = {
      {"Hunger_Bar", [](EndOfLevel& e) { e.hunger->ExtraReward(); },
       [](EndOfLevel& e) { return e.prefs.GetFloat(Hunger::PREFS_KEY) > 0.5f && e.Count("LevelRefreshSignal") == 1; }},
      {"Claimed_Head", [](EndOfLevel& e) { e.hungerScreen->ClaimReward(); },
       [](EndOfLevel& e) { return e.Count("LevelNextSignal") == 1 && e.Count("LevelRefreshSignal") == 1; }},
      {"Claimed_Theme",
       [](EndOfLevel& e) {
         // 10 is a multiple of the 5 levels between theme pop-ups, so the pop-up takes its turn;
         // at the level 7 set by the fixture it would not. The refresh fired by the callback marks
         // that the claim went on.
         e.level->SetValue(10);
         e.theme->TryPop([&e] { e.bus->Fire(LevelRefreshSignal()); });
         e.theme->ClaimReward();
       },
       [](EndOfLevel& e) { return e.Count("LevelRefreshSignal") == 1; }},
      {"MiniGame_CatchFood", [](EndOfLevel& e) { e.catchFood->ExternalCall()(); },
       [](EndOfLevel& e) { return e.Count("MinigameCatchSignal") == 1; }},
      {"MiniGame_Mukbang", [](EndOfLevel& e) { e.mukbang->ExternalCall()(); },
       [](EndOfLevel& e) { return e.Count("MinigameMukbangSignal") == 1; }},
      {"MiniGame_Mukbang", [](EndOfLevel& e) { e.stack->ExternalCall()(); },
       [](EndOfLevel& e) { return e.Count("MinigameStackSignal") == 1; }},
  };
  enum class Ads { Pays, Declines, None };
  for (const Case& c : cases) {
    for (Ads ads : {Ads::Pays, Ads::Declines, Ads::None}) {
      SCOPED_TRACE(std::string(c.placement) + (ads == Ads::Pays ? ", paid" : ads == Ads::Declines ? ", declined" : ", no manager"));
      // A new scene for each placement and ad result, as a press changes stored values and adds to
      // the recorded signals.
      EndOfLevel e;
      std::optional<FakeAdsManager> manager;
      if (ads != Ads::None) {
        manager.emplace();
        manager->pays = ads == Ads::Pays;
      }
      c.press(e);
      e.Run(0.5f);
      if (manager) {
        EXPECT_EQ(manager->rewardedAsked, std::vector<std::string>{c.placement});
      }
      // Paid and no manager must have the same effect: with nobody to show an ad, the player gets
      // the reward for free.
      EXPECT_EQ(c.wentOn(e), ads != Ads::Declines);
      if (ads == Ads::Declines) {
        EXPECT_EQ(e.rec.Names().size(), 0u) << "a declined ad starts nothing";
      }
    }
  }
}

// Compares an ad that is ready with one that is not. The signals must be the same in both runs,
// and only the manager's list may differ.
TEST(AdPlacements, TheLevelCompleteInterstitialNeverHoldsUpTheNextLevel) {
  for (bool adShown : {true, false}) {
    SCOPED_TRACE(adShown ? "an interstitial is ready" : "none ready");
    EndOfLevel e;
    FakeAdsManager manager;
    manager.interstitialReady = adShown;
    FakeRemoteSettings settings;
    // The setting has to equal the milestone that NextLevel announces, or no interstitial would be
    // requested and there would be nothing to compare.
    settings.levelEndInterstitial = 0;
    e.hungerScreen->NextLevel();
    EXPECT_EQ(e.Count("InterstitialSignal"), 1);
    EXPECT_EQ(e.rec.Last<InterstitialSignal>().Placement, "Level_Complete");
    EXPECT_EQ(manager.interstitials.size(), adShown ? 1u : 0u);
    // No frame is stepped after NextLevel, so these signals must have been fired within the call
    // itself.
    EXPECT_EQ(e.Count("LevelEndSignal"), 1);
    EXPECT_EQ(e.Count("LevelRefreshSignal"), 1) << "the refresh runs as the ad's continuation, at once";
  }
}

}  // namespace
}  // namespace gobble
