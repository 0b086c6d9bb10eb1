/*
 * Checks curves through knots, first as plain splines in their own coordinates and then as a
 * component placed in a world. The central rule is that t is a fraction of the arc length, so
 * equal steps in t cover equal distances, unlike the raw parameter of a segment. The tests compare
 * sampled points with lengths known from geometry, and they read the length after each kind of
 * knot edit to see that cached measurements follow. The component tests repeat the length and
 * spacing checks under moved, turned and scaled transforms, where distance is measured in world
 * space.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/world.h"
#include "platform/spline/spline_container.h"

namespace gobble {
namespace {

// Uneven knots with sharp and gentle bends.
Spline Winding() { return Spline::Through({{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {8, 2, 6}, {9, 0, 20}}); }

// Largest relative deviation of the step lengths from their mean.
float StepSpread(const std::vector<Vec3>& points) {
  // Needs at least two different points, since the mean is a divisor. Steps of 1, 1 and 4 have a
  // mean of 2, and the last one strays by 2, so the result is 1; perfectly even steps give 0.
  std::vector<float> steps;
  for (size_t i = 1; i < points.size(); ++i) steps.push_back(Distance(points[i], points[i - 1]));
  float mean = 0;
  for (float s : steps) mean += s;
  mean /= static_cast<float>(steps.size());
  float worst = 0;
  for (float s : steps) worst = std::max(worst, std::fabs(s - mean) / mean);
  return worst;
}

TEST(Spline, EqualStepsInTAreEqualDistancesAlongACurvedPath) {
  Spline s = Winding();
  const int n = 2000;
  std::vector<Vec3> byFraction, byParameter;
  for (int i = 0; i <= n; ++i) {
    byFraction.push_back(s.EvaluatePosition(static_cast<float>(i) / n));
    float x = static_cast<float>(i) / n * static_cast<float>(s.SegmentCount());
    // The whole part of x picks the segment and the rest is the position inside it. With the 4
    // segments of Winding, i = 750 gives x = 1.5, the middle of segment 1. At i = n, x is 4, one
    // past the last segment, so the index is held at 3 and the local parameter becomes 1.
    size_t seg = std::min(static_cast<size_t>(x), s.SegmentCount() - 1);
    byParameter.push_back(s.SegmentPoint(seg, x - static_cast<float>(seg)));
  }
  EXPECT_LT(StepSpread(byFraction), 2e-3f);
  // The same path walked by its raw parameter is far from uniform, so the check has teeth.
  EXPECT_GT(StepSpread(byParameter), 0.5f);
  // The summed steps come to the length, and the ends are the end knots.
  float walked = 0;
  for (int i = 1; i <= n; ++i) walked += Distance(byFraction[i], byFraction[i - 1]);
  // Straight chords are a little shorter than the curve they cut, so the sum is compared within a
  // thousandth of the length.
  EXPECT_NEAR(walked, s.Length(), 1e-3f * s.Length());
  EXPECT_TRUE(ApproxEqual(byFraction.front(), {0, 0, 0}));
  EXPECT_LT(Distance(byFraction.back(), {9, 0, 20}), 1e-4f);
}

TEST(Spline, AutoKnotsPassThroughEveryKnotWithoutKinks) {
  Spline s = Winding();
  // Segment i runs from knot i to knot i + 1, so its parameters 0 and 1 have to land on those two
  // knots.
  for (size_t i = 0; i + 1 < s.KnotCount(); ++i) {
    EXPECT_TRUE(ApproxEqual(s.SegmentPoint(i, 0), s.Knot(i).position)) << i;
    EXPECT_LT(Distance(s.SegmentPoint(i, 1), s.Knot(i + 1).position), 1e-5f) << i;
  }
  // Smooth at inner knots: the direction leaving equals the direction arriving.
  for (size_t i = 1; i + 1 < s.KnotCount(); ++i) {
    // Only directions are compared. The knots are unevenly spaced, so the derivatives on the two
    // sides may differ in size without a visible kink.
    Vec3 in = s.SegmentDerivative(i - 1, 1).Normalized(), out = s.SegmentDerivative(i, 0).Normalized();
    EXPECT_GT(Dot(in, out), 0.9999f) << i;
  }
}

TEST(Spline, LengthsOfKnownPaths) {
  // Two knots give a straight line, here the 3-4-5 triangle's long side. The next path has uneven
  // gaps of 2 and 8 on one line, and its length of 10 shows that the automatic handles do not make
  // it double back.
  EXPECT_NEAR(Spline::Through({{0, 0, 0}, {3, 4, 0}}).Length(), 5, 1e-5f);
  EXPECT_NEAR(Spline::Through({{0, 0, 0}, {0, 0, 2}, {0, 0, 10}}).Length(), 10, 1e-4f);
  // A quarter circle of radius 10 from Bezier handles of the usual 0.5523 ratio (that curve
  // strays from the circle by under 0.03%).
  const float k = 0.5522847f * 10;
  // Handles are offsets from their knot, the incoming one first. The inner control points are
  // therefore (10, 0, k) and (k, 0, 10), and the expected length is a quarter of the
  // circumference, 5 pi or about 15.708.
  Spline arc({SplineKnot({10, 0, 0}, {}, {0, 0, k}), SplineKnot({0, 0, 10}, {k, 0, 0}, {})});
  EXPECT_NEAR(arc.Length(), kPi * 5, 5e-3f);
  EXPECT_NEAR(arc.EvaluatePosition(0.5f).Length(), 10, 3e-3f);  // halfway along is the 45 degree point
  EXPECT_NEAR(arc.EvaluatePosition(0.5f).x, arc.EvaluatePosition(0.5f).z, 1e-3f);
}

TEST(Spline, ClosedPathsReturnToTheirStart) {
  std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  // Closing adds a segment from the last knot to the first, giving 4 instead of 3. That side spans
  // 10 units, but the length check asks for a gain of only 9, because closing also changes the
  // handles at the end knots and so the shape of the other sides.
  Spline open = Spline::Through(square), closed = Spline::Through(square, true);
  EXPECT_EQ(open.SegmentCount(), 3u);
  EXPECT_EQ(closed.SegmentCount(), 4u);
  EXPECT_GT(closed.Length(), open.Length() + 9);
  EXPECT_TRUE(ApproxEqual(closed.EvaluatePosition(0), {0, 0, 0}));
  EXPECT_LT(Distance(closed.EvaluatePosition(1), {0, 0, 0}), 1e-4f);
  // The path enters the first knot from (0, 0, 10), heading along -z, and leaves it toward (10, 0,
  // 0), along +x. A smooth seam has one tangent halfway between the two, which is the (1, 0, -1)
  // direction tested next.
  EXPECT_GT(Dot(closed.EvaluateTangent(0), closed.EvaluateTangent(1)), 0.9999f);
  // The seam is smooth, unlike an open path's corner there.
  EXPECT_GT(Dot(closed.EvaluateTangent(0), (Vec3{1, 0, -1}).Normalized()), 0.99f);
}

// Length is read after each edit, so a table left over from the previous shape would show up at
// once. The midpoint check covers lookups by distance as well as the total.
TEST(Spline, KnotEditsRebuildTheTable) {
  Spline s = Spline::Through({{0, 0, 0}, {0, 0, 10}});
  EXPECT_NEAR(s.Length(), 10, 1e-5f);
  s.AddKnot(Vec3{0, 0, 20});
  EXPECT_NEAR(s.Length(), 20, 1e-4f);
  s.SetKnot(2, Vec3{0, 0, 30});
  EXPECT_NEAR(s.Length(), 30, 1e-4f);
  EXPECT_NEAR(s.EvaluatePosition(0.5f).z, 15, 1e-3f);
  s.RemoveKnot(1);
  EXPECT_NEAR(s.Length(), 30, 1e-4f);
  // The detour through (5, 0, 15) makes two legs of at least 15.8 each, so the length passes 31.
  // Closing then adds a way back of at least 30, which takes it over 60.
  s.InsertKnot(1, Vec3{5, 0, 15});
  EXPECT_GT(s.Length(), 30.5f);
  s.SetClosed(true);
  EXPECT_GT(s.Length(), 60);
  s.Clear();
  EXPECT_EQ(s.Length(), 0);
  EXPECT_THROW(s.RemoveKnot(0), std::out_of_range);
}

// Covers the places where a direction cannot be taken straight from the derivative or the up
// vector. With fewer than two distinct points the frame falls back to world forward and up, and
// with zero handles the derivative vanishes at the ends but the tangent still points along the
// path.
TEST(Spline, TangentAndUpFallbacks) {
  struct Case {
    const char* what;
    Spline spline;
    float t;
    Vec3 position, tangent, up;
  };
  const Vec3 fwd = Vec3::Forward(), upw = Vec3::Up();
  SplineKnot rolled({0, 0, 0});
  // The knot ups are deliberately not unit length, while results are: (1, 1, 0) comes back as (h,
  // h, 0). Halfway to (-1, 1, 0) the sideways parts cancel and plain up remains.
  rolled.up = {1, 1, 0};
  SplineKnot rolledEnd({0, 0, 10});
  rolledEnd.up = {-1, 1, 0};
  const float h = 0.70710678f;
  // On the slope the tangent is (0, h, h). Taking its share out of world up leaves (0, 0.5, -0.5),
  // which normalizes to (0, h, -h). On the vertical path nothing is left after that step, so
  // forward serves as up.
  const Case cases[] = {
      {"no knots", Spline(), 0.5f, {0, 0, 0}, fwd, upw},
      {"one knot", Spline::Through({{1, 2, 3}}), 0.5f, {1, 2, 3}, fwd, upw},
      {"two knots in one place", Spline::Through({{1, 2, 3}, {1, 2, 3}}), 0.3f, {1, 2, 3}, fwd, upw},
      {"zero handles stall at the ends", Spline({SplineKnot({0, 0, 0}, {}, {}), SplineKnot({4, 0, 0}, {}, {})}), 0, {0, 0, 0},
       {1, 0, 0}, upw},
      {"zero handles, far end", Spline({SplineKnot({0, 0, 0}, {}, {}), SplineKnot({4, 0, 0}, {}, {})}), 1, {4, 0, 0},
       {1, 0, 0}, upw},
      {"straight up: up falls back to forward", Spline::Through({{0, 0, 0}, {0, 10, 0}}), 0.5f, {0, 5, 0}, upw, fwd},
      {"a sloped path keeps up at a right angle", Spline::Through({{0, 0, 0}, {0, 10, 10}}), 0.5f, {0, 5, 5},
       {0, h, h}, {0, h, -h}},
      {"knot ups bank the path", Spline({rolled, rolledEnd}), 0, {0, 0, 0}, fwd, {h, h, 0}},
      {"and blend between knots", Spline({rolled, rolledEnd}), 0.5f, {0, 0, 5}, fwd, upw},
  };
  for (const Case& c : cases) {
    Vec3 p, t, u;
    c.spline.Evaluate(c.t, p, t, u);
    EXPECT_LT(Distance(p, c.position), 1e-4f) << c.what;
    EXPECT_LT(Distance(t, c.tangent), 1e-3f) << c.what;
    EXPECT_LT(Distance(u, c.up), 1e-3f) << c.what;
  }
}

TEST(Spline, DirectionsAreUnitAndUpIsSquareToTheTangent) {
  Spline s = Winding();
  for (int i = 0; i <= 100; ++i) {
    Vec3 p, t, u;
    s.Evaluate(static_cast<float>(i) / 100, p, t, u);
    EXPECT_NEAR(t.Length(), 1, 1e-5f);
    EXPECT_NEAR(u.Length(), 1, 1e-5f);
    EXPECT_NEAR(Dot(t, u), 0, 1e-5f);
    // The tangent points where the path goes.
    Vec3 ahead = s.EvaluatePosition(std::min(1.0f, static_cast<float>(i) / 100 + 1e-3f));
    // At the last sample the point ahead is clamped to the end and equals p, so there is no
    // direction to compare.
    if (i < 100) {
      EXPECT_GT(Dot(t, (ahead - p).Normalized()), 0.99f) << i;
    }
  }
  // Values of t outside 0..1 are clamped to the ends, with exact equality.
  EXPECT_EQ(s.EvaluatePosition(-1), s.EvaluatePosition(0));
  EXPECT_EQ(s.EvaluatePosition(2), s.EvaluatePosition(1));
}

// Places the curve under a parent, so a test can change its world placement through either
// transform. The members are initialized in the order they are declared and each uses the ones
// above it, so that order has to stay.
class SplineContainerTest : public ::testing::Test {
 protected:
  World world;
  GameObject* holder = world.CreateGameObject("Holder");
  GameObject* go = world.CreateGameObject("Curve", &holder->transform());
  SplineContainer* curve = go->AddComponent<SplineContainer>(Winding());
};

TEST_F(SplineContainerTest, LengthFollowsTheWorldPlacement) {
  const float local = curve->spline().Length();
  struct Case {
    const char* what;
    Vec3 holderScale, ownScale, ownEuler;
    float factor;
  };
  const Case cases[] = {
      {"unplaced", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 1},
      {"turned and moved", {1, 1, 1}, {1, 1, 1}, {10, 70, 30}, 1},
      {"scaled evenly", {1, 1, 1}, {2, 2, 2}, {0, 30, 0}, 2},
      {"scaled through the parent", {3, 3, 3}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    // Each case sets both scales, the rotation and the position again, so nothing carries over
    // from the case before. Only scale may change the length, and the two scales multiply: 3 times
    // 0.5 gives the factor 1.5.
    holder->transform().SetLocalScale(c.holderScale);
    go->transform().SetLocalScale(c.ownScale);
    go->transform().SetLocalEulerAngles(c.ownEuler);
    go->transform().SetLocalPosition({5, -3, 100});
    EXPECT_NEAR(curve->Length(), local * c.factor, 1e-3f * local) << c.what;
  }
}

TEST_F(SplineContainerTest, UnevenScaleStretchesOnlyItsAxisAndKeepsWorldStepsUniform) {
  // The same scale of 3 along z turns a path of 10 along z into 30 and leaves one along x at 10.
  // The transform does not change between the two, so the second length also shows that replacing
  // the knots refreshes the world measurement.
  curve->spline().SetKnots({Vec3{0, 0, 0}, Vec3{0, 0, 10}});
  go->transform().SetLocalScale({1, 1, 3});
  EXPECT_NEAR(curve->Length(), 30, 1e-3f);
  curve->spline().SetKnots({Vec3{0, 0, 0}, Vec3{10, 0, 0}});
  EXPECT_NEAR(curve->Length(), 10, 1e-4f);
  // A gentle S under a stretch along z: world fractions differ from local ones here.
  curve->spline().SetKnots({Vec3{0, 0, 0}, Vec3{6, 0, 3}, Vec3{0, 1, 8}, Vec3{4, 0, 10}});
  holder->transform().SetLocalEulerAngles({0, 40, 0});
  go->transform().SetLocalScale({1, 1, 4});
  std::vector<Vec3> worldPoints;
  // Here t is a fraction of the world length. Equal local steps would grow wherever the path runs
  // along the stretched axis, and the spread check would fail.
  for (int i = 0; i <= 300; ++i) worldPoints.push_back(curve->EvaluateWorldPosition(static_cast<float>(i) / 300));
  EXPECT_LT(StepSpread(worldPoints), 2e-3f);
  float walked = 0;
  for (size_t i = 1; i < worldPoints.size(); ++i) walked += Distance(worldPoints[i], worldPoints[i - 1]);
  EXPECT_NEAR(walked, curve->Length(), 2e-3f * walked);
  EXPECT_GT(curve->Length(), 1.5f * curve->spline().Length());
}

TEST_F(SplineContainerTest, ResultsStayInTheContainersOwnCoordinates) {
  Vec3 p0, t0, u0;
  curve->Evaluate(0.3f, p0, t0, u0);
  holder->transform().SetLocalPosition({50, 0, -20});
  go->transform().SetLocalEulerAngles({0, 90, 0});
  Vec3 p1, t1, u1;
  // Moving and turning keep distances, so 0.3 names the same point before and after, and the local
  // results must match. The world position is that local point passed through the transform.
  curve->Evaluate(0.3f, p1, t1, u1);
  EXPECT_TRUE(ApproxEqual(p0, p1));
  EXPECT_TRUE(ApproxEqual(t0, t1));
  EXPECT_TRUE(ApproxEqual(u0, u1));
  EXPECT_LT(Distance(curve->EvaluateWorldPosition(0.3f), go->transform().TransformPoint(p0)), 1e-4f);
  EXPECT_EQ(curve->FirstKnotPosition(), Vec3(0, 0, 0));
  curve->spline().SetKnot(0, Vec3{1, 2, 3});
  EXPECT_EQ(curve->FirstKnotPosition(), Vec3(1, 2, 3));
}

TEST_F(SplineContainerTest, ClonesCarryTheirOwnCopy) {
  GameObject* copy = world.Instantiate(*go);
  auto* other = copy->GetComponent<SplineContainer>();
  ASSERT_NE(other, nullptr);
  EXPECT_FLOAT_EQ(other->Length(), curve->Length());
  // The new knot lies 20 units beyond the old end at (9, 0, 20), so the copy grows by at least
  // about that much. The original must keep its 5 knots, which shows that the two share no spline.
  other->spline().AddKnot(Vec3{9, 0, 40});
  EXPECT_GT(other->Length(), curve->Length() + 19);
  EXPECT_EQ(curve->spline().KnotCount(), 5u);
}

}  // namespace
}  // namespace gobble
