/*
 * Exercises the components that turn, lift, drop and curve the level around a player who stays at
 * the world origin. Tests fire signals on a shared bus, step fixed frames and read the resulting
 * transforms. In the first fixture turning, elevation and falling share one pivot and a dial
 * supplies the normalised speed; turns and climbs can overlap, and a refresh stops them where they
 * are. In the second, a curve takes its route out of the level, switches the straight movement off
 * and moves the rig by a spawned follower until the route ends or a refresh undoes it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/global_values.h"
#include "level/level_curving.h"
#include "level/level_elevation.h"
#include "level/level_falling.h"
#include "level/level_movement.h"
#include "level/level_spawner.h"
#include "level/level_turning.h"
#include "level/spline_follower.h"
#include "platform/engine/world.h"
#include "platform/spline/spline_container.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kDt = 1.0f / 60.0f;

// The normalised speed as a test sets it.
class SpeedDial : public Component, public IProvider<float> {
  GOBBLE_COMPONENT(SpeedDial)
 public:
  float value = 1;
  float Value() const override { return value; }
};

// Maps the Euler angle to a signed one so that left turns read as negative: 225 becomes -135,
// while 180 stays 180.
float Yaw(const Transform& t) {
  float y = t.rotation().EulerAngles().y;
  return y > 180 ? y - 360 : y;
}

// Puts the three components on one pivot, so a test sees their combined effect. Their fields are
// set inside the batch, and one frame runs before a test fires its first signal.
struct ShapingFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("normalized");
  SpeedDial* dial = nullptr;
  GameObject* pivot = nullptr;
  LevelTurning* turning = nullptr;
  LevelElevation* elevation = nullptr;
  LevelFalling* falling = nullptr;

  ShapingFixture() {
    world.BeginBatch();
    dial = world.CreateGameObject("Dial")->AddComponent<SpeedDial>();
    normalized->Provide(dial);
    pivot = world.CreateGameObject("Pivot");
    turning = pivot->AddComponent<LevelTurning>();
    turning->_signalBus = bus;
    turning->_normalizedSpeed = normalized;
    elevation = pivot->AddComponent<LevelElevation>();
    elevation->_signalBus = bus;
    elevation->_normalizedSpeed = normalized;
    falling = pivot->AddComponent<LevelFalling>();
    falling->_signalBus = bus;
    falling->_gravity = 3;
    world.EndBatch();
    world.Step(kDt);
  }
  // Adding 0.5 rounds to the nearest frame: 0.25 s gives 15 frames, where plain truncation could
  // lose one to float error.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
  float Y() const { return pivot->transform().position().y; }
};

TEST(LevelTurning, ATurnEndsAfterItsStretchOfTrackWhateverTheSpeed) {
  // A 90 degree turn, turn factor 10, full speed 20: 0.5 s at full speed.
  ShapingFixture f;
  f.bus->Fire(TurnSignal(90, 10.0f / 20.0f));
  f.Seconds(0.25f);
  EXPECT_NEAR(Yaw(f.pivot->transform()), 45, 0.5f) << "linear";
  // At half speed the next 0.25 s cover a quarter of the turn: 45 + 22.5 = 67.5.
  f.dial->value = 0.5f;  // the level slows to half speed halfway
  f.Seconds(0.25f);
  EXPECT_NEAR(Yaw(f.pivot->transform()), 67.5f, 0.5f);
  // The turn goes 3 degrees per frame at full speed and 1.5 at half, so the remaining 22.5 degrees
  // need 15 frames; 14 stop one short and two more pass the end.
  f.world.Step(kDt, 14);
  EXPECT_TRUE(f.turning->IsTurning()) << "a frame before the end";
  EXPECT_LT(Yaw(f.pivot->transform()), 90);
  f.world.Step(kDt, 2);
  EXPECT_NEAR(Yaw(f.pivot->transform()), 90, 1e-3f) << "the rest took twice as long";
  EXPECT_FALSE(f.turning->IsTurning());
}

TEST(LevelTurning, TurnsAddUpAboutTheWorldUpAxisAndARefreshStopsTheTurn) {
  ShapingFixture f;
  f.pivot->transform().SetPosition({0, -2, 0});  // turning happens about the pivot, wherever it is
  f.bus->Fire(TurnSignal(-90, 0.2f));
  // 0.3 s outlasts the 0.2 s turn, so the second one starts from a finished -90.
  f.Seconds(0.3f);
  f.bus->Fire(TurnSignal(-45, 0.2f));
  f.Seconds(0.3f);
  EXPECT_NEAR(Yaw(f.pivot->transform()), -135, 1e-2f);
  Vec3 up = f.pivot->transform().up();
  EXPECT_NEAR(up.y, 1, 1e-5f) << "a pure turn, no tilt";
  f.bus->Fire(TurnSignal(90, 1.0f));
  f.Seconds(0.5f);
  f.bus->Fire(LevelRefreshSignal());
  float held = Yaw(f.pivot->transform());
  f.Seconds(1);
  EXPECT_FALSE(f.turning->IsTurning());
  EXPECT_FLOAT_EQ(Yaw(f.pivot->transform()), held) << "stopped where it was; the pivot reset is the level movement's";
}

// A second turn or climb before the first ended: the new one starts from the present pose and
// the running one goes on; nothing is snapped to its end, and both are done in full.
TEST(LevelTurning, AnOverlappingTurnOrClimbLeavesTheRunningOneToFinishByItself) {
  {
    ShapingFixture f;
    f.bus->Fire(TurnSignal(90, 1.0f));
    f.Seconds(0.25f);
    ASSERT_NEAR(Yaw(f.pivot->transform()), 22.5f, 0.5f);
    f.bus->Fire(TurnSignal(-45, 1.0f));
    f.world.Step(kDt);
    // One frame adds 90 / 60 = 1.5 degrees from the first turn and takes off 45 / 60 = 0.75 for
    // the second, giving 23.25.
    EXPECT_NEAR(Yaw(f.pivot->transform()), 22.5f + (90 - 45) / 60.0f, 0.5f) << "one frame of each, no jump";
    f.Seconds(0.75f);
    // The first turn has had 15 + 1 + 45 = 61 frames and is complete; the second has had 46 of its
    // 60, or -34.5 degrees, which leaves 55.5.
    EXPECT_NEAR(Yaw(f.pivot->transform()), 90 - 45 * (46 / 60.0f), 0.5f) << "the first has ended, the second runs on";
    EXPECT_TRUE(f.turning->IsTurning());
    // 18 more frames bring the second turn to 64, past its end.
    f.Seconds(0.3f);
    EXPECT_FALSE(f.turning->IsTurning());
    EXPECT_NEAR(Yaw(f.pivot->transform()), 45, 1e-2f) << "both turns in full";
  }
  {
    ShapingFixture f;
    f.bus->Fire(ElevatorSignal(-2, 12, 1.0f));
    f.Seconds(0.25f);
    ASSERT_NEAR(f.Y(), -0.5f, 0.05f);
    f.bus->Fire(ElevatorSignal(-1, 12, 1.0f));
    f.world.Step(kDt);
    EXPECT_NEAR(f.Y(), -0.5f - 3.0f / 60, 0.05f) << "one frame of each, no jump";
    f.Seconds(1.1f);
    EXPECT_FALSE(f.elevation->IsElevating());
    EXPECT_NEAR(f.Y(), -3.0f, 1e-4f) << "both climbs in full";
  }
  {
    ShapingFixture f;
    f.bus->Fire(TurnSignal(90, 1.0f));
    f.bus->Fire(ElevatorSignal(-2, 12, 1.0f));
    f.Seconds(0.5f);
    f.bus->Fire(TurnSignal(90, 1.0f));
    f.bus->Fire(ElevatorSignal(-2, 12, 1.0f));
    // At the refresh the first turn and climb are three quarters through and the second pair a
    // quarter, so four motions have to stop.
    f.Seconds(0.25f);
    f.bus->Fire(LevelRefreshSignal());
    float yaw = Yaw(f.pivot->transform()), y = f.Y();
    f.Seconds(1);
    EXPECT_FALSE(f.turning->IsTurning());
    EXPECT_FALSE(f.elevation->IsElevating());
    EXPECT_FLOAT_EQ(Yaw(f.pivot->transform()), yaw) << "a refresh stops every running turn";
    EXPECT_FLOAT_EQ(f.Y(), y) << "and every running climb";
  }
}

TEST(LevelElevation, AClimbMovesTheRigByItsHeightAtTheNormalisedSpeed) {
  ShapingFixture f;
  f.pivot->transform().SetPosition({0, -1, 0});
  f.bus->Fire(ElevatorSignal(-3, 12, 1.0f));
  // Half of -3 from a start at -1 gives -2.5.
  f.Seconds(0.5f);
  EXPECT_NEAR(f.Y(), -2.5f, 0.06f);
  f.dial->value = 0;  // a stopped level holds the climb
  f.Seconds(1);
  EXPECT_NEAR(f.Y(), -2.5f, 0.06f);
  f.dial->value = 1;
  // The hold used up none of the climb: 0.6 s cover the half that is left, ending at -1 - 3 = -4.
  f.Seconds(0.6f);
  EXPECT_FLOAT_EQ(f.Y(), -4.0f) << "relative to where the climb started";
}

TEST(LevelElevation, ARampFallStopsTheClimbWhereItIsAndDropsTheRigToTheGroundWithABounce) {
  ShapingFixture f;
  f.bus->Fire(ElevatorSignal(-3, 12, 1.0f));
  f.Seconds(0.5f);
  ASSERT_NEAR(f.Y(), -1.5f, 0.06f);
  // One signal reaches both components during Fire, so their states are checked without a step
  // between.
  f.bus->Fire(RampFallSignal());
  EXPECT_FALSE(f.elevation->IsElevating());
  EXPECT_TRUE(f.falling->IsFalling());
  // 1.5 units at 3 units per second: half a second, landing and bouncing on the way.
  bool landed = false, bounced = false;
  float t = 0;
  // The limit of 2 s ends the loop if the fall never finishes.
  while (f.falling->IsFalling() && t < 2) {
    f.world.Step(kDt);
    t += kDt;
    if (f.Y() > -0.02f) landed = true;
    // Counts only after a landing, since the first way from -1.5 up to 0 also passes heights below
    // -0.1.
    if (landed && f.Y() < -0.1f) bounced = true;
  }
  EXPECT_NEAR(t, 0.5f, 0.05f);
  EXPECT_TRUE(landed);
  EXPECT_TRUE(bounced) << "out-bounce: it comes back off the ground before settling";
  EXPECT_FLOAT_EQ(f.Y(), 0.0f);
}

TEST(LevelFalling, ARefreshStopsTheDrop) {
  ShapingFixture f;
  f.pivot->transform().SetPosition({0, -3, 0});
  f.bus->Fire(RampFallSignal());
  f.Seconds(0.1f);
  f.bus->Fire(LevelRefreshSignal());
  float y = f.Y();
  f.Seconds(1);
  EXPECT_EQ(f.Y(), y);
  // Shows that the refresh came in mid-drop: 3 units at 3 units per second take 1 s, and only 0.1
  // s has run.
  EXPECT_LT(y, -0.5f);
}

// ---------------------------------------------------------------------------------------

class FakeSpawner : public Component, public ReadableLevelRoot {
  GOBBLE_COMPONENT(FakeSpawner)
 public:
  // Returned as it is, so the fixture has to set it before a component asks for the level root; no
  // level is spawned.
  Transform* root = nullptr;
  Transform* LevelRoot() const override { return root; }
};

// Adds up the distances that the curving component injects. The call count also reveals an
// injection of zero distance, which the total would hide.
class Odometer : public Component, public IInjectable<float> {
  GOBBLE_COMPONENT(Odometer)
 public:
  float total = 0;
  int calls = 0;
  void Inject(float d) override {
    total += d;
    ++calls;
  }
};

// The game's rig: curver > pivot (level movement) > level parent > level root, the follower
// template the game registers, and a curve's route inside the level.
struct CurveFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloat* speed = world.CreateAsset<GlobalFloat>("speed");
  GlobalFloat* maxSpeed = world.CreateAsset<GlobalFloat>("max");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("normalized");
  GameObject* curver = nullptr;
  GameObject* pivot = nullptr;
  GameObject* root = nullptr;
  LevelCurving* curving = nullptr;
  LevelMovement* movement = nullptr;
  Odometer* odometer = nullptr;
  SplineContainer* route = nullptr;
  GameObject* routeEnd = nullptr;  // a marker in the level where the route ends
  GameObject* routeMiddle = nullptr;

  CurveFixture() {
    // A local copy of the pointer for the lambda, which outlives this constructor and runs when a
    // follower is created.
    GlobalFloat* s = speed;
    world.templates().Register("Level/SplineFollower", [s](World& w) {
      GameObject* go = w.CreateGameObject("Spline Follower");
      go->AddComponent<SplineFollower>()->_levelSpeed = s;
      return go;
    });
    world.BeginBatch();
    curver = world.CreateGameObject("Curver");
    pivot = world.CreateGameObject("Pivot", &curver->transform());
    GameObject* parent = world.CreateGameObject("Level Parent", &pivot->transform());
    root = world.CreateGameObject("Level", &parent->transform());
    auto* spawner = world.CreateGameObject("Spawner")->AddComponent<FakeSpawner>();
    spawner->root = &root->transform();
    movement = pivot->AddComponent<LevelMovement>();
    movement->_signalBus = bus;
    movement->_levelSpawner = spawner;
    movement->_levelSpeed = speed;
    movement->_maxSpeed = maxSpeed;
    movement->_normalizedSpeed = normalized;
    movement->_speed = 10;
    movement->_accelerationTime = 0.01f;
    odometer = world.CreateGameObject("Odometer")->AddComponent<Odometer>();
    curving = curver->AddComponent<LevelCurving>();
    curving->_signalBus = bus;
    curving->_levelMovement = movement;
    curving->_levelSpawner = spawner;
    curving->_distanceCalculator = odometer;
    // The route's first knot is at (2, 0, 5) in its own coordinates; its object sits so that
    // this knot is where the player is when the curve is entered.
    GameObject* curveObject = world.CreateGameObject("Curve Route", &root->transform());
    curveObject->transform().SetLocalPosition({-2, 0, -5});
    route = curveObject->AddComponent<SplineContainer>(Spline::Through({{2, 0, 5}, {2, 0, 15}, {10, 0, 25}, {20, 0, 27}}));
    routeEnd = world.CreateGameObject("Route End", &root->transform());
    // The route's own coordinates plus its object's offset give level coordinates, as the object
    // is not rotated: knot (2, 0, 5) lands at the origin. The markers hang on the level root, so
    // they stay in the level when the route is taken out of it.
    routeEnd->transform().SetLocalPosition(Vec3{-2, 0, -5} + route->EvaluatePosition(1));
    routeMiddle = world.CreateGameObject("Route Middle", &root->transform());
    routeMiddle->transform().SetLocalPosition(Vec3{-2, 0, -5} + route->EvaluatePosition(0.5f));
    world.EndBatch();
    world.Step(kDt);
    speed->SetValue(10);  // the follower walks at it; the root waits for the curve
  }
};

TEST(LevelCurving, TheCurveStartsWithoutMovingTheWorld) {
  CurveFixture f;
  Vec3 levelBefore = f.root->transform().position();
  f.bus->Fire(CurveSignal(f.route, false));
  EXPECT_EQ(f.curver->transform().position(), (Vec3{-2, 0, -5})) << "the rig steps back by the first knot";
  Vec3 levelAfter = f.root->transform().position();
  EXPECT_NEAR((levelAfter - levelBefore).Length(), 0, 1e-5f) << "and the level forward by as much, in the same step";
  EXPECT_EQ(f.route->transform().parent(), nullptr) << "the route now hangs beside the rig";
  EXPECT_EQ(f.route->transform().localPosition(), Vec3::Zero());
  EXPECT_FALSE(f.movement->Move()) << "the straight movement is off";
  EXPECT_TRUE(f.curving->IsFollowing());
}

TEST(LevelCurving, ThePlayerRunsAlongTheRouteAndStaysOnItAfterTheEnd) {
  CurveFixture f;
  Heard<CurveEndSignal> ends(f.bus);
  f.bus->Fire(CurveSignal(f.route, true));
  float length = f.route->Length();
  float z0 = f.root->transform().localPosition().z;
  bool passedMiddle = false;
  // Gives up after 10 s, so a missing end signal fails the assertion below instead of hanging.
  for (int i = 0; i < 600 && ends.count() == 0; ++i) {
    f.world.Step(kDt);
    // The player is at the world origin, so the length is the marker's distance. A frame moves the
    // level 10 / 60 = 0.17 units, too little to jump over a radius of 0.25.
    passedMiddle |= f.routeMiddle->transform().position().Length() < 0.25f;
  }
  ASSERT_EQ(ends.count(), 1u);
  EXPECT_TRUE(passedMiddle) << "the middle of the route came by the player";
  // Every frame's travel went to the progress; the last frame counts in full.
  EXPECT_GE(f.odometer->total, length - 1e-3f);
  // One frame at speed 10 is 10 * kDt, the most by which the last step can pass the end.
  EXPECT_LE(f.odometer->total, length + 10 * kDt);
  EXPECT_FLOAT_EQ(f.root->transform().localPosition().z, z0) << "the level root itself stood still";
  f.world.Step(kDt);
  EXPECT_LT(f.routeEnd->transform().position().Length(), 0.05f) << "the route's end is at the player";
  Vec3 tangent = f.route->EvaluateTangent(1);  // route coordinates are world ones now
  // The level root carries the rig's rotation, so this turns the tangent into the direction the
  // player sees; +z is straight ahead.
  Vec3 heading = f.root->transform().TransformDirection(tangent);
  EXPECT_NEAR(heading.z, 1, 1e-3f) << "and the track runs straight ahead";

  Vec3 endPose = f.curver->transform().position();
  f.world.Step(kDt, 120);
  EXPECT_EQ(ends.count(), 1u) << "once";
  EXPECT_FALSE(f.movement->Move()) << "the straight movement stays off to the end of the level";
  EXPECT_EQ(f.curver->transform().position(), endPose) << "the last pose holds";
  EXPECT_EQ(f.curving->Follower(), nullptr) << "the follower removed itself";
}

TEST(LevelCurving, ARefreshDuringACurveTakesEverythingBack) {
  CurveFixture f;
  f.bus->Fire(CurveSignal(f.route, false));
  f.world.Step(kDt, 20);
  ASSERT_NE(f.curving->Follower(), nullptr);
  // Refs turn false on destruction, so both objects can be checked after the refresh. The follower
  // is exposed as an interface and needs a cast to Component first.
  Ref<Component> follower(dynamic_cast<Component*>(f.curving->Follower()));
  Ref<Transform> container(&f.route->transform());
  f.bus->Fire(LevelRefreshSignal());
  f.world.Step(kDt);
  EXPECT_FALSE(container) << "the taken-over route is destroyed";
  EXPECT_FALSE(follower) << "and the follower";
  EXPECT_TRUE(f.movement->Move()) << "the level movement is given back";
  EXPECT_FALSE(f.curving->IsFollowing());
  EXPECT_EQ(f.curver->transform().localPosition(), Vec3::Zero());
  EXPECT_EQ(f.curver->transform().localRotation(), Quat::Identity());
  int calls = f.odometer->calls;
  f.world.Step(kDt, 10);
  EXPECT_EQ(f.odometer->calls, calls) << "nothing walks any more";
}

}  // namespace
}  // namespace gobble
