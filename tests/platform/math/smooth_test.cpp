/*
 * Tests the smoothing, rounding, angle and rotation helpers with small inputs whose results are
 * known. Float results are mostly compared within a tolerance, while snaps, clamps and rounding
 * must be exact.
 */
#include <gtest/gtest.h>

#include "platform/math/mathf.h"
#include "platform/math/quat.h"
#include "platform/math/smooth.h"

namespace gobble {
namespace {

TEST(SmoothDamp, ConvergesWithoutOvershootAndSnapsWithZeroTime) {
  // SmoothDamp updates v through a reference, so the same variable must go into each step of one
  // motion.
  float v = 0, x = 0;
  float prev = 0;
  // 600 steps of 1/60 s make 10 s, over 33 times the smoothing time of 0.3 s.
  for (int i = 0; i < 600; ++i) {
    x = SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    EXPECT_LE(x, 10.0f);
    EXPECT_GE(x, prev) << "moves one way only";
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  float snapV = 5;
  // A smoothing time of zero jumps to the target and clears the velocity, here from 5 to 0.
  EXPECT_EQ(SmoothDamp(3.0f, 8.0f, snapV, 0.0f, 1.0f / 60), 8.0f);
  EXPECT_EQ(snapV, 0.0f);
  float still = 0;
  EXPECT_EQ(SmoothDamp(3.0f, 8.0f, still, 0.5f, 0.0f), 3.0f) << "a zero step (time scale 0) does not move";
}

TEST(SmoothDamp, AngleFormTakesTheShorterWay) {
  float v = 0;
  float a = SmoothDampAngle(350, 10, v, 0.2f, 1.0f / 60);
  EXPECT_GT(a, 350.0f) << "from 350 to 10 goes up through 360, not down";
  // A velocity of its own, so the first motion does not push the second.
  float v2 = 0;
  float b = SmoothDampAngle(10, 350, v2, 0.2f, 1.0f / 60);
  EXPECT_LT(b, 10.0f);
}

TEST(SmoothDamp, VectorFormKeepsOneVelocityPerAxis) {
  Vec3 v{};
  Vec3 p = SmoothDamp(Vec3{0, 0, 0}, Vec3{1, -2, 3}, v, 0.1f, 1.0f / 60);
  EXPECT_GT(p.x, 0);
  EXPECT_LT(p.y, 0);
  EXPECT_GT(p.z, 0);
  EXPECT_GT(v.z, v.x) << "the farther axis moves faster";
}

TEST(Mathf, RoundsHalvesToEven) {
  const struct {
    float in;
    int out;
  } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Mathf, MoveTowardsNeverOvershootsAndDeltaAngleWraps) {
  EXPECT_EQ(MoveTowards(0, 1, 5), 1.0f);
  EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
  // 10 - 350 is -340, and a full turn added gives 20.
  EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(10, 350), -20.0f, 1e-4f);
  EXPECT_NEAR(WrapAngle360(-30), 330.0f, 1e-4f);
}

TEST(Quat, LookRotationFacesForwardAndKeepsUp) {
  // None of these is parallel to up, where the roll would be undefined.
  const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-2, 0.5f, 3}};
  for (Vec3 d : dirs) {
    Quat q = Quat::LookRotation(d, Vec3::Up());
    Vec3 f = q * Vec3::Forward();
    Vec3 n = d.Normalized();
    EXPECT_NEAR(f.x, n.x, 1e-4f);
    EXPECT_NEAR(f.y, n.y, 1e-4f);
    EXPECT_NEAR(f.z, n.z, 1e-4f);
    // The right axis stays level when the rotation has no roll about its forward axis.
    EXPECT_NEAR((q * Vec3::Right()).y, 0.0f, 1e-4f) << "no roll";
  }
  Quat q = Quat::AngleAxis(90, Vec3::Up());
  Vec3 r = q * Vec3::Forward();
  EXPECT_NEAR(r.x, 1.0f, 1e-5f) << "left-handed, y up: a positive yaw turns forward to the right";
  EXPECT_NEAR(Angle(q, q.Inverse().Inverse()), 0.0f, 1e-3f);
  // Halfway from no turn to 90 degrees must be a turn of 45.
  EXPECT_NEAR(Angle(Slerp(Quat::Identity(), q, 0.5f), Quat::AngleAxis(45, Vec3::Up())), 0.0f, 1e-2f);
}

}  // namespace
}  // namespace gobble
