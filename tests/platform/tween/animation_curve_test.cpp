// Keyed curves: Hermite segments with the authored slopes, and the wrap modes either side.
#include <gtest/gtest.h>

#include <limits>

#include "platform/tween/animation_curve.h"

namespace gobble {
namespace {

TEST(AnimationCurveTest, HermiteSegmentUsesBothTangents) {
  // Slope 2 leaving the first key, slope -1 arriving at the second, over two seconds.
  AnimationCurve c{{0, 0, 0, 2}, {2, 1, -1, 0}};
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.8125f);  // h10*dt*m0 + h01 + h11*dt*m1 at s = 1/4
  EXPECT_FLOAT_EQ(c.Evaluate(1), 1.25f);
  EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
  const float eps = 1e-3f;
  EXPECT_NEAR((c.Evaluate(eps) - c.Evaluate(0)) / eps, 2.0f, 1e-2f);
  EXPECT_NEAR((c.Evaluate(2) - c.Evaluate(2 - eps)) / eps, -1.0f, 1e-2f);
}

TEST(AnimationCurveTest, SegmentsJoinAtInnerKeys) {
  AnimationCurve c{{0, 0, 0, 0}, {1, 4, 3, 3}, {3, 2, 0, 0}};
  const float eps = 1e-3f;
  EXPECT_FLOAT_EQ(c.Evaluate(1), 4);
  EXPECT_NEAR((c.Evaluate(1) - c.Evaluate(1 - eps)) / eps, 3.0f, 2e-2f);  // inTangent
  EXPECT_NEAR((c.Evaluate(1 + eps) - c.Evaluate(1)) / eps, 3.0f, 2e-2f);  // outTangent
}

TEST(AnimationCurveTest, LinearHelperIsExactlyALine) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 10);
  for (float t : {0.1f, 0.3f, 0.5f, 0.9f}) EXPECT_NEAR(c.Evaluate(t), 10 * t, 1e-5f);
  AnimationCurve flat = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
  EXPECT_LT(flat.Evaluate(0.1f), 0.1f);  // slow start
}

TEST(AnimationCurveTest, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve c{{0, 5, 0, inf}, {1, 9, 0, 0}};
  EXPECT_FLOAT_EQ(c.Evaluate(0.7f), 5);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 9);
}

struct WrapCase {
  CurveWrap pre, post;
  float time, expected;
};

TEST(AnimationCurveTest, WrapModesBeforeAndAfterTheKeys) {
  // The keyed span is 1..3 (values 10..30), so an offset first key is part of what is tested.
  const WrapCase cases[] = {
      {CurveWrap::Clamp, CurveWrap::Clamp, 4.0f, 30},    {CurveWrap::Clamp, CurveWrap::Clamp, 0.0f, 10},
      {CurveWrap::Clamp, CurveWrap::Loop, 4.0f, 20},     {CurveWrap::Clamp, CurveWrap::Loop, 6.5f, 25},
      {CurveWrap::Loop, CurveWrap::Clamp, 0.0f, 20},     {CurveWrap::Loop, CurveWrap::Clamp, -2.5f, 15},
      {CurveWrap::Clamp, CurveWrap::PingPong, 3.5f, 25}, {CurveWrap::Clamp, CurveWrap::PingPong, 4.0f, 20},
      {CurveWrap::Clamp, CurveWrap::PingPong, 5.5f, 15}, {CurveWrap::PingPong, CurveWrap::Clamp, 0.5f, 15},
      {CurveWrap::PingPong, CurveWrap::Clamp, -1.5f, 25},
  };
  for (const WrapCase& w : cases) {
    AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 30);
    c.preWrapMode = w.pre;
    c.postWrapMode = w.post;
    EXPECT_NEAR(c.Evaluate(w.time), w.expected, 1e-4f) << "t=" << w.time << " pre=" << int(w.pre) << " post=" << int(w.post);
  }
}

TEST(AnimationCurveTest, KeysStaySortedAndReplaceAtTheSameTime) {
  AnimationCurve c;
  EXPECT_FLOAT_EQ(c.Evaluate(3), 0);          // no keys
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(0.3f), 0.3f);  // as an ease: linear rather than frozen
  c.AddKey(2, 20);
  EXPECT_FLOAT_EQ(c.Evaluate(-5), 20);  // one key: its value everywhere
  c.AddKey(0, 0);
  EXPECT_EQ(c.AddKey(1, 7), 1);
  EXPECT_EQ(c.AddKey(1, 10), 1);  // replaces
  ASSERT_EQ(c.length(), 3);
  EXPECT_FLOAT_EQ(c[0].time, 0);
  EXPECT_FLOAT_EQ(c[1].value, 10);
  EXPECT_FLOAT_EQ(c[2].time, 2);
  c.RemoveKey(1);
  EXPECT_EQ(c.length(), 2);
  AnimationCurve unsorted{{2, 1, 0, 0}, {0, 0, 0, 0}};
  EXPECT_FLOAT_EQ(unsorted[0].time, 0);
}

TEST(AnimationCurveTest, NormalizedTimeSpansUpToTheLastKey) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 1);
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(1.0f), 1.0f);
  AnimationCurve copy;
  copy.AddKey(5, 5);
  copy.AssignFrom(c);
  EXPECT_TRUE(copy == c);
}

}  // namespace
}  // namespace gobble
