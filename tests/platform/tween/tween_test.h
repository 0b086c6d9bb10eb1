#pragma once
// A world stepped in quarter seconds: binary-exact times, so linear tweens land on exact values.
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace gobble::tween_test {

inline constexpr float kDt = 0.25f;

class TweenFixture : public ::testing::Test {
 protected:
  void Frames(int n) { world.Step(kDt, n); }

  World world;
  TweenManager& tweens = world.tweens();
};

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  if ((a - b).Length() <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Same rotation (either sign of the quaternion).
inline ::testing::AssertionResult SameRotation(Quat a, Quat b, float degrees = 0.05f) {
  float angle = Angle(a, b);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << angle << " degrees apart";
}

}  // namespace gobble::tween_test
