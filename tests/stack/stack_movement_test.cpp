/*
 * Checks how the stack follows the burger from frame to frame and how its total height is kept. In
 * the movement pass each item is placed on the one below, starting from the burger base, with
 * damped position and a roll that depends on how far it trails sideways. Most tests move the
 * player, advance frames and read the resulting poses; one recomputes every step with plain math
 * as a reference. Rocket flight and level refresh signals switch the calibration or reset the
 * pose. The height tests follow a running sum that reacts to stack events instead of being
 * measured from the positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/mathf.h"
#include "platform/math/smooth.h"
#include "stack_rig.h"

namespace gobble {
namespace {

using testing::StackRig;

// Roll in -180..180 from the 0..360 reading.
float SignedRoll(const Transform& t) {
  float r = t.eulerAngles().z;
  // A reading of 350 becomes -10, so a small roll to the other side compares as small and
  // negative.
  return r > 180 ? r - 360 : r;
}

TEST(InventoryMovement, AnEmptyListIsLeftAlone) {
  StackRig rig;
  // The burger top is itself a list entry, so it has to be removed to make the list truly empty.
  rig.inventory->Remove(rig.top);
  ASSERT_EQ(rig.Count(), 0);
  Vec3 before = rig.top->transform().position();
  rig.player->transform().SetPosition({2, 0, 0});
  rig.Frames(10);
  EXPECT_EQ(rig.top->transform().position(), before);
}

// B was collected last and lies lowest, at 1.0 + 0.3 = 1.3. A rests on B's height of 0.5 at 1.8,
// and the top on A's 0.2 at 2.0, so each place depends on the height of the item below, not on the
// item's own.
TEST(InventoryMovement, ItemsSettleOneOnTopOfTheOtherOverTheBurgerBase) {
  StackRig rig;
  rig.Collect("A", Taste::Normal, 0.2f);
  rig.Collect("B", Taste::Normal, 0.5f);
  rig.Seconds(2.0f);
  PickupListView v = rig.List();  // B, A, top
  const float baseY = 1.0f, baseH = 0.3f;
  EXPECT_TRUE(ApproxEqual(v[0]->transform().position(), Vec3{0, baseY + baseH, 0.5f}));
  EXPECT_TRUE(ApproxEqual(v[1]->transform().position(), Vec3{0, baseY + baseH + 0.5f, 0.5f}));
  EXPECT_TRUE(ApproxEqual(v[2]->transform().position(), Vec3{0, baseY + baseH + 0.5f + 0.2f, 0.5f}));
}

TEST(InventoryMovement, ASwerveRightMakesTheStackLagLeftRollPositiveWithinTheLimitThenSettle) {
  StackRig rig;
  rig.CollectFood(6);
  rig.Seconds(2.0f);
  const float maxAngle = rig.movement->_lowStackCalibration.MaxAngle;
  float maxRoll = 0;
  for (int i = 0; i < 30; ++i) {  // half a second of swerving right
    // Thirty frames make half a second, so at 6 units per second the player ends at x 3.0, where
    // the settled items are expected later.
    rig.player->transform().Translate({6.0f * testing::kDt, 0, 0}, Transform::Space::World);
    rig.Frames(1);
    PickupListView v = rig.List();
    for (int k = 0; k < v.Count(); ++k) {
      float roll = SignedRoll(v[k]->transform());
      // Moving right puts each anchor to the right of its item, and that positive offset gives a
      // positive roll target. The small margins only absorb rounding.
      EXPECT_GE(roll, -1e-3f) << "item " << k << " rolls towards positive only";
      EXPECT_LE(roll, maxAngle + 1e-3f) << "item " << k;
      maxRoll = std::max(maxRoll, roll);
    }
    Transform& top = rig.top->transform();
    EXPECT_LT(top.position().x, rig.base->transform().position().x) << "the top trails to the left";
  }
  EXPECT_GT(maxRoll, 5.0f);
  rig.Seconds(3.0f);
  PickupListView v = rig.List();
  for (int k = 0; k < v.Count(); ++k) {
    EXPECT_NEAR(v[k]->transform().position().x, 3.0f, 1e-3f) << "caught up";
    EXPECT_NEAR(SignedRoll(v[k]->transform()), 0.0f, 0.05f) << "rolled back";
  }
}

// An item's place is a point in the local space of the item below, so a roll there moves the place
// sideways as well as down. At a height of 1.0, a roll of 3 degrees shifts it by sin(3°), about
// 0.052, just above the 0.05 required at the end.
TEST(InventoryMovement, AnItemRolledByTheStackTiltsThePlaceOfTheItemOnIt) {
  StackRig rig;
  rig.Collect("Lower", Taste::Normal, 1.0f);
  rig.Seconds(1.0f);
  Pickup* lower = rig.List()[0];
  for (int i = 0; i < 10; ++i) {  // swerve: the lower item trails and rolls
    rig.player->transform().Translate({0.1f, 0, 0}, Transform::Space::World);
    rig.Frames(1);
  }
  // Without position lag each item lands exactly on its place; the roll is still smoothed.
  rig.bus->Fire(RocketFlightSignal(true));
  rig.Frames(1);
  ASSERT_GT(std::fabs(SignedRoll(lower->transform())), 3.0f);
  Vec3 place = lower->transform().TransformPoint({0, 1.0f, 0});
  EXPECT_TRUE(ApproxEqual(rig.top->transform().position(), place));
  EXPECT_GT(std::fabs(place.x - lower->transform().position().x), 0.05f) << "the place leans with the item";
}

// Capturing hands an item's motion to someone else while it keeps its list entry. The pass must
// neither write its pose nor use it as an anchor, or Low would be pulled up to (5, 5, 5) with it.
TEST(InventoryMovement, ACapturedItemKeepsItsOwnMotionAndTheNextFollowsTheLastUncapturedBelow) {
  StackRig rig;
  rig.Collect("Low", Taste::Normal, 0.2f);
  rig.Collect("Flying", Taste::Normal, 0.2f);
  rig.Collect("High", Taste::Normal, 0.2f);
  rig.Seconds(1.0f);
  Pickup* flying = rig.List()[1];  // High, Flying, Low, top
  Pickup* low = rig.List()[2];
  flying->Capture();
  flying->transform().SetPosition({5, 5, 5});
  rig.Seconds(2.0f);
  EXPECT_EQ(flying->transform().position(), (Vec3{5, 5, 5})) << "left alone";
  Pickup* high = rig.List()[0];
  // From the base up: High, then Flying (skipped), so Low sits on High.
  EXPECT_TRUE(ApproxEqual(low->transform().position(), high->transform().TransformPoint({0, 0.2f, 0})));
}

// Flight only zeroes the position damping, so a jump of 4 units is followed within a single frame.
TEST(InventoryMovement, InRocketFlightItemsDoNotLagAndTheLiftEndRestoresTheDamping) {
  StackRig rig;
  rig.CollectFood(3);
  rig.Seconds(2.0f);
  rig.bus->Fire(RocketFlightSignal(true));
  EXPECT_EQ(rig.movement->ActiveCalibration().MoveDamping, 0.0f);
  EXPECT_EQ(rig.movement->ActiveCalibration().TurnDamping, rig.movement->_lowStackCalibration.TurnDamping) << "roll still smoothed";
  rig.player->transform().SetPosition({0, 4, 0});  // lifted in one frame
  rig.Frames(1);
  // Walks from the base upwards like the pass, taking each item's current pose as the anchor for
  // the next one.
  Transform* below = &rig.base->transform();
  float h = rig.base->Height();
  for (Pickup* p : rig.List().ToVector()) {
    EXPECT_TRUE(ApproxEqual(p->transform().position(), below->TransformPoint({0, h, 0})));
    below = &p->transform();
    h = p->Height();
  }
  rig.bus->Fire(RocketFlightSignal(false));
  EXPECT_EQ(rig.movement->ActiveCalibration(), rig.movement->_lowStackCalibration);
}

// No frame runs between the refresh and the checks, so the signal handler itself must place the
// top. The player's x of 2 shows that it uses the base's current position, and a velocity left
// over would make the top drift in the next frame.
TEST(InventoryMovement, ALevelRefreshPutsTheTopOnTheBaseAtOnceAndEndsTheFlightState) {
  StackRig rig;
  rig.CollectFood(4);
  rig.Seconds(1.0f);
  rig.bus->Fire(RocketFlightSignal(true));
  rig.player->transform().SetPosition({2, 0, 0});
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_TRUE(ApproxEqual(rig.top->transform().position(), Vec3{2, 1.3f, 0.5f}));
  EXPECT_EQ(rig.top->Velocity, Vec3::Zero());
  EXPECT_EQ(rig.movement->ActiveCalibration(), rig.movement->_lowStackCalibration);
}

TEST(InventoryMovement, TheStackMovesTheSameWhereverItsRootHangs) {
  // One rig's stack root is a scene root at the origin (items are moved in local terms), the
  // other's hangs under an untransformed holder (items go through the hierarchy).
  StackRig flat;
  StackRig nested;
  GameObject* holder = nested.world.CreateGameObject("Holder");
  // The holder has no offset, turn or scale, so both rigs should reach the same world poses
  // although one goes through a parent. It is attached before any items are collected.
  nested.root->transform().SetParent(&holder->transform());
  for (StackRig* rig : {&flat, &nested}) rig->CollectFood(8);
  // The sway swings to both sides and is still under way when the loop ends. A settled stack would
  // have no roll left, and the comparison would prove little.
  for (int i = 0; i < 90; ++i) {
    float x = 2.0f * std::sin(static_cast<float>(i) * 0.1f);
    for (StackRig* rig : {&flat, &nested}) {
      rig->player->transform().SetPosition({x, 0, 0});
      rig->Frames(1);
    }
  }
  std::vector<Pickup*> a = flat.List().ToVector(), b = nested.List().ToVector();
  ASSERT_EQ(a.size(), b.size());
  float maxRoll = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    Transform &ta = a[i]->transform(), &tb = b[i]->transform();
    EXPECT_LT(Distance(ta.position(), tb.position()), 1e-4f) << i;
    EXPECT_LT(Angle(ta.rotation(), tb.rotation()), 1e-2f) << i;
    // Only ever a roll.
    EXPECT_NEAR(ta.rotation().x, 0.0f, 1e-6f);
    // With x and y of the quaternion at zero, the rotation is purely about the z axis.
    EXPECT_NEAR(ta.rotation().y, 0.0f, 1e-6f);
    maxRoll = std::max(maxRoll, std::fabs(SignedRoll(ta)));
  }
  EXPECT_GT(maxRoll, 1.0f) << "the swerve did roll the stack";
}

// Guards against a stale cached roll: the value kept from the last frame may be used only while
// the transform still holds that rotation.
TEST(InventoryMovement, AnItemTurnedByOthersIsReadFromItsRotationAgain) {
  StackRig rig;
  rig.Collect("Turned", Taste::Normal, 0.2f);
  rig.Seconds(1.0f);
  Pickup* item = rig.List()[0];
  // Something else rolls it hard; the pass must start from that roll, not from the one it
  // wrote last, and smooth it back (a jump straight to 0 would mean the turn was ignored).
  item->transform().SetRotation(Quat::Euler(0, 0, 80));
  rig.Frames(1);
  float roll = SignedRoll(item->transform());
  EXPECT_GT(roll, 40.0f);
  EXPECT_LT(roll, 80.0f);
  rig.Seconds(2.0f);
  EXPECT_NEAR(SignedRoll(item->transform()), 0.0f, 0.05f);
}

// The pass's shortcuts (cached rolls, the spring solved once per pass, series for the sines)
// against the steps as the game describes them, done plainly with the engine's own math: each
// item from its pose before the frame and the pose its anchor was given in the frame.
TEST(InventoryMovement, EveryItemMovesAsThePlainStepsWouldMoveIt) {
  struct Case {
    const char* name;
    InventoryMovement::Calibration calibration;
    float swerve;  // amplitude of the player's sideways sway
  };
  const Case cases[] = {
      {"game tuning", {0.05f, 0.1f, 30.0f, 25.0f, 1}, 2.0f},
      {"rolls past a quarter turn", {0.08f, 0.03f, 400.0f, 170.0f, 1}, 3.0f},
      {"no position lag", {0.0f, 0.1f, 30.0f, 25.0f, 1}, 2.0f},
  };
  for (const Case& c : cases) {
    testing::StackRigOptions options;
    options.calibration = c.calibration;
    StackRig rig(options);
    rig.CollectFood(12);
    rig.Seconds(0.5f);
    struct Before {
      Vec3 position;
      Quat rotation;
      Vec3 velocity;
      float angleVelocity;
    };
    float biggestRoll = 0;
    for (int frame = 0; frame < 120; ++frame) {
      rig.player->transform().SetPosition({c.swerve * std::sin(static_cast<float>(frame) * 0.15f), 0, 0});
      std::vector<Pickup*> items = rig.List().ToVector();
      std::vector<Before> before;
      // The damping functions carry velocity from frame to frame, so the reference needs the
      // velocities from before the frame as well as the poses.
      for (Pickup* p : items) before.push_back({p->transform().position(), p->transform().rotation(), p->Velocity, p->AngleVelocityZ});
      rig.Frames(1);

      // The anchor is read after the frame while the item comes from the snapshot. This matches a
      // pass that runs bottom-up and has already moved the item below.
      const Transform* anchor = &rig.base->transform();
      float h = rig.base->Height();
      for (size_t k = 0; k < items.size(); ++k) {
        const InventoryMovement::Calibration& cal = c.calibration;
        const Before& b = before[k];
        // The sideways offset times the turn speed gives degrees, limited on both sides. In the
        // game tuning, an anchor 0.5 to the right asks for 15 degrees, and one 1.0 to the right
        // asks for 30 but gets 25. The offset uses the item's position before it moves.
        float target = Clamp((anchor->position().x - b.position.x) * cal.TurnSpeed, -cal.MaxAngle, cal.MaxAngle);
        float angleVelocity = b.angleVelocity;
        // The angle velocity is passed in as a copy and updated by the call, so it can be compared
        // with the item's own afterwards.
        float roll = SmoothDampAngle(b.rotation.EulerAngles().z, target, angleVelocity, cal.TurnDamping, testing::kDt);
        Vec3 velocity = b.velocity;
        Vec3 position = SmoothDamp(b.position, anchor->TransformPoint({0, h, 0}), velocity, cal.MoveDamping, testing::kDt);

        const Transform& t = items[k]->transform();
        ASSERT_LT(Distance(t.position(), position), 1e-5f) << c.name << " frame " << frame << " item " << k;
        // Taking the difference as an angle keeps 359.999 and 0.001 close together, where plain
        // subtraction would report almost a full turn.
        ASSERT_NEAR(DeltaAngle(roll, t.rotation().EulerAngles().z), 0.0f, 2e-3f) << c.name << " frame " << frame << " item " << k;
        ASSERT_LT(std::fabs(t.rotation().x) + std::fabs(t.rotation().y), 1e-6f) << "only ever a roll";
        ASSERT_LT(Distance(items[k]->Velocity, velocity), 1e-2f) << c.name << " frame " << frame << " item " << k;
        ASSERT_NEAR(items[k]->AngleVelocityZ, angleVelocity, 0.05f) << c.name << " frame " << frame << " item " << k;
        biggestRoll = std::max(biggestRoll, std::fabs(DeltaAngle(0, roll)));
        // The next item is checked against the actual pose, not the reference one, so small
        // differences don't add up along twelve items.
        anchor = &t;
        h = items[k]->Height();
      }
    }
    // Makes sure this tuning really reaches the range it is meant to cover, since a weaker sway
    // would let the case pass without testing it.
    if (c.calibration.MaxAngle > 90) {
      EXPECT_GT(biggestRoll, 95.0f) << c.name << ": rolls went past a quarter turn";
    }
  }
}

// The expected value comes from the decomposition, not from the angles put in, because one
// rotation can have several sets of Euler angles. The last inputs sit near and at a pitch of 90
// degrees, where roll and yaw can no longer be told apart.
TEST(InventoryMovement, RollOfReadsTheSameAngleAsTheEulerDecomposition) {
  const Vec3 eulers[] = {{0, 0, 0}, {0, 0, 15}, {0, 0, -15}, {0, 0, 179}, {10, 20, 30}, {-40, 100, -170}, {89.99f, 0, 12}, {90, 30, 40}};
  for (Vec3 e : eulers) {
    Quat q = Quat::Euler(e);
    EXPECT_FLOAT_EQ(RollOf(q), q.EulerAngles().z) << e.x << "," << e.y << "," << e.z;
  }
}

// The stack count marks where the low tuning begins, so blending leaves it at 5. Parameters
// outside 0 to 1 are clamped: -3 gives the low values and 7 the high ones.
TEST(InventoryMovementCalibration, BlendsEveryFloatKeepsTheLowCountAndClampsItsParameter) {
  using C = InventoryMovement::Calibration;
  const C low{0.1f, 0.2f, 10, 20, 5};
  const C high{0.3f, 0.6f, 30, 40, 25};
  struct Case {
    float t;
    C expected;
  } cases[] = {
      {0.0f, low}, {1.0f, {0.3f, 0.6f, 30, 40, 5}}, {0.5f, {0.2f, 0.4f, 20, 30, 5}}, {-3.0f, low}, {7.0f, {0.3f, 0.6f, 30, 40, 5}},
  };
  for (const Case& c : cases) {
    C b = C::Blend(low, high, c.t);
    EXPECT_FLOAT_EQ(b.MoveDamping, c.expected.MoveDamping) << c.t;
    EXPECT_FLOAT_EQ(b.TurnDamping, c.expected.TurnDamping) << c.t;
    EXPECT_FLOAT_EQ(b.TurnSpeed, c.expected.TurnSpeed) << c.t;
    EXPECT_FLOAT_EQ(b.MaxAngle, c.expected.MaxAngle) << c.t;
    EXPECT_EQ(b.StackCount, 5) << c.t;
  }
  // Fifteen items give t = (15 - 5) / (25 - 5) = 0.5, which puts the turn speed between 10 and 30
  // at 20. Forty items would give 1.75, clamped to 1.
  EXPECT_FLOAT_EQ(C::BlendByCount(low, high, 15).TurnSpeed, 20.0f) << "halfway between 5 and 25 items";
  EXPECT_FLOAT_EQ(C::BlendByCount(low, high, 40).TurnSpeed, 30.0f);
  C same = high;
  same.StackCount = low.StackCount;
  // Equal counts would make the divisor zero, so this case must fall back to the low tuning
  // instead of producing a NaN.
  EXPECT_EQ(C::BlendByCount(low, same, 100), low) << "equal counts: t = 0";
}

// ---- Stack height ----

TEST(StackHeightComputer, StartsAtTheBaseAndAddsAndSubtractsEveryItemsScaledHeight) {
  StackRig rig;
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 0.3f) << "first frame: the burger base alone";
  std::vector<float> seen;
  auto watch = IObservable<float>::Callback::From([&](float v) { seen.push_back(v); });
  rig.stackHeight->Subscribe(watch);

  Pickup* item = rig.Lay("Wide", Taste::Normal, 0.5f);
  item->transform().SetLocalScale({2, 1, 1});
  item->Trigger();
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 1.3f) << "0.5 high at scale x 2 adds 1.0";

  Pickup* stranger = rig.Lay("Stranger", Taste::Normal, 0.25f);
  rig.inventory->Remove(stranger);
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 1.05f) << "a removal that removed nothing still lowers the sum";

  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 0.3f + 0.4f) << "base plus the re-injected top";
  ASSERT_GE(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 1.3f) << "observers hear every write at once";
  // The callback writes to a local vector, so it must be unsubscribed before that vector goes out
  // of scope.
  rig.stackHeight->Unsubscribe(watch);
}

// An item destroyed while stacked leaves the height once the hygiene drops its entry.
TEST(StackHeightComputer, ADestroyedItemsShareLeavesWithItsEntry) {
  StackRig rig;
  rig.Collect("Thin", Taste::Normal, 0.2f);
  Pickup* thick = rig.Collect("Thick", Taste::Normal, 0.5f);
  rig.Collect("Thin Again", Taste::Normal, 0.2f);
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 0.3f + 0.9f) << "the base and the three items";
  rig.world.Destroy(&thick->gameObject());
  // The dead entry is dropped during a frame, not by the Destroy call itself.
  rig.Frames(1);
  ASSERT_EQ(rig.Count(), 3) << "the entry was dropped";
  EXPECT_NEAR(rig.stackHeight->Value(), 0.3f + 0.4f, 1e-5f);
  rig.inventory->Remove(rig.List()[0]);
  EXPECT_NEAR(rig.stackHeight->Value(), 0.3f + 0.2f, 1e-5f) << "and the live ones still count as before";
}

// The base is in the sum from the start and is added again as a list item, so the finish raises
// the height by another 0.3.
TEST(StackHeightComputer, TheBaseIsCountedAgainWhenItJoinsAtTheFinish) {
  StackRig rig;
  rig.CollectFood(2);
  float before = rig.stackHeight->Value();
  rig.bus->Fire(FinishLineSignal());
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), before + 0.3f);
}

TEST(StackHeightComputer, ADisabledComputerHearsNothing) {
  StackRig rig;
  rig.height->SetEnabled(false);
  rig.CollectFood(2);
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 0.3f);
  rig.height->SetEnabled(true);
  rig.Collect("Late", Taste::Normal, 0.2f);
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), 0.5f);
}

}  // namespace
}  // namespace gobble
