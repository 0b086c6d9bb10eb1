/*
 * Tests how the hunger meter gathers a level's food, commits it at the win and turns a full meter
 * into an unlock. Food moves the bars at once but leaves the stored fill alone; the win commits
 * the meal, fills the bars over time and opens the screen, after which either the unlock signal
 * fires or the top-up and continue buttons appear. The rig records the signals and the screen
 * calls in order, and the tests compare those lists, the bars and the stored number at chosen
 * times.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ads/ads_handler.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/hunger.h"
#include "head/hunger_doubles.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "screens/popable.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::FakeHungerView;
using testing::FakeMeterView;
using testing::SignalRecorder;

constexpr float kDt = 1.0f / 60;

// A review prompt that shows and keeps the follow-up until the player closes it.
class HeldPrompt : public Object, public IPopable {
 public:
  // Returning true reports that the prompt took over, so the caller must leave its follow-up to
  // Close.
  bool TryPop(std::function<void()> postPopAction) override {
    held = std::move(postPopAction);
    return true;
  }
  // The action is moved out and held is emptied before the call, so a follow-up that pops again
  // can store a new action without losing it, and a second Close does nothing. The explicit null
  // is needed because a moved-from std::function has an unspecified value.
  void Close() {
    auto a = std::move(held);
    held = nullptr;
    if (a) a();
  }
  std::function<void()> held;
};

// prefs is declared before world so that the store outlives it. bus, levelNumber and view are
// plain pointers to world assets, set in the constructor body.
struct HungerRig {
  MemoryPrefsStore prefs;
  World world{5};
  SignalBus* bus;
  ObservableIntPrefsVariable* levelNumber;
  FakeHungerView* view;
  FakeMeterView meter;
  Hunger* hunger = nullptr;
  using Recorder = SignalRecorder<MeterFilledSignal, LevelMilestoneSignal, CamVisibilitySignal, LevelEndSignal, LevelNextSignal,
                                  LevelRefreshSignal, RewardedSignal>;
  // Held by pointer because the bus it listens to does not exist until the constructor body runs.
  std::unique_ptr<Recorder> rec;

  HungerRig(float stored, int level, Object* review = nullptr) {
    world.SetPrefs(&prefs);
    // Written before the Hunger component exists, so the meter starts from this fill.
    prefs.SetFloat(Hunger::PREFS_KEY, stored);
    bus = world.CreateAsset<SignalBus>("bus");
    levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    levelNumber->SetValue(level);
    view = world.CreateAsset<FakeHungerView>("Hunger Screen");
    world.BeginBatch();
    hunger = world.CreateGameObject("Hunger")->AddComponent<Hunger>();
    hunger->_signalBus = bus;
    hunger->_hungerUiHandler = view;
    hunger->_levelNumber = levelNumber;
    hunger->_inAppReview = review;
    hunger->_endPlayerLayer = LayerMask::FromLayer(10);
    hunger->_incrementOnRewarded = 0.25f;
    hunger->_incrementOnLevel1 = 0.1f;
    // Half a second is 30 frames; the waits in the tests are chosen around this and the one-second
    // pause before an unlock.
    hunger->_fillDuration = 0.5f;
    // Grants rewards at once: there is no ads manager.
    auto* ads = world.CreateGameObject("Ads")->AddComponent<AdsHandler>();
    ads->_signalBus = bus;
    ads->_levelNumber = levelNumber;
    world.EndBatch();
    // Created after the batch, so signals sent while the scene is built are not recorded.
    rec = std::make_unique<Recorder>(*bus);
    // Hands over the bars, which are a member of the rig and not a world asset. Hunger has no view
    // to move before this.
    bus->Fire(MeterSpawnedSignal(&meter));
  }
  // Fires one signal for each value in the order given; no frame passes between them.
  void Eat(std::initializer_list<float> values) {
    for (float v : values) bus->Fire(FoodEatenSignal(v));
  }
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  float Stored() const { return prefs.GetFloat(Hunger::PREFS_KEY, 0); }
};

TEST(Hunger, TheMeterViewStartsAtTheStoredFill) {
  HungerRig rig(0.35f, 4);
  EXPECT_FLOAT_EQ(rig.meter.white, 0.35f);
  EXPECT_FLOAT_EQ(rig.meter.red, 0.35f);
  EXPECT_FLOAT_EQ(rig.meter.green, 0.35f);
}

TEST(Hunger, FoodMovesWhiteWithRedLeadingUpAndGreenFollowingDown) {
  HungerRig rig(0.3f, 4);
  // From 0.3, white and red rise to 0.4 while green stays. The next food takes white to 0.4 - 0.25
  // = 0.15 and green drops with it, but red stays at 0.4.
  rig.Eat({0.1f});
  EXPECT_FLOAT_EQ(rig.meter.white, 0.4f);
  EXPECT_FLOAT_EQ(rig.meter.red, 0.4f);
  EXPECT_FLOAT_EQ(rig.meter.green, 0.3f);
  rig.Eat({-0.25f});
  EXPECT_FLOAT_EQ(rig.meter.white, 0.15f);
  EXPECT_FLOAT_EQ(rig.meter.red, 0.4f) << "red keeps the high mark";
  EXPECT_FLOAT_EQ(rig.meter.green, 0.15f);
  EXPECT_FLOAT_EQ(rig.Stored(), 0.3f) << "nothing is stored before the win";
}

TEST(Hunger, OnTheFirstLevelEveryFoodAddsTheSameIncrementTrashIncluded) {
  HungerRig rig(0, 0);
  // The values themselves add up to 0.04, but level 0 counts three foods at 0.1 each, so the
  // result is 0.3.
  rig.Eat({0.04f, -0.04f, 0.04f});
  EXPECT_FLOAT_EQ(rig.hunger->FillAmountThisShift(), 0.3f);
  EXPECT_FLOAT_EQ(rig.meter.white, 0.3f);
}

TEST(Hunger, AWinCommitsTheMealAndAFullMeterUnlocksAfterAPause) {
  HungerRig rig(0.9f, 6);
  // 0.9 plus three times 0.05 is 1.05, over the top of the bar: green stops at 1 while the store
  // keeps 1.05 until the unlock resets it.
  rig.Eat({0.05f, 0.05f, 0.05f});
  rig.bus->Fire(LevelWinSignal());
  rig.Run(0.9f);  // the bars have filled, the screen shows
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"Activate", "Bg"}));
  EXPECT_FLOAT_EQ(rig.meter.green, 1.0f);
  EXPECT_EQ(rig.rec->Count<CamVisibilitySignal>(), 1);
  EXPECT_TRUE(rig.rec->Last<CamVisibilitySignal>().BringToTop);
  EXPECT_EQ(rig.rec->Last<CamVisibilitySignal>().TargetLayers.value(), LayerMask::FromLayer(10).value());
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 0) << "the full meter waits a second";
  EXPECT_NEAR(rig.Stored(), 1.05f, 1e-5f) << "the commit is not limited yet";
  // Two seconds after the win both the fill and the pause are over. The store goes to 0 and the
  // surplus 0.05 is not carried on.
  rig.Run(1.1f);
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 1);
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"Activate", "Bg", "Bg", "Claim", "Continue"}));
  EXPECT_FLOAT_EQ(rig.Stored(), 0.0f) << "the meter starts again";
  ASSERT_EQ(rig.rec->Count<LevelMilestoneSignal>(), 1);
  EXPECT_EQ(rig.rec->Last<LevelMilestoneSignal>().Index, 2);
  EXPECT_FALSE(rig.rec->Last<LevelMilestoneSignal>().Callback);
}

TEST(Hunger, AMealWorseThanEmptyLeavesTheMeterEmptyAndOffersTheTopUp) {
  HungerRig rig(0.2f, 6);
  // 0.2 minus 0.5 is -0.3, which must be stored as 0 and not as a negative fill.
  rig.Eat({-0.25f, -0.25f});
  EXPECT_FLOAT_EQ(rig.meter.green, 0.0f) << "green followed white down";
  rig.bus->Fire(LevelWinSignal());
  rig.Run(1.0f);
  EXPECT_FLOAT_EQ(rig.Stored(), 0.0f);
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 0);
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"Activate", "Bg", "Extra", "Continue"}));
  EXPECT_EQ(rig.rec->Count<LevelMilestoneSignal>(), 1);
}

TEST(Hunger, ALevelWithoutFoodCommitsNothingAndStillOffersBothButtons) {
  HungerRig rig(0.45f, 6);
  rig.bus->Fire(LevelWinSignal());
  rig.Run(1.0f);
  EXPECT_FLOAT_EQ(rig.Stored(), 0.45f);
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"Activate", "Bg", "Extra", "Continue"}));
}

TEST(Hunger, ATopUpThatFillsTheMeterUnlocksAtOnce) {
  HungerRig rig(0.6f, 6);
  rig.Eat({0.1f, 0.1f});
  rig.bus->Fire(LevelWinSignal());
  rig.Run(1.0f);
  ASSERT_NEAR(rig.Stored(), 0.8f, 1e-5f);
  // Emptied so that the list compared below holds just the calls made by the top-up.
  rig.view->calls.clear();
  rig.hunger->ExtraReward();  // no ads manager: the reward comes at once
  EXPECT_EQ(rig.rec->Last<RewardedSignal>().Placement, "Hunger_Bar");
  EXPECT_FLOAT_EQ(rig.meter.white, 1.0f) << "1.05 is held as 1 by the bar";
  EXPECT_FLOAT_EQ(rig.meter.red, 1.0f);
  EXPECT_FLOAT_EQ(rig.Stored(), 1.0f) << "the stored value is the bar as it holds it";
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 0) << "green fills first";
  // 42 frames outlast the 30-frame fill but not a further one-second pause, so the unlock here
  // comes without the wait that follows a win.
  rig.Run(0.7f);
  EXPECT_FLOAT_EQ(rig.meter.green, 1.0f);
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 1);
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"-Extra", "-Continue", "Bg", "Claim", "Continue"}));
  EXPECT_FLOAT_EQ(rig.Stored(), 0.0f);
}

TEST(Hunger, ATopUpShortOfFullEndsTheLevelUnlessAPopUpTakesOver) {
  for (bool popup : {false, true}) {
    SCOPED_TRACE(popup ? "a pop-up shows" : "no pop-up");
    HungerRig rig(0.3f, 6);
    rig.view->popupShows = popup;
    rig.Eat({0.1f});
    rig.bus->Fire(LevelWinSignal());
    rig.Run(1.0f);
    // Drops the signals of the win, so the names below are those of the top-up in firing order.
    rig.rec->Clear();
    rig.hunger->ExtraReward();
    rig.Run(0.7f);
    // 0.3 stored, 0.1 eaten and 0.25 from the reward make 0.65, short of full, so no unlock
    // follows.
    EXPECT_NEAR(rig.Stored(), 0.65f, 1e-5f);
    if (popup) {
      // With a pop-up the level end, the camera change and the refresh are held back; only the
      // reward and the next-level signal are sent.
      EXPECT_EQ(rig.rec->Names(), (std::vector<std::string>{"RewardedSignal", "LevelNextSignal"}));
    } else {
      EXPECT_EQ(rig.rec->Names(), (std::vector<std::string>{"RewardedSignal", "LevelEndSignal", "LevelNextSignal",
                                                            "CamVisibilitySignal", "LevelRefreshSignal"}));
    }
  }
}

TEST(Hunger, ARefreshDropsThePendingUnlockAndTheLevelsFood) {
  HungerRig rig(0.95f, 6);
  rig.Eat({0.1f});
  rig.bus->Fire(LevelWinSignal());
  // 0.95 plus 0.1 fills the meter, and at 0.9 s the unlock is still waiting out its pause, so the
  // refresh arrives while it is pending.
  rig.Run(0.9f);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(rig.rec->Last<CamVisibilitySignal>().BringToTop);
  EXPECT_FLOAT_EQ(rig.hunger->FillAmountThisShift(), 0.0f);
  // Long enough for the unlock to have fired if the refresh had left it waiting.
  rig.Run(2.0f);
  EXPECT_EQ(rig.rec->Count<MeterFilledSignal>(), 0) << "the routine was stopped";
}

TEST(Hunger, AReviewPromptDueAtTheWinCommitsOnlyWhenItCloses) {
  // Declared before the rig, so it is destroyed after it; the rig passes Hunger a plain pointer to
  // it.
  auto prompt = std::make_unique<HeldPrompt>();
  HungerRig rig(0.1f, 6, prompt.get());
  rig.Eat({0.2f});
  rig.bus->Fire(LevelWinSignal());
  rig.Run(1.0f);
  EXPECT_FLOAT_EQ(rig.Stored(), 0.1f) << "the prompt is up";
  EXPECT_TRUE(rig.view->calls.empty());
  // Runs the follow-up held since the win. Only now is 0.1 + 0.2 = 0.3 stored and the screen
  // opened.
  prompt->Close();
  rig.Run(1.0f);
  EXPECT_NEAR(rig.Stored(), 0.3f, 1e-5f);
  EXPECT_EQ(rig.view->calls, (std::vector<std::string>{"Activate", "Bg", "Extra", "Continue"}));
}

}  // namespace
}  // namespace gobble
