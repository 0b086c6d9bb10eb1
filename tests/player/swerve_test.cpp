/*
 * Checks how finger travel turns into sideways movement of the root, and when the swerve reports
 * touches. Each test presses at kStart, moves the finger through the rig's pointer queue and steps
 * frames, as the swerve sees a change only when a frame runs. Distances are given in world units
 * and converted with PixelsPerUnit, so expectations do not depend on the camera's set-up.
 */
#include <gtest/gtest.h>

#include "player_rig.h"

namespace gobble {
namespace {

using player_test::PlayerRig;
using player_test::RigOptions;

constexpr Vec2 kStart{270, 300};

// Drags the held finger `pixels` to the right in steps of at most 20 pixels a frame.
void DragRight(PlayerRig& r, Vec2& at, float pixels) {
  float left = pixels;
  while (std::fabs(left) > 0.001f) {
    float step = std::fabs(left) > 20 ? (left > 0 ? 20.0f : -20.0f) : left;
    at.x += step;
    left -= step;
    r.MoveTo(at);
    r.Frames(1);
  }
}

struct DragCase {
  const char* name;
  float sensitivity;
  float fingerUnits;  // finger travel in world units at the player's depth
  // Sensitivity times finger units, held to the range of -3 to 3: 2 x 0.75 gives 1.5, while 2 x -4
  // gives -8 and stops at -3.
  float expectedX;
};

class SwerveDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SwerveDrag, TheRootFollowsTheFingersTravelAtThePlayersDepth) {
  const DragCase& c = GetParam();
  PlayerRig r(RigOptions::Range(-3, 3));
  r.swerve->_sensitivity = c.sensitivity;
  Vec2 at = kStart;
  r.Down(at);
  r.Frames(1);
  EXPECT_TRUE(r.swerve->IsInputting());
  EXPECT_FLOAT_EQ(r.X(), 0.0f) << "a touch alone does not move";
  DragRight(r, at, c.fingerUnits * r.PixelsPerUnit());
  // The depth changes a little as the root moves sideways.
  EXPECT_NEAR(r.X(), c.expectedX, 0.02f);
  EXPECT_EQ(r.root->transform().position().y, 0.0f);
  EXPECT_EQ(r.root->transform().position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwerveDrag,
                         ::testing::Values(DragCase{"OneToOne", 1, 1.0f, 1.0f}, DragCase{"Left", 1, -1.5f, -1.5f},
                                           DragCase{"DoubleSensitivity", 2, 0.75f, 1.5f},
                                           DragCase{"ClampedAtTheRightBound", 1, 5.0f, 3.0f},
                                           DragCase{"ClampedAtTheLeftBound", 2, -4.0f, -3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Swerve, TheRangeStopsTheRootAndVelocityIsWhatWasReallyMoved) {
  PlayerRig r;  // range -2..2
  r.root->transform().SetPosition({1.8f, 0, 0});
  Vec2 at = kStart;
  r.Down(at);
  r.Frames(1);
  at.x += r.PixelsPerUnit();  // one world unit in a single frame
  r.MoveTo(at);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.X(), 2.0f);
  // From 1.8 only 0.2 is left before the bound at 2. Velocity is the distance moved in the frame,
  // not per second, which would be 12.
  EXPECT_NEAR(r.swerve->Velocity(), 0.2f, 1e-5f);
  EXPECT_NEAR(r.manager->Velocity(), 0.2f, 1e-5f) << "the manager reports the steering's velocity";
  r.Frames(1);
  EXPECT_EQ(r.swerve->Velocity(), 0.0f) << "a finger held still moves nothing";
}

TEST(Swerve, NoSteeringWhileMoveIsOffAndTheDragRestartsWhereTheFingerIsNow) {
  PlayerRig r;
  Vec2 at = kStart;
  r.Down(at);
  r.Frames(1);
  DragRight(r, at, 0.5f * r.PixelsPerUnit());
  float before = r.X();
  ASSERT_NEAR(before, 0.5f, 0.02f);
  r.swerve->SetMove(false);
  float velocityBefore = r.swerve->Velocity();
  DragRight(r, at, 1.0f * r.PixelsPerUnit());
  EXPECT_EQ(r.X(), before) << "dragging while Move is off moves nothing";
  EXPECT_EQ(r.swerve->Velocity(), velocityBefore) << "Velocity keeps its last value";
  // Steering allowed again with the finger still down, a long way from where it was: no jump.
  r.swerve->SetMove(true);
  // This frame takes the finger's present position as the new start. Measured from the old one,
  // the root would jump by the unit dragged while Move was off.
  r.Frames(1);
  EXPECT_EQ(r.X(), before);
  DragRight(r, at, -1.0f * r.PixelsPerUnit());
  EXPECT_NEAR(r.X(), before - 1.0f, 0.02f);
}

TEST(Swerve, TouchesAreReportedOnlyWhileSteeringIsAllowed) {
  PlayerRig r;
  int starts = 0, stops = 0;
  // The listeners refer to local counters, so the totals run through all three touches below: the
  // first adds nothing, the second only a start, the third a start and a stop.
  r.swerve->OnInputStart().Subscribe(InputActions::Listener::From([&] { ++starts; }));
  r.swerve->OnInputStop().Subscribe(InputActions::Listener::From([&] { ++stops; }));

  r.swerve->SetMove(false);
  r.Down(kStart);
  r.Frames(1);
  EXPECT_TRUE(FixedTouchField::Pressed);
  EXPECT_FALSE(r.swerve->IsInputting()) << "a touch while steering is off is no input";
  EXPECT_EQ(starts, 0);
  r.Up(kStart);
  r.Frames(1);
  EXPECT_EQ(stops, 0);

  r.swerve->SetMove(true);
  r.Down(kStart);
  r.Frames(1);
  EXPECT_TRUE(r.swerve->IsInputting());
  EXPECT_EQ(starts, 1);
  // Lifting while steering is off clears the flag but tells nobody.
  r.swerve->SetMove(false);
  r.Up(kStart);
  r.Frames(1);
  EXPECT_FALSE(r.swerve->IsInputting());
  EXPECT_EQ(stops, 0);
  r.swerve->SetMove(true);
  r.Down(kStart);
  r.Frames(1);
  r.Up(kStart);
  r.Frames(1);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(stops, 1);
}

TEST(Swerve, ANarrowedRangePullsAnIdleRootBackInsideInOneFrame) {
  PlayerRig r;
  r.root->transform().SetPosition({1.5f, 0, 0});
  r.swerve->SetMaxRange(0.5f);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.X(), 0.5f);
  // From 1.5 to 0.5 in one frame: the pull back into range counts as velocity although no finger
  // is down.
  EXPECT_FLOAT_EQ(r.swerve->Velocity(), -1.0f);
  // The minimum of 0.8 is above the maximum of 0.5 until the next line. No frame runs in between,
  // so only the range 0.8 to 2 is applied.
  r.swerve->SetMinRange(0.8f);
  r.swerve->SetMaxRange(2.0f);
  r.Frames(1);
  EXPECT_FLOAT_EQ(r.X(), 0.8f) << "below the minimum it becomes the minimum";
}

TEST(Swerve, DisablingStopsListeningToTheTouchField) {
  PlayerRig r;
  r.swerve->SetEnabled(false);
  r.Down(kStart);
  r.Frames(1);
  EXPECT_FALSE(r.swerve->IsInputting());
  r.swerve->SetEnabled(true);
  // The finger went down while the swerve was disabled, so it has to be lifted before a new press
  // can be made.
  r.Up(kStart);
  r.Frames(1);
  r.Down(kStart);
  r.Frames(1);
  EXPECT_TRUE(r.swerve->IsInputting());
}

}  // namespace
}  // namespace gobble
