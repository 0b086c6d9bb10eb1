// Every ease against values worked out by hand from its formula, and the structural rules
// the families obey (a swapped or mistyped formula breaks one of them).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace gobble {
namespace {

struct EaseCase {
  Ease ease;
  float atHalf;
};

// Value at 0.5. Back: c3/8 - c1/4 with c1 = 1.70158, c3 = c1 + 1. Elastic: 2^-5 times
// sin of a multiple of 2pi/3 that lands on +-0.5. Bounce: 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 1.0f - std::sqrt(0.5f)},    {Ease::OutSine, std::sqrt(0.5f)},     {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},                     {Ease::OutQuad, 0.75f},               {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},                   {Ease::OutCubic, 0.875f},             {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},                  {Ease::OutQuart, 0.9375f},            {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},                 {Ease::OutQuint, 0.96875f},           {Ease::InOutQuint, 0.5f},
    {Ease::InExpo, 0.03125f},                  {Ease::OutExpo, 0.96875f},            {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 1.0f - std::sqrt(0.75f)},   {Ease::OutCirc, std::sqrt(0.75f)},    {Ease::InOutCirc, 0.5f},
    {Ease::InBack, -0.0876975f},               {Ease::OutBack, 1.0876975f},          {Ease::InOutBack, 0.5f},
    {Ease::InElastic, -0.015625f},             {Ease::OutElastic, 1.015625f},        {Ease::InOutElastic, 0.5f},
    {Ease::InBounce, 0.234375f},               {Ease::OutBounce, 0.765625f},         {Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, TableAtStartMiddleAndEnd) {
  static_assert(sizeof(kCases) / sizeof(kCases[0]) == kEaseCount, "every ease has a row");
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, InIsOutMirroredAndInOutJoinsTheHalves) {
  // Families in table order: In, Out, InOut.
  for (int first = static_cast<int>(Ease::InSine); first < kEaseCount; first += 3) {
    Ease in = static_cast<Ease>(first), out = static_cast<Ease>(first + 1), inOut = static_cast<Ease>(first + 2);
    SCOPED_TRACE(EaseName(in));
    for (float t = 0.0f; t <= 1.0f; t += 1.0f / 32) {
      EXPECT_NEAR(EaseValue(in, t), 1.0f - EaseValue(out, 1.0f - t), 2e-5f) << "t=" << t;
      // Back in-out uses a larger overshoot (x1.525) and Elastic in-out its own period, on
      // purpose: only the other families split exactly.
      if (in == Ease::InBack || in == Ease::InElastic) continue;
      float expected = t < 0.5f ? EaseValue(in, 2 * t) / 2 : 0.5f + EaseValue(out, 2 * t - 1) / 2;
      EXPECT_NEAR(EaseValue(inOut, t), expected, 2e-5f) << "t=" << t;
    }
  }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheRange) {
  for (int e = 0; e < kEaseCount; ++e) {
    Ease ease = static_cast<Ease>(e);
    bool overshoots = ease >= Ease::InBack && ease <= Ease::InOutElastic;
    float lo = 0, hi = 1;
    for (float t = 0.0f; t <= 1.0f; t += 1.0f / 256) {
      lo = std::fmin(lo, EaseValue(ease, t));
      hi = std::fmax(hi, EaseValue(ease, t));
    }
    SCOPED_TRACE(EaseName(ease));
    EXPECT_EQ(overshoots, lo < -1e-4f || hi > 1 + 1e-4f);
  }
}

TEST(EaseTest, BackOvershootIsTheClassicTenPercent) {
  // The lowest point of InBack with c1 = 1.70158 is -0.1 (that is how the constant is chosen).
  float lowest = 0;
  for (float t = 0; t <= 1.0f; t += 1.0f / 4096) lowest = std::fmin(lowest, EaseValue(Ease::InBack, t));
  EXPECT_NEAR(lowest, -0.1f, 1e-3f);
}

TEST(EaseTest, DefaultEaseStaysInRange) {
  for (float t = 0; t <= 1.0f; t += 1.0f / 64) {
    EXPECT_GE(EaseValue(kDefaultEase, t), 0.0f);
    EXPECT_LE(EaseValue(kDefaultEase, t), 1.0f);
  }
}

}  // namespace
}  // namespace gobble
