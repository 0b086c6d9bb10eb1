/*
 * Drives the built screens with bus signals and simulated touches, then checks what shows, what
 * the labels and sliders read and which signals a press sends. A test builds its own
 * ScreensFixture, acts on it, and reads widgets through f.screens, recorded names through f.log
 * and touches that got past the screens through f.touchFieldDowns. Ads never run for real: a press
 * records the request, and PayLastAd carries out the action that came with it. The remote settings
 * sit behind one global pointer, so a test that needs a store installs it for a limited scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "screens/gameplay_ui_handler.h"
#include "screens/hurt_ui_handler.h"
#include "screens/level_progress_ui_handler.h"
#include "screens/lose_ui_handler.h"
#include "screens/meters_ui_handler.h"
#include "screens/remote_settings_access.h"
#include "screens_fixture.h"

namespace gobble {
namespace {

using testing::ScreensFixture;
using Names = std::vector<std::string>;

// ---- Level numbers ----

TEST(LevelNumbers, TextAndLabelsCountFromOneOnCreation) {
  // The stored number counts from zero and the labels from one: a stored 98 reads "LEVEL 99", with
  // 99 on the left of the progress bar and 100, the level to come, on the right.
  struct Case {
    int stored;
    const char* text;
    const char* left;
    const char* right;
  };
  const Case cases[] = {{0, "LEVEL 1", "1", "2"}, {1, "LEVEL 2", "2", "3"}, {98, "LEVEL 99", "99", "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ScreensFixture f(c.stored);
    EXPECT_EQ(f.screens.levelText->text(), c.text);
    EXPECT_EQ(f.screens.leftLevelText->text(), c.left);
    EXPECT_EQ(f.screens.rightLevelText->text(), c.right);
  }
}

TEST(LevelNumbers, RefreshRewritesThemForTheNextLevel) {
  ScreensFixture f(0);
  // The slider is moved off zero first. Without this, the zero expected at the end would hold even
  // if Refresh never touched the slider.
  f.screens.levelProgress->SetProgress(0.7f);
  EXPECT_FLOAT_EQ(f.screens.progressSlider->value(), 0.7f);

  f.levelNumber->SetValue(1);
  f.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.screens.levelText->text(), "LEVEL 2");
  // The progress labels wait for the distance tracking to refresh them.
  EXPECT_EQ(f.screens.leftLevelText->text(), "1");
  // One Refresh does both jobs: it rereads the level number, now 1, for the labels "2" and "3",
  // and sends the slider back to the start.
  static_cast<ILevelProgressView*>(f.screens.levelProgress)->Refresh();
  EXPECT_EQ(f.screens.leftLevelText->text(), "2");
  EXPECT_EQ(f.screens.rightLevelText->text(), "3");
  EXPECT_FLOAT_EQ(f.screens.progressSlider->value(), 0.0f);
}

TEST(LevelNumbers, ProgressStaysInsideTheSlidersRange) {
  ScreensFixture f;
  ILevelProgressView* view = f.screens.levelProgress;
  // A value outside the range lands on the nearer end and is not ignored. The slider stands at 1
  // after the first write, so the zero after -0.2 shows that the second write really moved it.
  view->SetProgress(1.5f);
  EXPECT_FLOAT_EQ(f.screens.progressSlider->value(), 1.0f);
  view->SetProgress(-0.2f);
  EXPECT_FLOAT_EQ(f.screens.progressSlider->value(), 0.0f);
}

// ---- The in-game bar through a level ----

struct BarState {
  // The tables below fill these by position. {true, false, false, true, true} means that settings,
  // progress bar and level text show while restart and home are hidden.
  bool settings, restart, home, progress, text;
};

// The checks are EXPECT, not ASSERT, so one wrong object does not hide the others. The streamed
// word names the object, and the caller's SCOPED_TRACE names the step.
void ExpectBar(const ScreensFixture& f, BarState want) {
  EXPECT_EQ(ScreensFixture::Shown(f.screens.settingsButton), want.settings) << "settings";
  EXPECT_EQ(ScreensFixture::Shown(f.screens.restartButton), want.restart) << "restart";
  EXPECT_EQ(ScreensFixture::Shown(f.screens.homeButton), want.home) << "home";
  EXPECT_EQ(ScreensFixture::Shown(f.screens.progressBar), want.progress) << "progress";
  EXPECT_EQ(ScreensFixture::Shown(f.screens.levelText), want.text) << "level text";
}

TEST(GameplayBar, FollowsTheLevelFromThePromptToTheMinigameAndBack) {
  ScreensFixture f;
  struct Step {
    const char* what;
    std::function<void(SignalBus&)> fire;
    BarState want;
  };
  // The rows run in order on one fixture, so each starts from what the one before left behind. The
  // final refresh has to bring back the settings button hidden by the start and the bar and text
  // hidden at the finish line. Reordering rows changes what they prove.
  const Step steps[] = {
      {"before the start", [](SignalBus&) {}, {true, false, false, true, true}},
      {"start", [](SignalBus& b) { b.Fire(LevelStartSignal()); }, {false, true, false, true, true}},
      {"finish line", [](SignalBus& b) { b.Fire(FinishLineSignal()); }, {false, false, false, false, false}},
      {"skippable", [](SignalBus& b) { b.Fire(MinigameSkippableSignal(true)); }, {false, false, true, false, false}},
      {"not skippable", [](SignalBus& b) { b.Fire(MinigameSkippableSignal(false)); }, {false, false, false, false, false}},
      {"skippable again", [](SignalBus& b) { b.Fire(MinigameSkippableSignal(true)); }, {false, false, true, false, false}},
      {"win", [](SignalBus& b) { b.Fire(LevelWinSignal()); }, {false, false, false, false, false}},
      {"refresh", [](SignalBus& b) { b.Fire(LevelRefreshSignal()); }, {true, false, false, true, true}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.fire(*f.bus);
    ExpectBar(f, s.want);
  }
}

// No win is fired here. In the full run above the win has already hidden home before the refresh
// arrives, so this is the case where the refresh itself must hide it.
TEST(GameplayBar, RefreshDuringTheMinigameHidesHome) {
  ScreensFixture f;
  f.bus->Fire(LevelStartSignal());
  f.bus->Fire(FinishLineSignal());
  f.bus->Fire(MinigameSkippableSignal(true));
  f.bus->Fire(LevelRefreshSignal());
  ExpectBar(f, {true, false, false, true, true});
}

class FakeRemoteSettings : public IRemoteSettings {
 public:
  // The answer is fixed for the store's life. A test varies the setting by installing another
  // store, not by changing this one.
  explicit FakeRemoteSettings(bool endingMinigames) : _endingMinigames(endingMinigames) {}
  bool EndingMinigames() const override { return _endingMinigames; }

 private:
  bool _endingMinigames;
};

// Registers a store for the test's lifetime.
struct RemoteSettingsScope {
  FakeRemoteSettings store;
  // The member is built before the constructor body runs, so the global pointer is set to a
  // finished store. The scope owns that store and must outlive the code that reads the setting.
  explicit RemoteSettingsScope(bool endingMinigames) : store(endingMinigames) { RemoteSettingsInstance::Instance = &store; }
  // This body runs before the member is destroyed, so the pointer is cleared while the store still
  // exists. It resets to null and does not restore an earlier store, so two scopes must not
  // overlap.
  ~RemoteSettingsScope() { RemoteSettingsInstance::Instance = nullptr; }
};

TEST(GameplayBar, HomeFollowsTheMinigameOnlyWithTheSettingOnOrNoStore) {
  // A bool would not do, because having no store is a case of its own: it behaves like the setting
  // being on.
  enum class Store { None, On, Off };
  struct Case {
    const char* what;
    Store store;
    bool skippable;
    bool home;
  };
  const Case cases[] = {
      {"no store, skippable", Store::None, true, true},
      {"no store, not skippable", Store::None, false, false},
      {"setting on, skippable", Store::On, true, true},
      {"setting on, not skippable", Store::On, false, false},
      {"setting off, skippable", Store::Off, true, false},
      {"setting off, not skippable", Store::Off, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the fixture and therefore destroyed after it, so the screens never outlive
    // the store they may read. It stays empty for Store::None, which leaves the global pointer
    // null.
    std::optional<RemoteSettingsScope> scope;
    if (c.store != Store::None) scope.emplace(c.store == Store::On);
    ScreensFixture f;
    f.bus->Fire(LevelStartSignal());
    f.bus->Fire(FinishLineSignal());
    f.bus->Fire(MinigameSkippableSignal(c.skippable));
    EXPECT_EQ(ScreensFixture::Shown(f.screens.homeButton), c.home);
  }
  // The pointer is shared by the whole process. A scope that left it set would change the result
  // of later tests that count on having no store.
  EXPECT_EQ(RemoteSettingsInstance::Instance, nullptr);
}

TEST(GameplayBar, SettingOffLeavesHomeAsItWas) {
  ScreensFixture f;
  f.bus->Fire(MinigameSkippableSignal(true));  // no store yet: home shows
  ASSERT_TRUE(ScreensFixture::Shown(f.screens.homeButton));
  // The store arrives only after home is already showing. In the table above home starts hidden,
  // so a handler that hides it and one that does nothing look the same with the setting off; here
  // they differ.
  RemoteSettingsScope scope(false);
  f.bus->Fire(MinigameSkippableSignal(false));
  EXPECT_TRUE(ScreensFixture::Shown(f.screens.homeButton)) << "a false setting does nothing, not even hide";
}

TEST(GameplayBar, DisabledHandlerNoLongerListens) {
  ScreensFixture f;
  // Restart is hidden at creation and the start signal reveals it, so its state tells whether the
  // handler heard the signal. The same signal is fired again after enabling to show that listening
  // resumes.
  f.screens.gameplay->SetEnabled(false);
  f.bus->Fire(LevelStartSignal());
  EXPECT_FALSE(ScreensFixture::Shown(f.screens.restartButton));
  f.screens.gameplay->SetEnabled(true);
  f.bus->Fire(LevelStartSignal());
  EXPECT_TRUE(ScreensFixture::Shown(f.screens.restartButton));
}

// ---- Buttons: what a press fires, in order ----

TEST(ScreenButtons, EachPressFiresItsSignalsAndAdPlacementInOrder) {
  struct Case {
    const char* what;
    std::function<void(SignalBus&)> before;  // brings the button on screen
    // A function and not a pointer, because the button belongs to a fixture that does not exist
    // yet when the table is filled.
    std::function<Button*(const Screens&)> button;
    Names onPress;
    const char* onAdAction;  // what the ad's action fires
  };
  // The lists are compared whole, so a missing, extra or misplaced signal fails. For home, the
  // next level is announced and the number raised before the ad is requested. The refresh is
  // absent from every press list because it waits for the ad.
  const Case cases[] = {
      {"restart", [](SignalBus& b) { b.Fire(LevelStartSignal()); }, [](const Screens& s) { return s.restartButton; },
       {"LevelRestart", "Interstitial InGame_Restart"}, "LevelRefresh"},
      {"home",
       [](SignalBus& b) {
         b.Fire(FinishLineSignal());
         b.Fire(MinigameSkippableSignal(true));
       },
       [](const Screens& s) { return s.homeButton; }, {"LevelImmediateNext", "LevelIncrement", "Interstitial Minigame_Home"},
       "LevelRefresh"},
      {"revive", [](SignalBus& b) { b.Fire(LevelLoseSignal()); }, [](const Screens& s) { return s.reviveButton; },
       {"Rewarded Level_Revive"}, "PlayerRevive"},
      {"give up", [](SignalBus& b) { b.Fire(LevelLoseSignal()); }, [](const Screens& s) { return s.giveUpButton; },
       {"PlayerDie", "Interstitial Level_Fail"}, "LevelRefresh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreensFixture f;
    c.before(*f.bus);
    f.Steps(1);
    // Empties the record so that the comparison holds just what the press adds. It is emptied once
    // more before the ad pays, to separate the ad's action from the press.
    f.log.names.clear();
    f.Tap(c.button(f.screens));
    EXPECT_EQ(f.log.names, c.onPress);
    EXPECT_EQ(f.touchFieldDowns, 0) << "the press went through the button to the track";
    f.log.names.clear();
    f.log.PayLastAd();
    EXPECT_EQ(f.log.names, Names{c.onAdAction});
  }
}

TEST(ScreenButtons, SettingsOpensItsPanelOverTheTrackAndCloseShutsIt) {
  ScreensFixture f;
  f.Tap(f.screens.settingsButton);
  ASSERT_TRUE(ScreensFixture::Shown(f.screens.settingsPanel));
  // The same point is tapped with the panel open and again after it closes. The count goes from 0
  // to 1, so it was the panel that held the first touch back. The count is never reset, so the
  // final 1 also shows that neither button press leaked to the track.
  f.TapAt({30, 30});  // a corner of the screen, off the card
  EXPECT_EQ(f.touchFieldDowns, 0) << "the open panel lets touches reach the track";
  f.Tap(f.screens.settingsCloseButton);
  EXPECT_FALSE(ScreensFixture::Shown(f.screens.settingsPanel));
  f.TapAt({30, 30});
  EXPECT_EQ(f.touchFieldDowns, 1);
  EXPECT_TRUE(f.log.names.empty()) << "settings fire no signal";
}

// ---- Lose panel ----

TEST(LosePanel, ShowsOnALossAndHidesOnReviveOrRefresh) {
  struct Case {
    const char* what;
    std::function<void(SignalBus&)> hide;
  };
  const Case cases[] = {
      {"revive", [](SignalBus& b) { b.Fire(PlayerReviveSignal()); }},
      {"refresh", [](SignalBus& b) { b.Fire(LevelRefreshSignal()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each row, so the second way of hiding the panel cannot profit from what
    // the first one did.
    ScreensFixture f;
    EXPECT_FALSE(ScreensFixture::Shown(f.screens.losePanel));
    f.bus->Fire(LevelLoseSignal());
    EXPECT_TRUE(ScreensFixture::Shown(f.screens.losePanel));
    c.hide(*f.bus);
    EXPECT_FALSE(ScreensFixture::Shown(f.screens.losePanel));
  }
}

TEST(LosePanel, KeepsTouchesOffTheTrackWhileUp) {
  ScreensFixture f;
  f.bus->Fire(LevelLoseSignal());
  f.TapAt({30, 30});  // beside the card
  EXPECT_EQ(f.touchFieldDowns, 0);
  f.bus->Fire(LevelRefreshSignal());
  f.TapAt({30, 30});
  EXPECT_EQ(f.touchFieldDowns, 1);
}

TEST(LosePanel, ReviveWithoutAPaidAdLeavesThePanelUpAndDoesNotRevive) {
  ScreensFixture f;
  f.bus->Fire(LevelLoseSignal());
  f.Steps(1);
  f.Tap(f.screens.reviveButton);
  // A full second passes with no payment. The press has only asked for the ad, so neither the
  // press nor the waiting may revive the player or take the panel down.
  f.StepSeconds(1);
  EXPECT_TRUE(ScreensFixture::Shown(f.screens.losePanel));
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive"}));
  // The player can still choose: the ad paying now revives, and the panel goes.
  f.log.PayLastAd();
  EXPECT_FALSE(ScreensFixture::Shown(f.screens.losePanel));
  EXPECT_EQ(f.log.names.back(), "PlayerRevive");
}

TEST(LosePanel, CardPopsInOnEveryShowAndAPressRewindsIt) {
  ScreensFixture f;
  Transform& card = f.screens.loseCard->transform();
  // The second round is the real check: the card was grown and rewound in the first, and must
  // again start small and reach full size.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    f.bus->Fire(LevelLoseSignal());
    f.Steps(1);
    EXPECT_LT(card.localScale().x, 0.95f) << "starts small";
    f.StepSeconds(f.tuning.losePopDuration);
    EXPECT_NEAR(card.localScale().x, 1.0f, 1e-4f) << "grown to full size";
    // Press is called directly and the scale is read at once, with no step in between. This
    // catches the card at its starting scale, before a running pop could move it on.
    f.screens.giveUpButton->Press();
    EXPECT_NEAR(card.localScale().x, f.tuning.losePopScale, 1e-4f) << "rewound";
    // Hides the panel, so that the next loss in the loop is a new show and not a signal to a panel
    // already up.
    f.bus->Fire(LevelRefreshSignal());
  }
}

// ---- Hurt flash ----

TEST(HurtFlash, FlashesOnHitsFallsPoisonAndBadFoodOnly) {
  struct Case {
    const char* what;
    std::function<void(SignalBus&)> fire;
    bool flashes;
  };
  // Food flashes only when its value is below zero: -0.05 does, while exactly 0 and 0.2 do not. A
  // loss signal does not flash by itself; the hit, fall or poison is what does.
  const Case cases[] = {
      {"stove", [](SignalBus& b) { b.Fire(HurdleSignal(HurdleType::Stove)); }, true},
      {"spikes", [](SignalBus& b) { b.Fire(HurdleSignal(HurdleType::Spikes)); }, true},
      {"fall", [](SignalBus& b) { b.Fire(PlayerFallSignal()); }, true},
      {"poison", [](SignalBus& b) { b.Fire(PoisonVialSignal()); }, true},
      {"terrible food", [](SignalBus& b) { b.Fire(FoodEatenSignal(-0.05f)); }, true},
      {"food worth nothing", [](SignalBus& b) { b.Fire(FoodEatenSignal(0.0f)); }, false},
      {"good food", [](SignalBus& b) { b.Fire(FoodEatenSignal(0.2f)); }, false},
      {"a loss alone", [](SignalBus& b) { b.Fire(LevelLoseSignal()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flash stays on for a while after it starts, so a fixture shared between rows would let
    // one row's flash show in the next.
    ScreensFixture f;
    c.fire(*f.bus);
    EXPECT_EQ(ScreensFixture::Shown(f.screens.hurtFlash), c.flashes);
  }
}

TEST(HurtFlash, FadesOutAndSwitchesOffThenReplaysFromFullStrength) {
  ScreensFixture f;
  auto* image = f.screens.hurtFlash->GetComponent<Image>();
  // The first pass ends with the image faded out and switched off. The second must begin at
  // hurtFlashAlpha again, which fails if the flash resumes from the faded colour.
  for (int flash = 0; flash < 2; ++flash) {
    SCOPED_TRACE(flash);
    f.bus->Fire(HurdleSignal(HurdleType::Barrier));
    ASSERT_TRUE(ScreensFixture::Shown(f.screens.hurtFlash));
    EXPECT_NEAR(image->color.a, f.tuning.hurtFlashAlpha, 1e-4f);
    f.StepSeconds(f.tuning.hurtFlashDuration * 0.5f);
    EXPECT_TRUE(ScreensFixture::Shown(f.screens.hurtFlash));
    EXPECT_LT(image->color.a, f.tuning.hurtFlashAlpha);
    EXPECT_GT(image->color.a, 0.0f);
    // Together with the first half this runs 0.05 seconds past the duration, which leaves room for
    // the last frame to finish the fade and switch the object off.
    f.StepSeconds(f.tuning.hurtFlashDuration * 0.5f + 0.05f);
    EXPECT_FALSE(ScreensFixture::Shown(f.screens.hurtFlash));
  }
}

TEST(HurtFlash, FadesInRealTimeWhileTheGameIsFrozen) {
  ScreensFixture f;
  // With the scale at zero, game time stands still however long the test steps. The flash can end
  // only if its fade is driven by unscaled time.
  f.world.time().timeScale = 0;
  f.bus->Fire(PlayerFallSignal());
  f.StepSeconds(f.tuning.hurtFlashDuration + 0.05f);
  EXPECT_FALSE(ScreensFixture::Shown(f.screens.hurtFlash));
}

TEST(HurtFlash, DoesNotBlockSteering) {
  ScreensFixture f;
  f.bus->Fire(HurdleSignal(HurdleType::Stove));
  // The tap comes while the flash is on screen. Unlike the lose panel, the flash must let it
  // through to the track.
  f.TapAt({270, 300});
  EXPECT_EQ(f.touchFieldDowns, 1);
}

// ---- Meter view ----

TEST(MeterView, AnnouncesItselfOnCreation) {
  ScreensFixture f;
  // The announcement has already arrived when the fixture is ready, so the recorder must be
  // listening before the view comes to life. The cast compares both sides as interface pointers.
  EXPECT_EQ(f.log.spawnedMeter, static_cast<IMeterView*>(f.meters));
  EXPECT_EQ(f.log.meterSpawns, 1);
}

TEST(MeterView, EachBarReadsAndWritesItsOwnSliderWithinItsRange) {
  ScreensFixture f;
  IMeterView* view = f.log.spawnedMeter;
  ASSERT_NE(view, nullptr);
  // Three different values, so that a setter or getter tied to another bar's slider gives a wrong
  // number. Reading the sliders directly afterwards rules out a view that merely remembers what it
  // was told.
  view->SetWhite(0.6f);
  view->SetGreen(0.2f);
  view->SetRed(0.9f);
  EXPECT_FLOAT_EQ(view->White(), 0.6f);
  EXPECT_FLOAT_EQ(view->Green(), 0.2f);
  EXPECT_FLOAT_EQ(view->Red(), 0.9f);
  EXPECT_FLOAT_EQ(f.meters->_white->value(), 0.6f);
  EXPECT_FLOAT_EQ(f.meters->_green->value(), 0.2f);
  EXPECT_FLOAT_EQ(f.meters->_red->value(), 0.9f);
  // A write past the range reads back as what the slider holds.
  view->SetWhite(1.4f);
  view->SetRed(-0.3f);
  EXPECT_FLOAT_EQ(view->White(), 1.0f);
  EXPECT_FLOAT_EQ(view->Red(), 0.0f);
  EXPECT_FLOAT_EQ(view->Green(), 0.2f);
}

TEST(MeterView, RectanglesAreTheViewTheBarAndTheCaption) {
  ScreensFixture f;
  IMeterView* view = f.meters;
  // The same object seen through its second interface: one gives the whole view's rectangle, the
  // other the bar and the caption inside it.
  IMeterTransformProvider* provider = f.meters;
  ASSERT_NE(view->Canvas(), nullptr);
  ASSERT_NE(provider->Meter(), nullptr);
  ASSERT_NE(provider->Text(), nullptr);
  EXPECT_EQ(&view->Canvas()->gameObject(), f.meterView);
  // The nesting is three deep: the coloured bars are direct children of the meter's bar, and that
  // bar is a direct child of the view. Code that places things by these rectangles depends on it.
  EXPECT_EQ(provider->Meter()->parentRect(), view->Canvas());
  EXPECT_NE(provider->Text()->GetComponent<Text>(), nullptr);
  // The three bars lie on the meter's bar.
  for (const Slider* bar : {f.meters->_white, f.meters->_green, f.meters->_red})
    EXPECT_EQ(bar->GetComponent<RectTransform>()->parentRect(), provider->Meter());
}

}  // namespace
}  // namespace gobble
