/*
 * Triggers track objects one at a time in a bare world and checks the signals they put on the bus:
 * what kind, how many and with which values. TrackFixture supplies the world, the bus and the two
 * speeds, and its Make() wires a component before its creation hook runs; the curve and ramp
 * fixtures add the parts those objects switch on and off. Contacts are mostly replaced by direct
 * calls, while the turn test lets a moving level bring them about. Listeners have to be on the bus
 * before the trigger, or the signal goes uncounted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_values.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/spline/spline_container.h"
#include "track/finish_line.h"
#include "track/gate_keeper.h"
#include "track/obstacles.h"
#include "track/special_ramps.h"
#include "track/track_motion.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kDt = 1.0f / 60.0f;

// `world` has to be the first member, since the assets below are created in it during
// initialisation.
struct TrackFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloat* levelSpeed = world.CreateAsset<GlobalFloat>("levelSpeed", 12.0f);
  GlobalFloat* maxSpeed = world.CreateAsset<GlobalFloat>("maxSpeed", 20.0f);

  // An object with T, its bus wired and `configure` run before its creation hook, made the way
  // a level template makes it.
  template <class T, class F>
  T* Make(const std::string& name, Vec3 at, Transform* parent, F configure) {
    world.BeginBatch();
    GameObject* go = world.CreateGameObject(name, parent);
    // This is a world position, so a parent's offset is not added: a bar placed at y 2.25 under a
    // level raised by 1 gets a local height of 1.25.
    go->transform().SetPosition(at);
    T* t = go->AddComponent<T>();
    // Components without a _signalBus field compile too, because the assignment exists only where
    // the field does.
    if constexpr (requires { t->_signalBus; }) t->_signalBus = bus;
    // Runs after the bus is set and before EndBatch(), so it may replace the bus and its values
    // are there for the creation hook.
    configure(t);
    world.EndBatch();
    return t;
  }
  template <class T>
  T* Make(const std::string& name, Vec3 at = {}, Transform* parent = nullptr) {
    return Make<T>(name, at, parent, [](T*) {});
  }
};

// Tells world height from local height: with the level raised by 1, a bar that reported its local
// height would send 1.25 instead of 2.25.
TEST(TrackObjects, BarsAndPolesReportTheirOwnWorldHeightOnEveryContact) {
  TrackFixture f;
  GameObject* level = f.world.CreateGameObject("Level");
  level->transform().SetPosition({0, 1.0f, 30});  // a level rig raised by a climb
  auto* limbo = f.Make<Limbo>("Limbo Bar", {0, 2.25f, 30}, &level->transform());
  auto* danda = f.Make<Danda>("Danda Pole", {1, 1.5f, 40}, &level->transform());
  Heard<LimboSignal> limbos(f.bus);
  Heard<DandaSignal> dandas(f.bus);
  limbo->Trigger();
  limbo->Trigger();
  danda->Trigger();
  ASSERT_EQ(limbos.count(), 2u) << "the stack decides what a second contact means";
  EXPECT_FLOAT_EQ(limbos.got[0].Height, 2.25f);
  ASSERT_EQ(dandas.count(), 1u);
  EXPECT_FLOAT_EQ(dandas.got[0].Height, 1.5f);
}

TEST(TrackObjects, EachAnnouncingObjectFiresItsOwnSignal) {
  TrackFixture f;
  Heard<BoulderSignal> boulders(f.bus);
  Heard<FallZoneSignal> falls(f.bus);
  Heard<CheckpointSignal> checkpoints(f.bus);
  Heard<FinishLineSignal> finishes(f.bus);
  f.Make<Boulder>("Boulder")->Trigger();
  f.Make<FallZone>("Gap")->Trigger();
  f.Make<Checkpoint>("Checkpoint")->Trigger();
  auto* finish = f.Make<FinishLine>("Finish");
  // A finish line is not spent by a contact, so the second one is announced as well.
  finish->Trigger();
  finish->Trigger();
  EXPECT_EQ(boulders.count(), 1u);
  EXPECT_EQ(falls.count(), 1u);
  EXPECT_EQ(checkpoints.count(), 1u);
  EXPECT_EQ(finishes.count(), 2u);
}

TEST(TrackObjects, HurdleSignalsItsType) {
  for (HurdleType type : {HurdleType::Stove, HurdleType::Barrier, HurdleType::Spikes, HurdleType::Volcano}) {
    TrackFixture f;
    auto* h = f.Make<Hurdle>("Hurdle");
    // The type is set after creation and still counts, since the hurdle reads it when triggered.
    h->_type = type;
    Heard<HurdleSignal> hurdles(f.bus);
    h->Trigger();
    ASSERT_EQ(hurdles.count(), 1u) << ToString(type);
    EXPECT_EQ(hurdles.got[0].Type, type);
  }
}

TEST(TrackObjects, MotionDurationsAreTheirDistanceOverTheSpeed) {
  struct Case {
    const char* name;
    float levelSpeed, maxSpeed;
    float jump, turn, elevator;  // expected durations
  };
  // The factors below are distances: a jump of 8 at speed 20 lasts 8 / 20 = 0.4 seconds, a turn 10
  // / 20 = 0.5, an elevator 15 / 20 = 0.75. At speed 10 the jump takes 0.8. A speed of zero must
  // give a duration of 0 and not a division by zero.
  const Case cases[] = {
      {"full speed", 20, 20, 0.4f, 0.5f, 0.75f},
      {"slowed level", 10, 20, 0.8f, 0.5f, 0.75f},  // a jump follows the current speed, turns the full one
      {"standing level", 0, 20, 0.0f, 0.5f, 0.75f},
      {"no speed at all", 0, 0, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    TrackFixture f;
    f.levelSpeed->SetValue(c.levelSpeed);
    f.maxSpeed->SetValue(c.maxSpeed);
    auto* jump = f.Make<Jump>("Jump", {}, nullptr, [&](Jump* j) {
      j->_levelSpeed = f.levelSpeed;
      j->_jumpFactor = 8;
      j->_height = 2.5f;
    });
    auto* turn = f.Make<Turn>("Turn", {}, nullptr, [&](Turn* t) {
      t->_maxSpeed = f.maxSpeed;
      t->_turnFactor = 10;
      t->_angle = -90;
    });
    auto* elevator = f.Make<Elevator>("Elevator", {}, nullptr, [&](Elevator* e) {
      e->_maxSpeed = f.maxSpeed;
      e->_distance = 15;
      e->_height = -3;
      e->_angle = 11;
    });

    Heard<JumpSignal> jumps(f.bus);
    Heard<TurnSignal> turns(f.bus);
    Heard<ElevatorSignal> elevators(f.bus);
    jump->Trigger();
    turn->Trigger();
    elevator->Trigger();
    ASSERT_EQ(jumps.count(), 1u) << c.name;
    EXPECT_FLOAT_EQ(jumps.got[0].Height, 2.5f) << c.name;
    EXPECT_FLOAT_EQ(jumps.got[0].Duration, c.jump) << c.name;
    ASSERT_EQ(turns.count(), 1u) << c.name;
    EXPECT_FLOAT_EQ(turns.got[0].Angle, -90) << c.name;
    EXPECT_FLOAT_EQ(turns.got[0].Duration, c.turn) << c.name;
    ASSERT_EQ(elevators.count(), 1u) << c.name;
    EXPECT_FLOAT_EQ(elevators.got[0].Height, -3) << c.name;
    EXPECT_FLOAT_EQ(elevators.got[0].Duration, c.elevator) << c.name;
    EXPECT_FLOAT_EQ(elevators.got[0].Angle, 11) << c.name;
  }
}

TEST(TrackObjects, ATurnIsTakenOnceAndAgainAfterARevive) {
  TrackFixture f;
  testing::MakePlayerVolume(f.world);
  f.world.BeginBatch();
  GameObject* level = f.world.CreateGameObject("Level");
  GameObject* go = f.world.CreateGameObject("Turn", &level->transform());
  go->transform().SetLocalPosition({0, 0, 5});
  auto* turn = go->AddComponent<Turn>();
  turn->_signalBus = f.bus;
  turn->_maxSpeed = f.maxSpeed;
  turn->_collider = go->AddComponent<BoxCollider>(Vec3{6, 3, 0.5f}, true, Vec3{0, 1.5f, 0});
  f.world.EndBatch();
  Heard<TurnSignal> turns(f.bus);
  // Moves the level from z 0 towards -10 in steps of 0.2, which carries the turn from 5 ahead of
  // the origin to about 5 behind it. The steps are shorter than the collider's depth of 0.5, so
  // the contact cannot be skipped.
  auto runPast = [&] {
    for (float z = 0; z > -10; z -= 0.2f) {
      level->transform().SetPosition({0, 0, z});
      f.world.Step(kDt);
    }
  };
  runPast();
  EXPECT_EQ(turns.count(), 1u);
  EXPECT_FALSE(turn->_collider->enabled()) << "spent after one contact";
  runPast();  // the rewind carries the turn past the player again
  EXPECT_EQ(turns.count(), 1u);
  f.bus->Fire(PlayerReviveSignal());
  // Re-armed by the signal itself, before another step of the world.
  EXPECT_TRUE(turn->_collider->enabled());
  runPast();
  EXPECT_EQ(turns.count(), 2u) << "re-armed by the revive";
}

TEST(TrackObjects, MaterializerSummonsItsObjectOnceWithABuzzThenTheSound) {
  TrackFixture f;
  f.world.BeginBatch();
  GameObject* pad = f.world.CreateGameObject("Pad");
  auto* m = pad->AddComponent<Materializer>();
  m->_signalBus = f.bus;
  m->_colliders.push_back(pad->AddComponent<BoxCollider>(Vec3{2, 1, 1}, true));
  m->_icon = f.world.CreateGameObject("Icon", &pad->transform());
  m->_object = f.world.CreateGameObject("Gate", &pad->transform());
  m->_object->SetActive(false);
  f.world.EndBatch();
  // Both listeners write to one list, so the order between two kinds of signal can be compared;
  // separate counters would lose it.
  std::vector<std::string> order;
  auto onBuzz = SignalListener<VibrationSignal>::From([&](VibrationSignal s) { order.push_back("vibrate " + std::to_string(s.Milliseconds)); });
  auto onSound = SignalListener<SoundSignal>::From([&](SoundSignal s) { order.push_back("sound " + ToString(s.Sfx)); });
  f.bus->Subscribe(onBuzz);
  f.bus->Subscribe(onSound);
  m->Trigger();
  EXPECT_EQ(order, (std::vector<std::string>{"vibrate 100", "sound GateSummon"}));
  EXPECT_FALSE(m->_icon->activeSelf());
  EXPECT_TRUE(m->_object->activeSelf());
  EXPECT_FALSE(m->_colliders[0]->enabled()) << "spent until the level is rebuilt";
  // The listeners hold references to `order`, which is destroyed before the fixture's bus.
  f.bus->Unsubscribe(onBuzz);
  f.bus->Unsubscribe(onSound);
}

TEST(TrackObjects, GateKeeperAsksForTheAdOnceAndRunsItsActionOnlyOnTheReward) {
  TrackFixture f;
  auto* curve = f.Make<Curve>("Curve");
  GateKeeper* keeper = f.Make<GateKeeper>("Keeper", {}, nullptr, [&](GateKeeper* k) {
    k->_placement = "Curve_Route";
    k->_trigger = k->gameObject().AddComponent<BoxCollider>(Vec3{2, 3, 0.5f}, true);
    // Binds the reward to this curve; the keeper just runs whatever action it was given.
    k->_action.AddBound<&Curve::Rewarded>(curve, "Curve.Rewarded");
  });
  Heard<RewardedSignal> asks(f.bus);
  keeper->Trigger();
  ASSERT_EQ(asks.count(), 1u);
  EXPECT_EQ(asks.got[0].Placement, "Curve_Route");
  // Asking already spends the keeper, before any reward, so the runner cannot ask twice.
  EXPECT_FALSE(keeper->_trigger->enabled());
  EXPECT_FALSE(curve->IsRewarded()) << "nothing until the ad pays";
  // The signal carries the action with it; calling it plays the part of the ad service paying out.
  asks.got[0].Action();
  EXPECT_TRUE(curve->IsRewarded());

  // A reward that arrives after its keeper is gone (the level was rebuilt) opens nothing.
  auto* other = f.Make<Curve>("Other Curve");
  GateKeeper* second = f.Make<GateKeeper>("Keeper 2", {}, nullptr, [&](GateKeeper* k) {
    k->_action.AddBound<&Curve::Rewarded>(other, "Curve.Rewarded");
  });
  second->Trigger();
  ASSERT_EQ(asks.count(), 2u);
  // Destroy() is followed by FlushDestroyed() so that the keeper is really gone before the action
  // is called. The action must notice this and leave the curve alone, although the curve still
  // exists.
  f.world.Destroy(&second->gameObject());
  f.world.FlushDestroyed();
  asks.got[1].Action();
  EXPECT_FALSE(other->IsRewarded());
}

struct CurveFixture : TrackFixture {
  Curve* curve = nullptr;
  SplineContainer* left = nullptr;
  SplineContainer* right = nullptr;
  CurveFixture() {
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Curve");
    curve = go->AddComponent<Curve>();
    curve->_signalBus = bus;
    curve->_collider = go->AddComponent<BoxCollider>(Vec3{6, 3, 0.5f}, true);
    left = world.CreateGameObject("Left", &go->transform())->AddComponent<SplineContainer>(Spline::Through({{0, 0, 0}, {-4, 0, 20}}));
    right = world.CreateGameObject("Right", &go->transform())->AddComponent<SplineContainer>(Spline::Through({{0, 0, 0}, {4, 0, 20}}));
    curve->_leftSplineContainer = left;
    curve->_rightSplineContainer = right;
    // Set by hand and a little less than the routes, whose straight length is about 20.4, so the
    // length check shows that this field is returned and the splines are not measured.
    curve->_length = 20;
    world.EndBatch();
  }
};

TEST(TrackObjects, CurveSendsTheFreeRouteUnlessTheRewardedOneWasBought) {
  for (bool rewarded : {false, true}) {
    CurveFixture f;
    if (rewarded) f.curve->Rewarded();
    Heard<CurveSignal> curves(f.bus);
    f.curve->Trigger();
    ASSERT_EQ(curves.count(), 1u);
    EXPECT_EQ(curves.got[0].IsRight, rewarded);
    // Without a reward the left route is sent, after one the right.
    EXPECT_EQ(curves.got[0].Container, rewarded ? f.right : f.left);
    EXPECT_FALSE(f.curve->_collider->enabled());
    EXPECT_EQ(static_cast<ISpecialRamp*>(f.curve)->Length(), 20.0f);
  }
}

// Builds the ramp as it looks before a reward: both climbs inactive, the edge zone active. The
// drop holds a pointer to the ramp and passes its contact on to it.
struct RampFixture : TrackFixture {
  UpDownRamp* ramp = nullptr;
  UpDownFallZone* drop = nullptr;
  RampFixture() {
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Ramp");
    ramp = go->AddComponent<UpDownRamp>();
    ramp->_signalBus = bus;
    GameObject* climb = world.CreateGameObject("Climb", &go->transform());
    ramp->_elevator = climb->AddComponent<Elevator>();
    ramp->_elevator->_signalBus = bus;
    ramp->_elevator->_maxSpeed = maxSpeed;
    climb->SetActive(false);
    ramp->_elevator2 = world.CreateGameObject("Climb 2", &go->transform());
    ramp->_elevator2->SetActive(false);
    ramp->_fallZone = world.CreateGameObject("Edge", &go->transform());
    drop = world.CreateGameObject("Drop", &go->transform())->AddComponent<UpDownFallZone>();
    drop->_ramp = ramp;
    world.EndBatch();
  }
};

TEST(TrackObjects, DoubleRampWithoutTheAdKeepsToTheFreeLane) {
  RampFixture f;
  Heard<DoubleRampStartSignal> starts(f.bus);
  Heard<DoubleRampExitSignal> exits(f.bus);
  f.ramp->EnterRamp();
  ASSERT_EQ(starts.count(), 1u);
  EXPECT_FALSE(starts.got[0].Right);
  EXPECT_FALSE(f.ramp->_elevator->gameObject().activeSelf()) << "the deck stays closed";
  f.ramp->ExitRamp();
  EXPECT_EQ(exits.count(), 1u);
}

// The reward itself announces the start on the right lane, so EnterRamp() must stay silent
// afterwards; a second signal would start the ramp twice.
TEST(TrackObjects, DoubleRampAfterTheAdOpensTheDeckAndEnteringSaysNothingMore) {
  RampFixture f;
  Heard<DoubleRampStartSignal> starts(f.bus);
  Heard<RampFallSignal> falls(f.bus);
  f.ramp->Rewarded();
  ASSERT_EQ(starts.count(), 1u);
  EXPECT_TRUE(starts.got[0].Right);
  EXPECT_TRUE(f.ramp->_elevator->gameObject().activeSelf());
  EXPECT_TRUE(f.ramp->_elevator2->activeSelf());
  f.ramp->EnterRamp();
  EXPECT_EQ(starts.count(), 1u) << "no second start after the rewarded ad";

  f.drop->Trigger();
  EXPECT_EQ(falls.count(), 1u);
  EXPECT_FALSE(f.ramp->_fallZone->activeSelf()) << "the edge beyond the drop must not catch the falling runner";
  // The drop also closes the second climb, which the reward had opened, so a falling runner cannot
  // set it off.
  EXPECT_FALSE(f.ramp->_elevator2->activeSelf());
}

}  // namespace
}  // namespace gobble
