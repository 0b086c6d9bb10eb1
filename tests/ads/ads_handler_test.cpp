/*
 * Checks the ad handlers of the game scene by firing signals into a small world and reading what
 * reaches a fake ads manager. A test builds an AdsRig, creates a FakeAdsManager or leaves it out,
 * then fires interstitial, rewarded or milestone signals on the rig's bus. The manager is never
 * handed to the rig: its existence is enough for the handlers to find it, so its scope decides
 * which case is tested. Results show in the continuation's counter, the fake's lists and the
 * static event counters. The last test calls the button adapter directly, without a bus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ads/ad_placements.h"
#include "ads/ads_handler.h"
#include "ads/ads_doubles.h"
#include "analytics/adjust_custom_events.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::FakeAdsManager;
using testing::FakeRemoteSettings;

// The two placement handlers of the game scene on one object.
struct AdsRig {
  MemoryPrefsStore prefs;
  World world{3};
  SignalBus* bus;
  ObservableIntPrefsVariable* levelNumber;
  AdsHandler* ads = nullptr;
  LevelEndInterstitialHandler* levelEnd = nullptr;

  // The level is stored before the handlers are created, and they get their fields before the
  // batch ends, so the wiring is complete by the time a test fires its first signal.
  explicit AdsRig(int level = 0) {
    world.SetPrefs(&prefs);
    bus = world.CreateAsset<SignalBus>("bus");
    levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    levelNumber->SetValue(level);
    // The counters are static and outlive a rig. Without the reset, the exact values expected by
    // the tests would include events of earlier cases.
    AdjustCustomEvents::Interstitial = 0;
    AdjustCustomEvents::Rewarded = 0;
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Ad Placements");
    ads = go->AddComponent<AdsHandler>();
    ads->_signalBus = bus;
    ads->_levelNumber = levelNumber;
    levelEnd = go->AddComponent<LevelEndInterstitialHandler>();
    levelEnd->_signalBus = bus;
    world.EndBatch();
  }
};

TEST(AdsHandler, InterstitialsWaitForTheThirdLevelAndTheContinuationAlwaysRunsAtOnce) {
  struct Case {
    // The stored number counts from zero: 0 and 1 show nothing, 2 is the third level and the first
    // one that shows an ad.
    int level;
    bool manager;
    bool ready;
    bool shown;
  } cases[] = {
      {0, true, true, false},  {1, true, true, false}, {2, true, true, true},
      {7, true, true, true},   {2, true, false, false}, {5, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.manager ? " with" : " without") + " a manager, ready " +
                 std::to_string(c.ready));
    AdsRig rig(c.level);
    // Optional, so that a case can run with no manager at all, which is a different path from a
    // manager that has no ad ready.
    std::optional<FakeAdsManager> manager;
    if (c.manager) {
      manager.emplace();
      manager->interstitialReady = c.ready;
    }
    int ran = 0;
    rig.bus->Fire(InterstitialSignal(placements::kLevelFail, [&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "the continuation never waits for the ad";
    EXPECT_EQ(AdjustCustomEvents::Interstitial, c.shown ? 1 : 0);
    if (manager) {
      EXPECT_EQ(manager->interstitials, c.shown ? std::vector<std::string>{"Level_Fail"} : std::vector<std::string>{});
    }
  }
}

TEST(AdsHandler, RewardsRunOnlyWhenEarnedAndAreGrantedAtOnceWithoutAManager) {
  {
    AdsRig rig;
    int ran = 0;
    rig.bus->Fire(RewardedSignal(placements::kHungerBar, [&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "no ads manager: the reward is granted without an ad";
    EXPECT_EQ(AdjustCustomEvents::Rewarded, 0);
  }
  {
    AdsRig rig;
    FakeAdsManager manager;
    int ran = 0;
    // The callback runs inside Fire, before the handler has counted the reward, so it still reads
    // 0 here; the check after Fire then reads 1.
    rig.bus->Fire(RewardedSignal(placements::kClaimedHead, [&] {
      ++ran;
      EXPECT_EQ(AdjustCustomEvents::Rewarded, 0) << "the reward first, then the count";
    }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(AdjustCustomEvents::Rewarded, 1);
    EXPECT_EQ(manager.rewardedAsked, std::vector<std::string>{"Claimed_Head"});
    manager.pays = false;
    rig.bus->Fire(RewardedSignal(placements::kClaimedHead, [&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "a declined ad grants nothing";
    EXPECT_EQ(AdjustCustomEvents::Rewarded, 1);
    manager.pays = true;
    rig.bus->Fire(RewardedSignal(placements::kPurifier, nullptr));
    EXPECT_EQ(AdjustCustomEvents::Rewarded, 2) << "an ad without a continuation still counts when earned";
  }
}

TEST(AdsHandler, ShowsTheBannerOnTheFirstFrameOnlyWhenThereIsAManager) {
  {
    AdsRig rig;
    rig.world.Step(1.0f / 60);  // nothing to call: must not fail
  }
  AdsRig rig;
  FakeAdsManager manager;
  rig.world.Step(1.0f / 60);
  // A second frame proves that the banner is requested once and not on each update.
  rig.world.Step(1.0f / 60);
  EXPECT_EQ(manager.banners, 1);
}

// An ad is requested only when the setting equals the milestone's index, as in 2 and 2 or 0 and 0.
// With no settings store even index 0 requests nothing, so a missing store must not be read as a
// setting of 0.
TEST(LevelEndInterstitialHandler, OnlyTheRemotelyChosenMilestoneAsksForTheLevelCompleteAd) {
  struct Case {
    std::optional<int> setting;  // none: no remote settings store
    int index;
    bool requested;
  } cases[] = {
      {std::nullopt, 0, false}, {std::nullopt, 2, false}, {2, 1, false}, {2, 2, true},
      {0, 0, true},             {0, 3, false},            {7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("setting " + (c.setting ? std::to_string(*c.setting) : std::string("none")) + ", milestone " +
                 std::to_string(c.index));
    // Level 4 is past the start of interstitials, so AdsHandler passes the request on and the
    // fake's list can confirm it.
    AdsRig rig(4);
    FakeAdsManager manager;
    std::optional<FakeRemoteSettings> settings;
    if (c.setting) {
      settings.emplace();
      settings->levelEndInterstitial = *c.setting;
    }
    testing::SignalRecorder<InterstitialSignal> rec(*rig.bus);
    int ran = 0;
    // Expecting exactly one run covers both routes: directly from the milestone when no ad is due,
    // or as the continuation of the interstitial request. Taking both routes would give 2.
    rig.bus->Fire(LevelMilestoneSignal(c.index, [&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "the milestone's continuation runs either way (interstitial continuations run at once)";
    EXPECT_EQ(rec.Count<InterstitialSignal>(), c.requested ? 1 : 0);
    if (c.requested) {
      EXPECT_EQ(rec.Last<InterstitialSignal>().Placement, "Level_Complete");
    }
    EXPECT_EQ(manager.interstitials.size(), c.requested ? 1u : 0u);
  }
}

TEST(LevelEndInterstitialHandler, AMilestoneWithoutCallbackStillRequestsItsAd) {
  AdsRig rig(4);
  FakeAdsManager manager;
  FakeRemoteSettings settings;
  settings.levelEndInterstitial = 2;
  // Milestone 1 misses the setting and milestone 2 meets it, so the single entry expected in the
  // list belongs to the second signal.
  rig.bus->Fire(LevelMilestoneSignal(1, nullptr));
  rig.bus->Fire(LevelMilestoneSignal(2, nullptr));
  EXPECT_EQ(manager.interstitials, std::vector<std::string>{"Level_Complete"});
}

TEST(RewardedAdAdapter, RunsItsReactionsWhenTheRewardIsEarned) {
  World world;
  GameObject* go = world.CreateGameObject("Button");
  auto* adapter = go->AddComponent<RewardedAdAdapter>();
  adapter->PlacementName = "Shop_Gift";
  int reactions = 0;
  // Adding 1 and 10 lets the total tell which reactions ran: 11 means both, once each.
  adapter->OnRewardComplete = {[&] { ++reactions; }, [&] { reactions += 10; }};
  {
    CaptureSink log;
    adapter->CallRewardedAd();
    EXPECT_EQ(reactions, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RewardedAdAdapter: no ads manager for placement Shop_Gift"))
        << "without a manager nobody can show it";
  }
  FakeAdsManager manager;
  manager.pays = false;
  adapter->CallRewardedAd();
  EXPECT_EQ(reactions, 0);
  manager.pays = true;
  adapter->CallRewardedAd();
  EXPECT_EQ(reactions, 11);
  // The declined attempt is listed as well, while the call made before the manager existed is not,
  // hence two entries.
  EXPECT_EQ(manager.rewardedAsked, (std::vector<std::string>{"Shop_Gift", "Shop_Gift"}));
}

}  // namespace
}  // namespace gobble
