/*
 * Drives LevelMovement through its signals and checks the speed it publishes, the distance the
 * level root travels, and the lose signals and sounds it sends. The fixture wires it to a plain
 * root and three shared speed values, with a full speed of 20 and an acceleration time of 0.5
 * seconds. Tests fire a signal, run the world for a time on either side of that half second, and
 * read the results. Speed and movement are separate here: the speed can ramp up while the root
 * stays where it is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/global_values.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "level/level_movement.h"
#include "level/level_spawner.h"
#include "platform/engine/world.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A level root to move, provided the way the spawner provides it.
class FakeSpawner : public Component, public ReadableLevelRoot {
  GOBBLE_COMPONENT(FakeSpawner)
 public:
  Transform* root = nullptr;
  Transform* LevelRoot() const override { return root; }
};

// The two delegates capture this, so the fixture must stay where it was built: in a copy they
// would still write to the first one.
struct MovementFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloat* speed = world.CreateAsset<GlobalFloat>("speed");
  GlobalFloat* maxSpeed = world.CreateAsset<GlobalFloat>("max");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("normalized");
  // Not a child of the pivot, so resetting or turning the pivot cannot move it. A change in Z
  // therefore comes from the movement being tested.
  GameObject* level = world.CreateGameObject("Level");
  LevelMovement* movement = nullptr;
  int loses = 0, sounds = 0;
  std::vector<SFx> sfx;
  Delegate<void(LevelLoseSignal)> onLose = Delegate<void(LevelLoseSignal)>::From([this](LevelLoseSignal) { ++loses; });
  Delegate<void(SoundSignal)> onSound = Delegate<void(SoundSignal)>::From([this](SoundSignal s) { sfx.push_back(s.Sfx); });

  MovementFixture() {
    world.BeginBatch();
    GameObject* pivot = world.CreateGameObject("Pivot");
    auto* spawner = pivot->AddComponent<FakeSpawner>();
    spawner->root = &level->transform();
    movement = pivot->AddComponent<LevelMovement>();
    movement->_signalBus = bus;
    movement->_levelSpawner = spawner;
    movement->_levelSpeed = speed;
    movement->_maxSpeed = maxSpeed;
    movement->_normalizedSpeed = normalized;
    movement->_speed = 20;
    // Also the length of the glide to a stop and of the wait before a barrier's loss, which is why
    // the tests check shortly before and after half a second.
    movement->_accelerationTime = 0.5f;
    world.EndBatch();
    // Subscribed after the batch, so anything fired while the objects are created is not recorded.
    bus->Subscribe(onLose);
    bus->Subscribe(onSound);
    world.Step(kDt);
  }
  float Z() const { return level->transform().position().z; }
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
};

// Full speed is published before anything starts, while the normalised speed is still 0. Move is
// already true, so the root stands still just because the speed is zero.
TEST(LevelMovement, CreationPublishesFullSpeedAndBecomesTheNormalisedSource) {
  MovementFixture f;
  EXPECT_EQ(f.maxSpeed->Value(), 20.0f);
  EXPECT_EQ(f.normalized->Value(), 0.0f);
  EXPECT_TRUE(f.movement->Move());
}

TEST(LevelMovement, StartAcceleratesToFullSpeedAndMovesTheRootBackwards) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  EXPECT_EQ(f.sfx, (std::vector<SFx>{SFx::LevelStart}));
  // Half of the acceleration time. The test asks only for a speed between the ends, so the shape
  // of the curve can change without breaking it.
  f.Seconds(0.25f);
  float mid = f.speed->Value();
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 20.0f);
  f.Seconds(0.5f);
  EXPECT_FLOAT_EQ(f.speed->Value(), 20.0f);
  EXPECT_FLOAT_EQ(f.normalized->Value(), 1.0f);
  float z0 = f.Z();
  f.Seconds(1.0f);
  // The level runs towards -z, so one second at 20 changes Z by about -20. The tolerance of 0.05
  // absorbs rounding over 60 steps.
  EXPECT_NEAR(f.Z() - z0, -20.0f, 0.05f) << "one second at full speed";
  EXPECT_NEAR(f.level->transform().position().x, 0.0f, 1e-6f);
}

// The speed drops to 0 within the signal, but the loss waits: none after 0.45 seconds, one after
// 0.55.
TEST(LevelMovement, BarrierHaltsAtOnceAndLosesAfterTheAccelerationTime) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  f.Seconds(1.0f);
  f.bus->Fire(HurdleSignal(HurdleType::Barrier));
  EXPECT_EQ(f.speed->Value(), 0.0f);
  float z = f.Z();
  f.Seconds(0.45f);
  EXPECT_EQ(f.loses, 0);
  EXPECT_EQ(f.Z(), z) << "halted: the level does not move";
  f.Seconds(0.1f);
  EXPECT_EQ(f.loses, 1);
  EXPECT_EQ(f.sfx.back(), SFx::LevelLose);
}

TEST(LevelMovement, StoveGlidesToAStopAndLosesAtTheEndOfTheGlide) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  f.Seconds(1.0f);
  f.bus->Fire(HurdleSignal(HurdleType::Stove));
  f.Seconds(0.25f);
  EXPECT_GT(f.speed->Value(), 0.0f) << "still gliding";
  EXPECT_EQ(f.loses, 0);
  f.Seconds(0.3f);
  EXPECT_EQ(f.speed->Value(), 0.0f);
  EXPECT_EQ(f.loses, 1);
  EXPECT_FALSE(f.movement->IsMoving());
}

TEST(LevelMovement, LiftedFingerStopsTheAccelerationThenGlidesAndCallsBack) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  f.Seconds(0.2f);
  int halted = 0;
  // Lifted at 0.2 seconds, while the speed is still rising. The glide has to replace the
  // acceleration, or the two would both write the speed.
  f.bus->Fire(InputSignal(false, [&] { ++halted; }));
  f.Seconds(0.3f);
  EXPECT_EQ(halted, 0);
  EXPECT_GT(f.speed->Value(), 0.0f);
  // Touching again before the stop restarts from the present speed.
  float before = f.speed->Value();
  f.bus->Fire(InputSignal(true, nullptr));
  f.Seconds(0.05f);
  EXPECT_GT(f.speed->Value(), before);
  f.Seconds(1.0f);
  EXPECT_EQ(halted, 0) << "the glide that would have called back was stopped";
  EXPECT_FLOAT_EQ(f.speed->Value(), 20.0f);
  // This lift is left alone, so the glide reaches its end and the callback runs once.
  f.bus->Fire(InputSignal(false, [&] { ++halted; }));
  f.Seconds(0.6f);
  EXPECT_EQ(halted, 1);
  EXPECT_EQ(f.speed->Value(), 0.0f);
}

TEST(LevelMovement, MoveFalseKeepsTheRootStillWhileTheSpeedChanges) {
  MovementFixture f;
  f.movement->SetMove(false);
  f.bus->Fire(LevelStartSignal());
  f.Seconds(1.0f);
  EXPECT_FLOAT_EQ(f.speed->Value(), 20.0f);
  EXPECT_EQ(f.Z(), 0.0f);
  f.movement->SetMove(true);
  f.Seconds(0.5f);
  // Half a second at 20 covers about 10 units. The limit of -9 leaves some room, yet still shows
  // that full speed applied at once, with no new ramp.
  EXPECT_LT(f.Z(), -9.0f);
}

TEST(LevelMovement, FinishLineGlidesToAStopAndPlaysTheWin) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  f.Seconds(1.0f);
  f.bus->Fire(FinishLineSignal());
  f.Seconds(0.6f);
  EXPECT_EQ(f.speed->Value(), 0.0f);
  EXPECT_EQ(f.sfx.back(), SFx::LevelWin);
  EXPECT_EQ(f.loses, 0);
}

TEST(LevelMovement, RefreshResetsSpeedAndPutsThePivotBackAtTheOrigin) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  // Still accelerating, so the refresh has to stop a running change of speed as well as clear the
  // value.
  f.Seconds(0.3f);
  f.movement->transform().SetPosition({1, 2, 3});
  f.movement->transform().SetRotation(Quat::Euler(0, 30, 0));
  f.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.speed->Value(), 0.0f);
  EXPECT_FALSE(f.movement->IsMoving());
  EXPECT_EQ(f.movement->transform().position(), Vec3::Zero());
  EXPECT_EQ(f.movement->transform().rotation(), Quat::Identity());
}

// A restart or give-up right after a hit: the loss still on its way belongs to the old level.
TEST(LevelMovement, ARefreshCancelsTheLossStillOnItsWay) {
  struct Case {
    const char* name;
    HurdleType hit;
    bool fall;
  };
  // Glides and halts are both covered, since the loss comes at the end of a glide in one and after
  // a wait in the other. In the fall row the hit is ignored and a fall signal is fired instead.
  for (const Case& c : {Case{"stove glide", HurdleType::Stove, false}, Case{"volcano glide", HurdleType::Volcano, false},
                        Case{"barrier halt", HurdleType::Barrier, false}, Case{"spikes halt", HurdleType::Spikes, false},
                        Case{"fall glide", HurdleType::Stove, true}}) {
    MovementFixture f;
    f.bus->Fire(LevelStartSignal());
    f.Seconds(1.0f);
    if (c.fall)
      f.bus->Fire(PlayerFallSignal());
    else
      f.bus->Fire(HurdleSignal(c.hit));
    // Well inside the half second, so the loss is still pending when the refresh arrives.
    f.Seconds(0.1f);
    f.bus->Fire(LevelRefreshSignal());
    EXPECT_EQ(f.speed->Value(), 0.0f) << c.name;
    // Far beyond the time at which the loss would have come, so a zero count means it was
    // cancelled and not merely late.
    f.Seconds(1.0f);
    EXPECT_EQ(f.loses, 0) << c.name << ": no lose screen over the new level";
    EXPECT_EQ(std::count(f.sfx.begin(), f.sfx.end(), SFx::LevelLose), 0) << c.name;
    EXPECT_EQ(f.speed->Value(), 0.0f) << c.name << ": the new level waits for its start";
    f.bus->Fire(LevelStartSignal());
    f.Seconds(1.0f);
    EXPECT_FLOAT_EQ(f.speed->Value(), 20.0f) << c.name << ": and runs normally after it";
    EXPECT_EQ(f.loses, 0) << c.name;
  }
}

TEST(LevelMovement, RocketRideStopsRampsUpWithoutMovingAndMovesAgainAtTheFinish) {
  MovementFixture f;
  f.bus->Fire(LevelStartSignal());
  f.Seconds(1.0f);
  f.bus->Fire(RocketStartSignal());
  f.Seconds(0.6f);
  EXPECT_EQ(f.speed->Value(), 0.0f);
  EXPECT_FALSE(f.movement->IsMoving());
  // Taken once the level has stopped, so that any movement during the ride would show up.
  float z = f.Z();
  f.bus->Fire(RocketReadySignal());
  f.Seconds(1.0f);
  EXPECT_FLOAT_EQ(f.speed->Value(), 20.0f);
  EXPECT_EQ(f.Z(), z) << "the rocket level reads the speed; the track stays";
  f.bus->Fire(RocketFinishSignal(1.0f, nullptr));
  EXPECT_EQ(f.speed->Value(), 0.0f);
  f.Seconds(1.0f);
  // No start signal is needed after the ride. Even if the half-second ramp covered nothing, the
  // remaining half second at 20 would give 10 units, well past the 5 asked for.
  EXPECT_LT(f.Z(), z - 5);
}

}  // namespace
}  // namespace gobble
