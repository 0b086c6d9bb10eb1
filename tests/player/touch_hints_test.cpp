/*
 * Checks two helpers driven by touch: TouchPanel, which hides its own object, and
 * ActivateOnNoInput, which shows another object after an idle time. HintFixture puts both to work
 * on one hint and leaves the passing of time to the rig. Waits end a little before or after the
 * limit, so a frame of difference in where the count starts does not matter.
 */
#include <gtest/gtest.h>

#include "player/touch_hints.h"
#include "player_rig.h"

namespace gobble {
namespace {

using player_test::PlayerRig;

constexpr Vec2 kAt{270, 300};

struct HintFixture {
  explicit HintFixture(bool fingerDownFirst = false) {
    // Pressed before the watcher exists, so it cannot hear the press and has to find the finger
    // down when it is enabled.
    if (fingerDownFirst) {
      rig.Down(kAt);
      rig.Frames(1);
    }
    rig.world.BeginBatch();
    hint = rig.world.CreateGameObject("Hint");
    hint->AddComponent<TouchPanel>();
    hint->SetActive(false);
    // Kept apart from the hint, which starts inactive, so that the watcher itself stays active and
    // can count.
    GameObject* watcher = rig.world.CreateGameObject("Hint Watcher");
    idle = watcher->AddComponent<ActivateOnNoInput>();
    idle->_signalBus = rig.bus;
    idle->_obj = hint;
    idle->_duration = 3;
    rig.world.EndBatch();
  }
  PlayerRig rig;
  GameObject* hint = nullptr;
  ActivateOnNoInput* idle = nullptr;
};

TEST(TouchPanel, HidesOnTheFirstTouchAndWhenMadeWithAFingerAlreadyDown) {
  PlayerRig rig;
  GameObject* panel = rig.world.CreateGameObject("Panel");
  panel->AddComponent<TouchPanel>();
  rig.Frames(1);
  EXPECT_TRUE(panel->activeSelf());
  rig.Down(kAt);
  rig.Frames(1);
  EXPECT_FALSE(panel->activeSelf());

  GameObject* late = rig.world.CreateGameObject("Late Panel");
  late->AddComponent<TouchPanel>();
  // No frame has run since the panel was made, so it must have hidden itself while being added.
  EXPECT_FALSE(late->activeSelf()) << "created while pressed";
}

TEST(ActivateOnNoInput, TheHintShowsAfterTheIdleTimeAndATouchHidesIt) {
  HintFixture f;
  f.rig.Seconds(2.9f);
  EXPECT_FALSE(f.hint->activeSelf());
  // 174 and 9 frames make 183, just past the 180 of the 3 second limit.
  f.rig.Seconds(0.15f);
  EXPECT_TRUE(f.hint->activeSelf()) << "3 seconds after the first frame";
  f.rig.Seconds(5);
  EXPECT_TRUE(f.hint->activeSelf()) << "stays until the next touch";
  f.rig.Down(kAt);
  f.rig.Frames(1);
  EXPECT_FALSE(f.hint->activeSelf());
  f.rig.Seconds(10);
  EXPECT_FALSE(f.hint->activeSelf()) << "never while the finger is down";
  f.rig.Up(kAt);
  f.rig.Frames(1);
  f.rig.Seconds(2.9f);
  EXPECT_FALSE(f.hint->activeSelf());
  f.rig.Seconds(0.15f);
  EXPECT_TRUE(f.hint->activeSelf()) << "3 seconds after the release";
}

TEST(ActivateOnNoInput, ATouchBeforeTheIdleTimeStartsTheCountAgain) {
  HintFixture f;
  f.rig.Seconds(2);
  f.rig.Down(kAt);
  f.rig.Frames(1);
  f.rig.Up(kAt);
  f.rig.Frames(1);
  // With the 2 seconds before the touch this would be 4.5, so a hint still hidden proves that the
  // count began again.
  f.rig.Seconds(2.5f);
  EXPECT_FALSE(f.hint->activeSelf());
  f.rig.Seconds(0.6f);
  EXPECT_TRUE(f.hint->activeSelf());
}

TEST(ActivateOnNoInput, AFingerDownWhenEnabledCountsAsATouch) {
  HintFixture f(true);
  f.rig.Seconds(5);
  EXPECT_FALSE(f.hint->activeSelf());
  f.rig.Up(kAt);
  f.rig.Frames(1);
  f.rig.Seconds(3.1f);
  EXPECT_TRUE(f.hint->activeSelf());
}

TEST(ActivateOnNoInput, AWonLevelHidesTheHintForGood) {
  HintFixture f;
  f.rig.Seconds(3.1f);
  ASSERT_TRUE(f.hint->activeSelf());
  f.rig.bus->Fire(LevelWinSignal());
  // Checked without a frame in between: the hint goes while the signal is being fired.
  EXPECT_FALSE(f.hint->activeSelf());
  f.rig.Down(kAt);
  f.rig.Frames(1);
  f.rig.Up(kAt);
  f.rig.Seconds(10);
  EXPECT_FALSE(f.hint->activeSelf());
}

}  // namespace
}  // namespace gobble
