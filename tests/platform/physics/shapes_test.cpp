/*
 * Checks the shape math without a physics world: overlap between pairs of shapes, scaling and
 * bounds, the entry point of a ray, and the layer bit mask. Small builders turn sizes and angles
 * into the WorldShape values that the tables feed to Overlap and RayHit. The tables sit just on
 * either side of a limit, so a small error in a formula flips a result. A seeded random test then
 * compares the box overlap with sampled points, for poses that no table would list.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/layer_mask.h"
#include "platform/physics/shapes.h"

namespace gobble {
namespace {

// Leaves the kind at the ShapeDesc default, which has to be a box for these tests to hold.
WorldShape Box(Vec3 c, Vec3 size, Vec3 euler = {}) {
  ShapeDesc d;
  d.size = size;
  return MakeShape(d, c, Quat::Euler(euler), Vec3::One());
}
WorldShape Ball(Vec3 c, float r) {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = r;
  return MakeShape(d, c, Quat::Identity(), Vec3::One());
}
// The height h is measured from tip to tip, caps included: with r 0.5 and h 4 the inner segment
// reaches 1.5 either way from the centre. The axis is 0, 1 or 2 for x, y or z.
WorldShape Capsule(Vec3 c, float r, float h, int axis, Vec3 euler = {}) {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = r;
  d.height = h;
  d.axis = axis;
  return MakeShape(d, c, Quat::Euler(euler), Vec3::One());
}

TEST(ColliderShapes, OverlapTable) {
  struct Case {
    const char* what;
    WorldShape a, b;
    bool overlap;
  };
  // This is 1 / sqrt(2). An offset of k * d on both x and z lies exactly k away from the corner,
  // along the diagonal.
  const float d = 0.70710678f;
  // Touching counts as overlap. A unit box turned by 45 degrees reaches 0.707 instead of 0.5, so
  // the pair meets up to 0.5 + 0.707 = 1.207: 1.2 overlaps and 1.25 does not. The corner balls sit
  // 0.4 away, between the radii 0.39 and 0.41. Crossing capsules of radius 0.3 meet below 0.6, and
  // a capsule of radius 0.5 lying over a face at height 1 meets it below 1.5.
  const Case cases[] = {
      {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.01f, 0, 0}, {1, 1, 1}), false},
      {"boxes touching", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
      {"turned box corner reaches in", Box({0, 0, 0}, {1, 1, 1}), Box({1.2f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
      {"turned box corner falls short", Box({0, 0, 0}, {1, 1, 1}), Box({1.25f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
      // Two planks crossing as an X in plan view but at different heights: only edge axes separate.
      {"edge-edge separation", Box({0, 0, 0}, {4, 0.2f, 0.2f}, {0, 0, 10}), Box({0, 0.7f, 0}, {0.2f, 0.2f, 4}, {10, 0, 0}), false},
      {"edge-edge contact", Box({0, 0, 0}, {4, 0.2f, 0.2f}, {0, 0, 10}), Box({0, 0.2f, 0}, {0.2f, 0.2f, 4}, {10, 0, 0}), true},
      {"thin diagonal plank misses a box its bounds cover", Box({0, 0, 0}, {0.2f, 0.2f, 0.2f}),
       Box({1.5f, 0, 1.5f}, {4, 1, 0.2f}, {0, 45, 0}), false},
      {"ball near a box corner, outside", Box({0, 0, 0}, {1, 1, 1}), Ball({0.5f + 0.4f * d, 0, 0.5f + 0.4f * d}, 0.39f), false},
      {"ball near a box corner, inside", Box({0, 0, 0}, {1, 1, 1}), Ball({0.5f + 0.4f * d, 0, 0.5f + 0.4f * d}, 0.41f), true},
      {"balls", Ball({0, 0, 0}, 1), Ball({0, 1.99f, 0}, 1), true},
      {"balls apart", Ball({0, 0, 0}, 1), Ball({0, 2.01f, 0}, 1), false},
      {"capsule side and ball", Capsule({0, 0, 0}, 0.5f, 4, 1), Ball({1.4f, 1.4f, 0}, 0.95f), true},
      {"capsule cap and ball", Capsule({0, 0, 0}, 0.5f, 4, 1), Ball({0, 3.05f, 0}, 1), false},
      {"capsules crossing", Capsule({0, 0, 0}, 0.3f, 4, 0), Capsule({0, 0.59f, 0}, 0.3f, 4, 2), true},
      {"capsules crossing apart", Capsule({0, 0, 0}, 0.3f, 4, 0), Capsule({0, 0.61f, 0}, 0.3f, 4, 2), false},
      {"capsule along a box face", Box({0, 0, 0}, {2, 2, 2}), Capsule({0, 1.45f, 0}, 0.5f, 6, 0), true},
      {"capsule above a box face", Box({0, 0, 0}, {2, 2, 2}), Capsule({0, 1.55f, 0}, 0.5f, 6, 0), false},
      // The capsule's segment passes the box's edge diagonally: closest point mid-segment.
      {"slanted capsule past an edge, touching", Box({0, 0, 0}, {2, 2, 2}), Capsule({1 + 0.45f * d, 0, 1 + 0.45f * d}, 0.5f, 6, 1, {0, 45, 0}), true},
      {"slanted capsule past an edge, clear", Box({0, 0, 0}, {2, 2, 2}), Capsule({1 + 0.55f * d, 0, 1 + 0.55f * d}, 0.5f, 6, 1, {0, 45, 0}), false},
      {"capsule inside a box", Box({0, 0, 0}, {5, 5, 5}), Capsule({0, 0, 0}, 0.5f, 2, 1), true},
  };
  for (const Case& c : cases) {
    // Both orders are tried because the answer must not depend on which shape comes first, even
    // when their kinds differ.
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.what;
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

TEST(ColliderShapes, BoxTestAgreesWithPointSamplesUnderRandomPoses) {
  // Where a sample point of one box lies inside the other they must overlap; where the
  // separating-axis test finds a gap no sample may be inside.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int overlaps = 0, proven = 0;
  for (int i = 0; i < 2000; ++i) {
    WorldShape a = Box({0, 0, 0}, {1 + u(rng), 1 + u(rng), 1 + u(rng)}, {180 * u(rng), 180 * u(rng), 180 * u(rng)});
    // The centre stays within 1.5 of a on each axis and sizes run from 0 to 2, which yields plenty
    // of both overlapping and separate pairs.
    WorldShape b = Box({1.5f * u(rng), 1.5f * u(rng), 1.5f * u(rng)}, {1 + u(rng), 1 + u(rng), 1 + u(rng)},
                       {180 * u(rng), 180 * u(rng), 180 * u(rng)});
    bool sat = Overlap(a, b);
    overlaps += sat;
    bool inside = false;
    for (int k = 0; k < 400 && !inside; ++k) {
      // Factors between -1 and 1 on the half sizes along b's own axes keep the point within b, so
      // finding it in a as well proves an overlap.
      Vec3 p = b.center + b.axis[0] * (b.half.x * u(rng)) + b.axis[1] * (b.half.y * u(rng)) + b.axis[2] * (b.half.z * u(rng));
      inside = a.Contains(p);
    }
    proven += inside;
    // The check runs one way only. When no sample lands inside, nothing is proven, since a thin
    // overlap can slip between 400 points.
    if (inside) {
      EXPECT_TRUE(sat) << i;
    }
  }
  // These two floors keep the test from passing emptily: enough pairs must be proven to overlap,
  // and enough must be reported as separate.
  EXPECT_GT(proven, 300);
  EXPECT_GT(2000 - overlaps, 300);
}

TEST(ColliderShapes, ScaleAndBounds) {
  ShapeDesc box;
  box.size = {2, 1, 1};
  // Scale acts on the box's own axes before the turn: 2 * 1, 1 * 3 and 1 * 2 halve to 1, 1.5 and
  // 1.
  WorldShape s = MakeShape(box, {1, 2, 3}, Quat::Euler(0, 90, 0), {1, 3, -2});
  EXPECT_TRUE(ApproxEqual(s.half, {1, 1.5f, 1}));  // negative scale mirrors, the volume stays
  Aabb b = s.Bounds();
  EXPECT_NEAR(b.max.x - b.min.x, 2, 1e-5f);  // turned a quarter: its depth runs along x
  EXPECT_NEAR(b.max.z - b.min.z, 2, 1e-5f);
  ShapeDesc ball;
  ball.kind = ShapeKind::Sphere;
  ball.radius = 0.5f;
  // A ball stays round under uneven scale and takes the largest factor: 0.5 * 0.6 = 0.3.
  EXPECT_FLOAT_EQ(MakeShape(ball, {}, Quat::Identity(), {0.2f, 0.6f, 0.4f}).radius, 0.3f);
  ShapeDesc cap;
  cap.kind = ShapeKind::Capsule;
  cap.radius = 0.5f;
  cap.height = 1;
  cap.axis = 2;
  // The radius takes the larger scale across the axis, 0.5 * 3 = 1.5, while the height along z
  // stays 1. Half of that minus the radius would be -1, so the segment is held at 0.
  WorldShape c = MakeShape(cap, {}, Quat::Identity(), {1, 3, 1});
  EXPECT_FLOAT_EQ(c.radius, 1.5f);
  EXPECT_FLOAT_EQ(c.segmentHalf, 0);  // a capsule shorter than its width is a ball
}

TEST(ColliderShapes, RayEntryTable) {
  struct Case {
    const char* what;
    WorldShape s;
    Vec3 origin, dir;
    bool hit;
    float distance;
    Vec3 normal;
  };
  const float d = 0.70710678f;
  // A ray that starts inside reports no hit, while one that merely grazes a ball does. For the
  // turned box the nearest edge is at 5 - 2d; at x 0.1 the face has receded by another 0.1. The
  // upright capsule of height 4 has its tips at 2 and -2, so a ray from 10 units out travels 8.
  const Case cases[] = {
      {"box face", Box({0, 0, 5}, {2, 2, 2}), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
      // An eighth turn puts an edge towards the ray, sqrt(2) in front of the centre.
      {"turned box face", Box({0, 0, 5}, {2, 2, 2}, {0, 45, 0}), {0.1f, 0, 0}, {0, 0, 1}, true, 5 - 2 * d + 0.1f, {d, 0, -d}},
      {"box from inside", Box({0, 0, 0}, {2, 2, 2}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"box behind", Box({0, 0, -5}, {2, 2, 2}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"box parallel outside", Box({0, 3, 5}, {2, 2, 2}), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"ball", Ball({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
      {"ball grazed", Ball({0, 1, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 5, {0, -1, 0}},
      {"ball from inside", Ball({0, 0, 0}, 1), {0, 0, 0}, {1, 0, 0}, false, 0, {}},
      {"capsule side", Capsule({0, 0, 5}, 0.5f, 4, 1), {0, 1, 0}, {0, 0, 1}, true, 4.5f, {0, 0, -1}},
      {"capsule cap", Capsule({0, 0, 5}, 0.5f, 4, 1), {0, 10, 5}, {0, -1, 0}, true, 8, {0, 1, 0}},
      {"capsule along its axis from below", Capsule({0, 0, 0}, 0.5f, 4, 1), {0, -10, 0}, {0, 1, 0}, true, 8, {0, -1, 0}},
      {"capsule missed", Capsule({0, 0, 5}, 0.5f, 4, 1), {0.6f, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"capsule from inside", Capsule({0, 0, 0}, 0.5f, 4, 1), {0, 1, 0}, {0, 0, 1}, false, 0, {}},
  };
  for (const Case& c : cases) {
    float t = -1;
    Vec3 n;
    ASSERT_EQ(RayHit(c.s, c.origin, c.dir, 100, t, n), c.hit) << c.what;
    // The distance and normal in the rows that miss are fillers and are not compared.
    if (!c.hit) continue;
    EXPECT_NEAR(t, c.distance, 1e-4f) << c.what;
    EXPECT_NEAR((n - c.normal).Length(), 0, 1e-4f) << c.what;
    // Repeats the ray with a limit just short of the entry point. It comes last because it passes
    // the same t and n again.
    EXPECT_FALSE(RayHit(c.s, c.origin, c.dir, c.distance - 1e-3f, t, n)) << c.what << " within a shorter limit";
  }
}

TEST(LayerMaskTest, BitsOfLayersAndWholeMaskEdits) {
  constexpr LayerMask m = LayerMask::GetMask(3, 5);
  static_assert(m.value() == ((1u << 3) | (1u << 5)));
  static_assert(LayerMask::FromLayers({3, 5}) == m);
  EXPECT_TRUE(m.Contains(3));
  EXPECT_TRUE(m.Contains(5));
  EXPECT_FALSE(m.Contains(4));
  // Asking about a layer outside 0 to 31 simply answers false, whereas building a mask from one
  // throws, as the last two checks show.
  EXPECT_FALSE(m.Contains(-1));
  EXPECT_FALSE(m.Contains(32));
  LayerMask cam = LayerMask::Everything();
  cam.Remove(m);
  EXPECT_FALSE(cam.Contains(3));
  EXPECT_TRUE(cam.Contains(4));
  EXPECT_FALSE(cam.Intersects(m));
  cam.Add(LayerMask::FromLayer(3));
  EXPECT_TRUE(cam.Contains(3));
  // Layer 3 is back but 5 is still missing, so the mask holds only part of m. Adding m then
  // completes it to Everything.
  EXPECT_FALSE(cam.ContainsAll(m));
  EXPECT_EQ(cam.With(m), LayerMask::Everything());
  EXPECT_EQ(LayerMask::Everything().Without(m), ~m);
  // Layer 31 is the top bit, which goes wrong if the shift is done on a signed int.
  EXPECT_EQ((m | LayerMask::FromLayer(31)).value(), m.value() | 0x80000000u);
  EXPECT_EQ((m & LayerMask::FromLayer(5)), LayerMask::FromLayer(5));
  EXPECT_TRUE(LayerMask::Nothing().IsEmpty());
  EXPECT_THROW(LayerMask::GetMask(32), std::out_of_range);
  EXPECT_THROW(LayerMask::FromLayers({1, -1}), std::out_of_range);
}

}  // namespace
}  // namespace gobble
