/*
 * Lets a bridge tilt a plank frame by frame and checks when it tips over, how the stack height
 * changes the pace and what a tap does. A test hands the plank over with SetTarget, steps with
 * StepUntil to the moment it cares about and taps by invoking the touch field's click event. A
 * target that has gone back to null is the sign that the plank has fallen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/global_values.h"
#include "platform/engine/world.h"
#include "player/fixed_touch_field.h"
#include "track/bridge.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The touch field's globals outlive a single test, so they are reset before the bridge is created
// and again when the fixture goes away; otherwise one test could affect the next.
struct BridgeFixture {
  World world;
  GlobalFloat* stackHeight = world.CreateAsset<GlobalFloat>("stackHeight", 2.0f);
  Bridge* bridge = nullptr;
  GameObject* fallZone = nullptr;
  GameObject* plank = nullptr;

  explicit BridgeFixture(float height = 2.0f) {
    FixedTouchField::ResetGlobals();
    stackHeight->SetValue(height);
    world.BeginBatch();
    GameObject* root = world.CreateGameObject("Bridge");
    bridge = root->AddComponent<Bridge>();
    bridge->_stackHeight = stackHeight;
    bridge->_smoothness = 1.0f;
    bridge->_minSmoothness = 0.1f;
    bridge->_threshold = 10;
    bridge->_maxAngle = 30;
    fallZone = world.CreateGameObject("Fall", &root->transform());
    bridge->_fallZone = fallZone;
    plank = world.CreateGameObject("Plank", &root->transform());
    world.EndBatch();
  }
  ~BridgeFixture() { FixedTouchField::ResetGlobals(); }
  float Roll() const { return plank->transform().rotation().EulerAngles().z; }
  // Steps until `done` or `seconds` have passed; the time it took.
  template <class F>
  float StepUntil(F done, float seconds) {
    // The condition is checked before each step, so one that already holds returns 0 without
    // moving the world. Running out of time returns at least the limit, which callers use to tell
    // a timeout.
    float t = 0;
    while (!done() && t < seconds) {
      world.Step(kDt);
      t += kDt;
    }
    return t;
  }
};

// Brings an angle from 0 to 360 into a signed one: 330 becomes -30, while 30 stays 30. Without it
// a lean to the left would read as a large positive number.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

TEST(Bridge, IdleUntilItGetsItsPlank) {
  BridgeFixture f;
  f.world.Step(kDt, 120);
  EXPECT_EQ(f.bridge->CurrentAngle(), 0.0f);
  EXPECT_TRUE(f.fallZone->activeSelf());
  EXPECT_FLOAT_EQ(f.bridge->TargetAngle(), -30.0f) << "the first tilt is chosen on creation, to the left";
  f.bridge->SetTarget(&f.plank->transform());
  EXPECT_FALSE(f.fallZone->activeSelf()) << "the plank holds the runner now";
}

TEST(Bridge, WithoutTapsThePlankTipsOverAndOpensTheFallZone) {
  BridgeFixture f;
  f.bridge->SetTarget(&f.plank->transform());
  float lowest = 0;
  float t = f.StepUntil(
      [&] {
        // Sampled inside the condition, before each step, so the lean is followed right up to the
        // fall.
        lowest = std::min(lowest, Signed(f.Roll()));
        return f.bridge->Target() == nullptr;
      },
      20);
  ASSERT_LT(t, 20.0f) << "it falls";
  EXPECT_LT(lowest, -29.0f) << "within a degree of the full tilt, to the left";
  EXPECT_TRUE(f.fallZone->activeSelf());
  EXPECT_EQ(f.bridge->CurrentAngle(), 0.0f) << "balancing state reset";
  float rollAfter = f.Roll();
  f.world.Step(kDt, 60);
  EXPECT_EQ(f.Roll(), rollAfter) << "the fallen plank is left alone";
  EXPECT_FLOAT_EQ(f.bridge->TargetAngle(), -30.0f) << "after a fall the next tilt goes left again";
}

TEST(Bridge, ATallerStackTipsTheBoardFaster) {
  float times[2];
  float heights[2] = {1.0f, 8.0f};
  for (int i = 0; i < 2; ++i) {
    // A new fixture per height, so both planks start level and differ in the stack alone.
    BridgeFixture f(heights[i]);
    f.bridge->SetTarget(&f.plank->transform());
    times[i] = f.StepUntil([&] { return f.bridge->Target() == nullptr; }, 30);
  }
  // Falling merely sooner is not enough: the stack of 8 must take less than half the time of the
  // stack of 1.
  EXPECT_LT(times[1], times[0] * 0.5f);
}

TEST(Bridge, ATapInTheDangerZoneBringsThePlankBackAndTheNextTiltGoesTheOtherWay) {
  BridgeFixture f;
  f.bridge->SetTarget(&f.plank->transform());
  // A tap before the danger zone does nothing.
  f.world.Step(kDt, 3);
  ASSERT_FALSE(f.bridge->InDangerZone());
  FixedTouchField::OnClick.Invoke();
  EXPECT_FLOAT_EQ(f.bridge->TargetAngle(), -30.0f);

  f.StepUntil([&] { return f.bridge->InDangerZone(); }, 10);
  ASSERT_TRUE(f.bridge->InDangerZone());
  FixedTouchField::OnClick.Invoke();  // the touch field's click
  EXPECT_EQ(f.bridge->TargetAngle(), 0.0f);
  // The tap only sets the target to level; the plank still needs some frames to swing back, and
  // the next side is chosen once it has left the zone.
  f.StepUntil([&] { return !f.bridge->InDangerZone(); }, 10);
  EXPECT_FLOAT_EQ(f.bridge->TargetAngle(), 30.0f) << "back out of danger: the next tilt is to the right";
  EXPECT_NE(f.bridge->Target(), nullptr) << "still balancing";
  float highest = 0;
  f.StepUntil(
      [&] {
        highest = std::max(highest, Signed(f.Roll()));
        // The sign is checked too, so a danger zone on the left would not end the wait.
        return f.bridge->InDangerZone() && f.bridge->CurrentAngle() > 0;
      },
      10);
  EXPECT_GT(highest, 10.0f) << "leaning right now";
}

TEST(Bridge, ADisabledBridgeIgnoresTaps) {
  BridgeFixture f;
  f.bridge->SetTarget(&f.plank->transform());
  // Goes into the danger zone first, because a tap outside it is ignored by an enabled bridge as
  // well and would prove nothing.
  f.StepUntil([&] { return f.bridge->InDangerZone(); }, 10);
  f.bridge->SetEnabled(false);
  FixedTouchField::OnClick.Invoke();
  EXPECT_FLOAT_EQ(f.bridge->TargetAngle(), -30.0f);
}

}  // namespace
}  // namespace gobble
