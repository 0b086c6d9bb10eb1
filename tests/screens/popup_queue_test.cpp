/*
 * Runs the hunger screen and the theme pop-up in a small world with the ad handlers attached, and
 * checks which signals come out and in what order. Each rig builds its own world, prefs and signal
 * bus, wires the handlers inside one batch, and logs signals through a recorder on that bus.
 * Leaving the hunger screen offers the level's end to the queued pop-ups as a continuation: one
 * that accepts keeps it until it is left, and if none accepts the screen ends the level itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ads/ads_doubles.h"
#include "ads/ads_handler.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "screens/hunger_ui_handler.h"
#include "screens/popable.h"
#include "screens/theme_ui_handler.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::FakeAdsManager;
using testing::SignalRecorder;

// A queued pop-up: shows or declines; the review prompt's kind runs the follow-up on declining.
class TestPopup : public Object, public IPopable {
 public:
  TestPopup(bool shows, bool runsOnDecline) : _shows(shows), _runsOnDecline(runsOnDecline) {}
  bool TryPop(std::function<void()> postPopAction) override {
    ++asked;
    if (_shows) {
      held = std::move(postPopAction);
      return true;
    }
    // Calling an empty std::function throws, so a null continuation is skipped. The false that
    // follows still tells the caller that this entry did not take the screen.
    if (_runsOnDecline && postPopAction) postPopAction();
    return false;
  }
  void Leave() {
    // The continuation is moved out and the slot cleared before the call, because a moved-from
    // std::function may still hold something. A second Leave, even one made from inside the
    // action, then finds nothing to run.
    auto a = std::move(held);
    held = nullptr;
    if (a) a();
  }
  int asked = 0;
  std::function<void()> held;

 private:
  bool _shows, _runsOnDecline;
};

using Recorder = SignalRecorder<LevelMilestoneSignal, LevelNextSignal, LevelEndSignal, LevelRefreshSignal, FaceDisableSignal,
                                RewardedSignal>;

// The hunger screen with its buttons, and the ad handlers that serve its requests.
struct HungerScreenRig {
  // Members are initialised in declaration order, so world must come before bus, and bus before
  // rec, which is built from it. Destruction runs the other way, which keeps prefs alive until the
  // world that points to it is gone.
  MemoryPrefsStore prefs;
  World world{41};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level;
  std::vector<TestPopup*> popups;
  HungerUiHandler* screen = nullptr;
  GameObject *bg, *extra, *claim, *next, *rays;
  Recorder rec{*bus};  // before the handlers: signals are logged as they are fired

  // Each pair is (shows, runsOnDecline) for one pop-up, in queue order: {{false, true}, {false,
  // false}} gives one that declines but runs the follow-up, then one that just declines.
  explicit HungerScreenRig(std::vector<std::pair<bool, bool>> queue) {
    world.SetPrefs(&prefs);
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    level->SetValue(4);
    for (auto [shows, runs] : queue) popups.push_back(world.CreateAsset<TestPopup>("popup", shows, runs));
    world.BeginBatch();
    GameObject* ads = world.CreateGameObject("Ads");
    auto* handler = ads->AddComponent<AdsHandler>();
    handler->_signalBus = bus;
    handler->_levelNumber = level;
    ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = bus;
    GameObject* root = world.CreateGameObject("Hunger Screen");
    bg = world.CreateGameObject("Bg", &root->transform());
    extra = world.CreateGameObject("Extra", &root->transform());
    claim = world.CreateGameObject("Claim", &root->transform());
    next = world.CreateGameObject("Continue", &root->transform());
    rays = world.CreateGameObject("Rays", &root->transform());
    for (GameObject* go : {bg, extra, claim, next, rays}) go->SetActive(false);
    screen = root->AddComponent<HungerUiHandler>();
    screen->_signalBus = bus;
    screen->_poppables.push_back(nullptr);  // an empty slot is skipped
    // The empty slot shifts the queue by one, so popups[0] sits at _poppables[1]. The tests index
    // popups and are not affected.
    for (TestPopup* p : popups) screen->_poppables.push_back(p);
    screen->_bgPanel = bg;
    screen->_extraButton = extra;
    screen->_claimButton = claim;
    screen->_continueButton = next;
    screen->_rays = rays;
    root->SetActive(false);
    world.EndBatch();
  }
  // What the hunger meter does to the screen after an unlock.
  void ShowUnlock() {
    screen->Activate();
    screen->Bg();
    screen->Claim();
    screen->Continue(true);
  }
  bool Shown() const { return screen->gameObject().activeSelf(); }
};

TEST(HungerUiHandler, TheMeterDrivesWhatTheScreenShowsAndARefreshHidesItAll) {
  HungerScreenRig rig({});
  rig.screen->Activate();
  rig.screen->Bg();
  rig.screen->Extra(true);
  rig.screen->Continue(true);
  EXPECT_TRUE(rig.Shown());
  EXPECT_TRUE(rig.bg->activeSelf());
  EXPECT_TRUE(rig.extra->activeSelf());
  EXPECT_FALSE(rig.claim->activeSelf());
  rig.bus->Fire(FaceUnlockedSignal());
  EXPECT_TRUE(rig.rays->activeSelf());
  rig.screen->Extra(false);
  EXPECT_FALSE(rig.extra->activeSelf());
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(rig.Shown());
  for (GameObject* go : {rig.bg, rig.extra, rig.claim, rig.next, rig.rays}) EXPECT_FALSE(go->activeSelf()) << go->name;
}

TEST(HungerUiHandler, WithNothingQueuedNextEndsTheLevelThroughTheLastMilestone) {
  HungerScreenRig rig({});
  rig.ShowUnlock();
  rig.screen->NextLevel();
  EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"LevelMilestoneSignal", "LevelNextSignal", "LevelMilestoneSignal",
                                                       "LevelEndSignal", "LevelRefreshSignal"}));
  // The log holds two milestones, one before LevelNextSignal and one once the queue is found
  // empty. Last picks the second, whose index must be 0.
  EXPECT_EQ(rig.rec.Last<LevelMilestoneSignal>().Index, 0);
  EXPECT_FALSE(rig.Shown());
}

// The three entries cover the cases in order: the first declines and the search goes on, the
// second accepts and stops it, the third would accept but is not asked. The level's end then waits
// in the second pop-up's held action until Leave runs it.
TEST(HungerUiHandler, TheFirstPopUpThatAcceptsShowsAloneAndEndsTheLevelWhenLeft) {
  HungerScreenRig rig({{false, false}, {true, false}, {true, false}});
  rig.ShowUnlock();
  rig.screen->NextLevel();
  EXPECT_EQ(rig.popups[0]->asked, 1);
  EXPECT_EQ(rig.popups[1]->asked, 1);
  EXPECT_EQ(rig.popups[2]->asked, 0) << "only one pop-up per level";
  EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"LevelMilestoneSignal", "LevelNextSignal", "FaceDisableSignal"}));
  EXPECT_FALSE(rig.Shown()) << "the pop-up takes the hunger screen's place";
  rig.popups[1]->Leave();
  EXPECT_EQ(rig.rec.Count<LevelEndSignal>(), 1);
  EXPECT_EQ(rig.rec.Count<LevelRefreshSignal>(), 1);
}

TEST(HungerUiHandler, APromptThatCallsBackOnDecliningEndsTheLevelBeforeLaterEntriesAndTheScreenEndsItToo) {
  HungerScreenRig rig({{false, true}, {false, false}});
  rig.ShowUnlock();
  rig.screen->NextLevel();
  EXPECT_EQ(rig.popups[1]->asked, 1) << "later entries are still offered";
  // The end and refresh signals appear twice. The first pair comes from the declining prompt
  // running its continuation; the closing milestone, end and refresh come from the screen, which
  // goes by the returned false, whatever the callback did.
  EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"LevelMilestoneSignal", "LevelNextSignal", "LevelEndSignal",
                                                       "LevelRefreshSignal", "LevelMilestoneSignal", "LevelEndSignal",
                                                       "LevelRefreshSignal"}));
}

TEST(HungerUiHandler, ClaimingTheFaceNeedsTheAdAndThenGoesOnLikeNext) {
  for (bool pays : {false, true}) {
    SCOPED_TRACE(pays ? "the ad pays" : "the ad is declined");
    HungerScreenRig rig({{true, false}});
    // The rig is not handed this manager; creating it is enough for the claim to reach it. It goes
    // out of scope with each pass, so the rig after the loop runs without one.
    FakeAdsManager ads;
    ads.pays = pays;
    rig.ShowUnlock();
    rig.screen->ClaimReward();
    EXPECT_EQ(ads.rewardedAsked, std::vector<std::string>{"Claimed_Head"});
    if (!pays) {
      EXPECT_EQ(rig.rec.Names(), std::vector<std::string>{"RewardedSignal"});
      EXPECT_TRUE(rig.Shown()) << "a declined claim leaves the screen up";
      EXPECT_TRUE(rig.claim->activeSelf());
      continue;
    }
    // Unlike NextLevel, a paid claim logs no LevelMilestoneSignal, neither before LevelNextSignal
    // nor at the end.
    EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"RewardedSignal", "LevelNextSignal", "FaceDisableSignal"}));
    rig.popups[0]->Leave();
    EXPECT_EQ(rig.rec.Count<LevelRefreshSignal>(), 1);
  }
  HungerScreenRig rig({});
  rig.ShowUnlock();
  rig.screen->ClaimReward();  // no ads manager: granted at once; nothing queued: the level ends
  EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"RewardedSignal", "LevelNextSignal", "LevelEndSignal", "LevelRefreshSignal"}));
}

// ---- The theme pop-up ----

struct ThemeRig {
  MemoryPrefsStore prefs;
  World world{43};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level;
  ThemeUiHandler* theme = nullptr;
  Recorder rec{*bus};

  ThemeRig(int levelNumber, int every) {
    world.SetPrefs(&prefs);
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    level->SetValue(levelNumber);
    world.BeginBatch();
    GameObject* ads = world.CreateGameObject("Ads");
    auto* handler = ads->AddComponent<AdsHandler>();
    handler->_signalBus = bus;
    handler->_levelNumber = level;
    ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = bus;
    GameObject* screen = world.CreateGameObject("Theme Screen");
    theme = screen->AddComponent<ThemeUiHandler>();
    theme->_signalBus = bus;
    theme->_levelNumber = level;
    theme->_displayAfterLevels = every;
    screen->SetActive(false);
    world.EndBatch();
  }
};

// With 5, levels 0, 5, 10 and 25 show while 1, 4, 6 and 11 decline; with -1 or 1 the listed levels
// all show; with 0 only level 0 does. A new rig per level keeps one pop-up's state from reaching
// the next.
TEST(ThemeUiHandler, ShowsEveryFewLevelsEveryLevelOrOnlyBeforeTheFirst) {
  struct Case {
    int every;
    std::vector<int> shows, declines;
  } cases[] = {
      {5, {0, 5, 10, 25}, {1, 4, 6, 11}},
      {-1, {0, 1, 2, 7}, {}},
      {0, {0}, {1, 5}},
      {1, {0, 1, 3}, {}},
  };
  for (const Case& c : cases) {
    for (int n : c.shows) {
      ThemeRig rig(n, c.every);
      EXPECT_TRUE(rig.theme->TryPop([] {})) << "every " << c.every << ", level " << n;
      EXPECT_TRUE(rig.theme->gameObject().activeSelf());
    }
    for (int n : c.declines) {
      ThemeRig rig(n, c.every);
      int ran = 0;
      EXPECT_FALSE(rig.theme->TryPop([&] { ++ran; })) << "every " << c.every << ", level " << n;
      EXPECT_FALSE(rig.theme->gameObject().activeSelf());
      EXPECT_EQ(ran, 0) << "a declining theme keeps nothing and runs nothing";
    }
  }
}

// The unpaid claim must leave the continuation in place, or the paid one after it would have
// nothing to run. The third claim is paid as well, yet ended stays at 1 because the first payment
// used the continuation up.
TEST(ThemeUiHandler, ClaimingRunsTheKeptContinuationOnceAndOnlyWhenPaid) {
  ThemeRig rig(5, 5);
  FakeAdsManager ads;
  int ended = 0;
  ASSERT_TRUE(rig.theme->TryPop([&] { ++ended; }));
  ads.pays = false;
  rig.theme->ClaimReward();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(rig.rec.Last<RewardedSignal>().Placement, "Claimed_Theme");
  ads.pays = true;
  rig.theme->ClaimReward();
  rig.theme->ClaimReward();
  EXPECT_EQ(ended, 1);
}

TEST(ThemeUiHandler, NextGoesStraightToTheRefreshWhichHidesThePopUp) {
  ThemeRig rig(10, 5);
  ASSERT_TRUE(rig.theme->TryPop([] {}));
  rig.theme->NextLevel();
  EXPECT_EQ(rig.rec.Names(), (std::vector<std::string>{"LevelMilestoneSignal", "LevelRefreshSignal"}))
      << "this path ends the level without LevelEndSignal";
  EXPECT_EQ(rig.rec.Last<LevelMilestoneSignal>().Index, 0);
  EXPECT_FALSE(rig.theme->gameObject().activeSelf());
}

// The index is level / every, wrapped by the number of themes: 15 / 5 = 3, while 20 / 5 = 4 wraps
// to 0 with four themes. With -1 the level itself is the count, so level 3 gives 3. Having no
// themes gives -1.
TEST(ThemeCard, PresentsTheThemesInTurnOnePerPopUp) {
  EXPECT_EQ(ThemeCard::ThemeIndex(0, 5, 4), 0);
  EXPECT_EQ(ThemeCard::ThemeIndex(5, 5, 4), 1);
  EXPECT_EQ(ThemeCard::ThemeIndex(15, 5, 4), 3);
  EXPECT_EQ(ThemeCard::ThemeIndex(20, 5, 4), 0);
  EXPECT_EQ(ThemeCard::ThemeIndex(3, -1, 4), 3) << "a pop-up every level: a theme every level";
  EXPECT_EQ(ThemeCard::ThemeIndex(3, 5, 0), -1);
}

}  // namespace
}  // namespace gobble
