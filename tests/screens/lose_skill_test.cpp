/*
 * Lets the autopilot play the lose screen and checks its choices by the order of the signals it
 * causes. Each frame the hand first carries on with a tap under way, and only when it has none
 * does the skill look at the screen. The fixture answers the ad signals, and every loss starts
 * with an empty log, so a list of names covers that loss alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/autopilot_screens.h"
#include "screens_fixture.h"

namespace gobble {
namespace {

using Names = std::vector<std::string>;

// The lose screen with the autopilot's skill looking at it, and an ads stand-in: interstitials
// go on at once, rewarded ads pay only when `rewardedPays`.
struct PilotFixture : testing::ScreensFixture {
  AutopilotHand hand;
  AutopilotSkill skill = LoseScreenSkill();
  bool rewardedPays = true;
  int skillActed = 0;

  PilotFixture() {
    bus->Subscribe(SignalListener<InterstitialSignal>::From([](InterstitialSignal s) {
      if (s.Action) s.Action();
    }));
    // The flag is read when the ad is requested, so a test can switch payment off after the
    // fixture is built.
    bus->Subscribe(SignalListener<RewardedSignal>::From([this](RewardedSignal s) {
      if (rewardedPays && s.Action) s.Action();
    }));
    log.names.clear();
  }
  // The order matters: while UpdateTap returns true the skill is not asked. skillActed counts the
  // frames the skill claims, not the buttons it presses.
  void Frame() {
    if (!hand.UpdateTap(world) && skill(world, hand)) ++skillActed;
    world.Step(kFrame);
  }
  // Frames until the lose panel is gone (or the time runs out).
  void PlayLoseScreen(float maxSeconds = 5) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && Shown(screens.losePanel); ++i) Frame();
  }
  void Lose() {
    log.names.clear();
    bus->Fire(LevelLoseSignal());
    PlayLoseScreen();
  }
};

TEST(LoseScreenSkill, RevivesOnceThenGivesUpAndRevivesAgainAfterARebuild) {
  PilotFixture f;
  f.Lose();
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive", "PlayerRevive"}));
  // No refresh has come since the revive, so this loss belongs to the same attempt. The
  // LevelRefresh that ends it is what allows the third loss to revive again.
  f.Lose();
  EXPECT_EQ(f.log.names, Names({"PlayerDie", "Interstitial Level_Fail", "LevelRefresh"})) << "a second revive in one attempt";
  f.Lose();
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive", "PlayerRevive"})) << "the rebuilt level is a new attempt";
  EXPECT_FALSE(testing::ScreensFixture::Shown(f.screens.losePanel));
}

TEST(LoseScreenSkill, GivesUpWhenTheRevivingAdDoesNotPay) {
  PilotFixture f;
  // The ad is still requested and logged, but its action never runs, so no PlayerRevive follows.
  f.rewardedPays = false;
  f.Lose();
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive", "PlayerDie", "Interstitial Level_Fail", "LevelRefresh"}));
}

TEST(LoseScreenSkill, ANewLevelMayReviveAgain) {
  PilotFixture f;
  f.Lose();
  ASSERT_EQ(f.log.names.front(), "Rewarded Level_Revive");
  f.levelNumber->SetValue(1);
  f.bus->Fire(LevelRefreshSignal());
  // One frame with the new level number and no lose panel, before the next loss.
  f.Frame();
  f.Lose();
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive", "PlayerRevive"}));
}

TEST(LoseScreenSkill, WaitsWhileSomethingCoversTheButtonsAndLeavesOtherScreensAlone) {
  PilotFixture f;
  for (int i = 0; i < 30; ++i) f.Frame();
  EXPECT_EQ(f.skillActed, 0) << "no lose panel: the skill lets other skills act";

  f.bus->Fire(LevelLoseSignal());
  f.screens.settingsPanel->SetActive(true);  // drawn over the lose panel
  for (int i = 0; i < 120; ++i) f.Frame();
  EXPECT_TRUE(testing::ScreensFixture::Shown(f.screens.losePanel));
  EXPECT_TRUE(f.log.names.empty()) << "pressed a covered button";
  EXPECT_GT(f.skillActed, 0) << "while the panel is up, no other skill may act";

  f.screens.settingsPanel->SetActive(false);
  // The same loss is still open; uncovering the buttons is enough for the skill to go on.
  f.PlayLoseScreen();
  EXPECT_EQ(f.log.names, Names({"Rewarded Level_Revive", "PlayerRevive"}));
}

}  // namespace
}  // namespace gobble
