// Tweens on transforms: moves, hops, rotations, scale and shake.
#include <gtest/gtest.h>

#include <vector>

#include "tween_test.h"

namespace gobble {
namespace {

using tween_test::kDt;
using tween_test::Near;
using tween_test::SameRotation;

// Checks where transform tweens put an object at chosen moments. A test makes objects in the
// fixture's world, starts tweens through the manager, advances by quarter-second frames and
// compares the transform with numbers worked out by hand. Linear easing is set where a part-way
// value is worked out, so that the fraction of the path equals elapsed time over duration. The
// shake tests build their own World from a seed instead, because their paths come from its random
// generator.
class TransformTweenTest : public tween_test::TweenFixture {
 protected:
  // The position is local, so with a parent the world position also depends on the parent's
  // transform. The world owns the object, and the reference is good only until that object is
  // destroyed.
  Transform& Make(const char* name, Vec3 local = {}, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(local);
    return go->transform();
  }
};

TEST_F(TransformTweenTest, MoveInWorldAndLocalSpace) {
  Transform& parent = Make("Parent", {10, 0, 0});
  // With this scale a local x of 1 lies at 10 + 2 * 1 = 12 in the world.
  parent.SetLocalScale({2, 2, 2});
  Transform& a = Make("A", {1, 0, 0}, &parent);
  Transform& b = Make("B", {1, 0, 0}, &parent);
  ASSERT_TRUE(Near(a.position(), {12, 0, 0}));
  tweens.Move(a, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
  tweens.MoveLocal(b, {3, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(2);
  // Two of four frames is half way: 12 to 0 gives 6 in the world, 1 to 3 gives 2 in the parent's
  // space.
  EXPECT_TRUE(Near(a.position(), {6, 0, 0}));
  EXPECT_TRUE(Near(b.localPosition(), {2, 0, 0}));
  Frames(2);
  EXPECT_TRUE(Near(a.position(), {0, 0, 0}));
  // The world end point goes back through the parent: (0 - 10) / 2 = -5.
  EXPECT_TRUE(Near(a.localPosition(), {-5, 0, 0}));
  EXPECT_TRUE(Near(b.localPosition(), {3, 0, 0}));
}

TEST_F(TransformTweenTest, MoveOneAxisLeavesTheOthersToOtherCode) {
  Transform& t = Make("Level", {1, 0, 5});
  Transform& parent = Make("Root", {0, 10, 0});
  Transform& child = Make("Child", {0, 0, 0}, &parent);
  tweens.MoveAxis(t, Axis::Y, 4.0f, 1.0f).SetEase(Ease::Linear);
  tweens.MoveAxis(child, Axis::X, 2.0f, 1.0f, TweenSpace::Local).SetEase(Ease::Linear);
  Frames(1);
  // y is read and written back unchanged. A tween that wrote whole positions would undo the 7 and
  // the 9 on its next step.
  t.SetPosition({7, t.position().y, 9});  // someone else moves x and z meanwhile
  Frames(1);
  EXPECT_TRUE(Near(t.position(), {7, 2, 9}));
  EXPECT_TRUE(Near(child.localPosition(), {1, 0, 0}));
  Frames(2);
  EXPECT_TRUE(Near(t.position(), {7, 4, 9}));
  EXPECT_TRUE(Near(child.position(), {2, 10, 0}));
}

TEST_F(TransformTweenTest, RelativeAxisMoveClimbsByTheHeight) {
  Transform& t = Make("Level", {0, 3, 0});
  // Relative makes 2 an offset from the starting 3, so the end is 5. The ease does not matter, as
  // only the end value is checked.
  tweens.MoveAxis(t, Axis::Y, 2.0f, 0.5f).SetRelative();
  Frames(2);
  EXPECT_FLOAT_EQ(t.position().y, 5);
}

TEST_F(TransformTweenTest, JumpMakesOneArcAboveTheStraightPath) {
  Transform& flat = Make("Flat");
  Transform& up = Make("Up");
  tweens.Jump(flat, {4, 0, 0}, 2.0f, 1.0f).SetEase(Ease::Linear);
  // Here the straight path climbs too: at half time it is at y 1 and the arc adds 1, which gives
  // the 2 expected below.
  tweens.Jump(up, {0, 2, 4}, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_TRUE(Near(flat.position(), {1, 1.5f, 0}));  // 4 * 0.25 * 0.75 * height
  Frames(1);
  EXPECT_TRUE(Near(flat.position(), {2, 2, 0}));  // the apex is `height` above the midpoint
  EXPECT_TRUE(Near(up.position(), {0, 2, 2}));
  Frames(2);
  EXPECT_TRUE(Near(flat.position(), {4, 0, 0}));
  EXPECT_TRUE(Near(up.position(), {0, 2, 4}));
}

TEST_F(TransformTweenTest, JumpWithKeptXAndInLocalSpace) {
  Transform& pickup = Make("Pickup");
  Transform& parent = Make("Rocket", {0, 10, 0});
  Transform& model = Make("Model", {2, 0, 0}, &parent);
  // The last argument leaves x to other code, so the 4 in the end point is not used for x.
  tweens.Jump(pickup, {4, 0, 4}, 1.0f, 1.0f, TweenSpace::World, true).SetEase(Ease::Linear);
  tweens.Jump(model, {0, 0, 0}, 1.0f, 1.0f, TweenSpace::Local).SetEase(Ease::Linear);
  Frames(1);
  pickup.SetPosition({9, pickup.position().y, pickup.position().z});
  Frames(1);
  EXPECT_TRUE(Near(pickup.position(), {9, 1, 2}));
  // Half way from 2 to 0 is x 1, and the apex adds the full height on the parent's y axis.
  EXPECT_TRUE(Near(model.localPosition(), {1, 1, 0}));
  Frames(2);
  EXPECT_TRUE(Near(pickup.position(), {9, 0, 4}));
  EXPECT_TRUE(Near(model.position(), {0, 10, 0}));
}

TEST_F(TransformTweenTest, JumpOnAPointArcsBelowForANegativeHeight) {
  Vec2 anchored{0, 0};
  tweens.Jump([&] { return anchored; }, [&](Vec2 p) { anchored = p; }, Vec2{4, 0}, -2.0f, 1.0f).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(anchored, (Vec2{2, -2}));
  Frames(2);
  EXPECT_EQ(anchored, (Vec2{4, 0}));
}

TEST_F(TransformTweenTest, RotateTakesTheShortestPath) {
  Transform& t = Make("Head");
  // A quaternion end holds an orientation, not a number of degrees, so the tween cannot tell 270
  // from -90.
  tweens.Rotate(t, Quat::Euler(0, 270, 0), 1.0f).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_TRUE(SameRotation(t.rotation(), Quat::Euler(0, -45, 0)));  // -90 the short way, half done
  Frames(2);
  EXPECT_TRUE(SameRotation(t.rotation(), Quat::Euler(0, 270, 0)));
}

TEST_F(TransformTweenTest, RotateToEulerInLocalAndWorldSpace) {
  Transform& parent = Make("Barrel");
  // The parent's quarter turn makes the two spaces differ, so a tween that mixed them up would be
  // off by 90 degrees.
  parent.SetLocalRotation(Quat::Euler(0, 90, 0));
  Transform& local = Make("Local", {}, &parent);
  Transform& world = Make("World", {}, &parent);
  tweens.RotateEuler(local, {30, 0, 0}, 0.5f, TweenSpace::Local);
  tweens.RotateEuler(world, {30, 0, 0}, 0.5f, TweenSpace::World);
  Frames(2);
  EXPECT_TRUE(SameRotation(local.localRotation(), Quat::Euler(30, 0, 0)));
  EXPECT_TRUE(SameRotation(world.rotation(), Quat::Euler(30, 0, 0)));
}

TEST_F(TransformTweenTest, RotateBeyond360SpinsThroughEveryAngle) {
  Transform& card = Make("Card");
  Transform& turned = Make("Turned");
  turned.SetLocalEulerAngles({0, 90, 0});
  tweens.RotateBeyond360(card, {0, 720, 0}, 1.0f).SetEase(Ease::Linear);  // the short way would not move at all
  // Relative adds a whole turn to the starting 90. Without it 360 would be the end angle itself.
  tweens.RotateBeyond360(turned, {0, 360, 0}, 1.0f, TweenSpace::Local).SetEase(Ease::Linear).SetRelative();
  // The card turns 720 / 4 = 180 degrees a frame, so 360 and 720 show as 0. The other adds 90 a
  // frame to its starting 90, so 360 shows as 0 and 450 as 90.
  const float cardYaw[] = {180, 0, 180, 0};
  const float turnedYaw[] = {180, 270, 0, 90};
  for (int f = 0; f < 4; ++f) {
    Frames(1);
    SCOPED_TRACE(f);
    EXPECT_TRUE(SameRotation(card.rotation(), Quat::Euler(0, cardYaw[f], 0)));
    EXPECT_TRUE(SameRotation(turned.localRotation(), Quat::Euler(0, turnedYaw[f], 0)));
  }
}

TEST_F(TransformTweenTest, RotateByAddsAboutWorldOrOwnAxes) {
  const Quat pitched = Quat::Euler(30, 0, 0);
  Transform& level = Make("Level");
  Transform& own = Make("Own");
  level.SetRotation(pitched);
  own.SetRotation(pitched);
  tweens.RotateBy(level, {0, 90, 0}, 1.0f).SetEase(Ease::Linear);
  tweens.RotateBy(own, {0, 90, 0}, 1.0f, TweenSpace::Local).SetEase(Ease::Linear);
  Frames(2);
  // A factor on the left turns about the world's axes, after the pitch. Half of 90 is 45.
  EXPECT_TRUE(SameRotation(level.rotation(), Quat::AngleAxis(45, Vec3::Up()) * pitched));
  Frames(2);
  EXPECT_TRUE(SameRotation(level.rotation(), Quat::AngleAxis(90, Vec3::Up()) * pitched));
  // A factor on the right turns about the object's own, already pitched, up axis.
  EXPECT_TRUE(SameRotation(own.rotation(), pitched * Quat::AngleAxis(90, Vec3::Up())));
  EXPECT_FALSE(SameRotation(level.rotation(), own.rotation()));
}

TEST_F(TransformTweenTest, RotateToIdentityAtASpeed) {
  Transform& plate = Make("Plate");
  plate.SetLocalRotation(Quat::AngleAxis(90, Vec3::Right()));
  // With SetSpeedBased the 45 is degrees per second, so 90 degrees take 2 seconds, or eight
  // frames.
  TweenHandle h = tweens.Rotate(plate, Quat::Identity(), 45.0f, TweenSpace::Local).SetSpeedBased().SetEase(Ease::Linear);
  Frames(1);
  EXPECT_FLOAT_EQ(h.Duration(), 2);
  Frames(3);
  EXPECT_NEAR(Angle(plate.localRotation(), Quat::Identity()), 45, 0.05f);
  Frames(4);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(SameRotation(plate.localRotation(), Quat::Identity()));
}

TEST_F(TransformTweenTest, ScaleUniformAndPerAxis) {
  Transform& a = Make("A");
  Transform& b = Make("B");
  tweens.Scale(a, 3.0f, 1.0f).SetEase(Ease::Linear);
  // The single number given to From fills the three axes and is written at once, before any frame.
  tweens.Scale(b, Vec3{0, 2, 1}, 1.0f).SetEase(Ease::Linear).From(0.0f);
  EXPECT_TRUE(Near(b.localScale(), {0, 0, 0}));
  Frames(2);
  EXPECT_TRUE(Near(a.localScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(b.localScale(), {0, 1, 0.5f}));
}

TEST_F(TransformTweenTest, KillAllOnAnObjectAndDestroyedTransforms) {
  Transform& head = Make("Head");
  Transform& item = Make("Item");
  int done = 0;
  tweens.Move(head, {5, 0, 0}, 1.0f);
  tweens.Scale(head, 2.0f, 1.0f);
  tweens.Move(item, {5, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  Frames(1);
  // SetTarget was not called: Move and Scale bind their tweens to the transform, and a query by
  // its object finds them.
  EXPECT_TRUE(tweens.IsTweening(&head.gameObject()));
  EXPECT_EQ(tweens.KillAll(&head.gameObject()), 2);
  Vec3 where = head.position();
  Frames(2);
  EXPECT_EQ(head.position(), where);

  world.Destroy(&item.gameObject());
  Frames(4);  // writing a destroyed transform would be caught by the sanitizer
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Shake

std::vector<Vec3> ShakeTrace(uint64_t seed, Vec3 strength, float randomness, int frames, float dt) {
  // A new world for each call makes the trace depend on the arguments alone, with no draws left
  // over from an earlier shake.
  World w(seed);
  GameObject* cam = w.CreateGameObject("Camera");
  // The camera starts at the origin, so its local position is the shake offset itself.
  w.tweens().Shake(cam->transform(), 1.25f, strength, 8, randomness).SetEase(Ease::Linear);
  std::vector<Vec3> trace;
  for (int i = 0; i < frames; ++i) {
    // The step comes before the reading, so entry i is the offset after (i + 1) * dt seconds.
    w.Step(dt);
    trace.push_back(cam->transform().localPosition());
  }
  return trace;
}

TEST(ShakeTest, EndsAtItsOriginAndStaysWithinTheStrength) {
  World w(7);
  GameObject* cam = w.CreateGameObject("Camera");
  cam->transform().SetLocalPosition({1, 2, 3});
  uint64_t drawsBefore = w.random().DrawCount();
  TweenHandle h = w.tweens().Shake(cam->transform(), 1.0f, Vec3{0.5f, 0.25f, 0}, 10, 90);
  float furthest = 0;
  // 59 steps of a sixtieth stop just short of the one-second end, so the shake is still running
  // for these checks.
  for (int i = 0; i < 59; ++i) {
    w.Step(1.0f / 60);
    Vec3 off = cam->transform().localPosition() - Vec3{1, 2, 3};
    EXPECT_LE(std::fabs(off.x), 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(off.y), 0.25f + 1e-5f);
    EXPECT_EQ(off.z, 0.0f);
    furthest = std::fmax(furthest, off.Length());
  }
  EXPECT_GT(w.random().DrawCount(), drawsBefore);  // drawn from the world's own generator
  // Without this a camera that did not move would pass the bounds above.
  EXPECT_GT(furthest, 0.05f);
  // The sixtieth step should reach the end; the two after it allow for rounding in the summed step
  // times.
  w.Step(1.0f / 60, 3);
  EXPECT_FALSE(h.IsActive());
  EXPECT_TRUE(Near(cam->transform().localPosition(), {1, 2, 3}, 1e-6f));
}

TEST(ShakeTest, SameSeedSameShakeOtherSeedOtherShake) {
  // Twelve steps of 0.1 s end at 1.2 s, inside the 1.25 s shake, so the traces differ in more than
  // a shared end.
  auto a = ShakeTrace(42, {1, 1, 1}, 90, 12, 0.1f);
  auto b = ShakeTrace(42, {1, 1, 1}, 90, 12, 0.1f);
  auto c = ShakeTrace(43, {1, 1, 1}, 90, 12, 0.1f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(ShakeTest, SwingsFadeAndTurnByAtMostTheRandomness) {
  // 8 changes a second over 1.25 s: ten segments, a waypoint every eighth of a second.
  auto trace = ShakeTrace(3, {1, 1, 1}, 90, 10, 0.125f);
  // trace[j - 1] is the offset at waypoint j, since the first entry is taken after one step.
  for (int j = 1; j < 9; ++j) {
    SCOPED_TRACE(j);
    // Each of the ten segments takes a tenth off the length: waypoint 3 is 0.7 from the origin.
    EXPECT_NEAR(trace[j - 1].Length(), 1.0f - j / 10.0f, 1e-3f);  // fading out
    if (j > 1) {
      // Each swing heads back, turned off the straight reversal by no more than 90 degrees.
      float cosine = Dot(trace[j - 1].Normalized(), -trace[j - 2].Normalized());
      // The cosine of 90 degrees is 0, so a larger turn off the reversal would make it negative.
      EXPECT_GE(cosine, -1e-3f);
    }
  }
  EXPECT_TRUE(Near(trace[9], {0, 0, 0}, 1e-5f));

  // Without randomness the shake goes back and forth on one line.
  auto line = ShakeTrace(3, {1, 1, 1}, 0, 9, 0.125f);
  // Odd entries point opposite to the first and even ones along it. Only nine frames are recorded,
  // because the tenth offset is zero and has no direction.
  for (int j = 1; j < 9; ++j) EXPECT_NEAR(Dot(line[j].Normalized(), line[0].Normalized()), j % 2 ? -1.0f : 1.0f, 1e-4f);
}

}  // namespace
}  // namespace gobble
