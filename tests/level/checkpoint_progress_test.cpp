/*
 * Checks the progress bar's distance counting and the rewind to a checkpoint after a revive, which
 * have to agree with each other. The fixture nests a level root under a parent under the pivot:
 * tests slide the root to run the level and pose the pivot to stand for turns and climbs.
 * LevelDistanceCalculator turns the root's movement into progress, counting forwards, backwards
 * during a rewind, or not at all after the finish. LevelCheckpoint saves the pose on a checkpoint
 * signal and glides back to it on a revive. Several steps wait for the next frame, so tests must
 * step the world between firing a signal and reading its late effects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "level/level_checkpoint.h"
#include "core/global_values.h"
#include "level/level_distance_calculator.h"
#include "level/level_elevation.h"
#include "level/level_falling.h"
#include "level/level_measurement.h"
#include "level/level_spawner.h"
#include "level/level_turning.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "screens/level_progress_view.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kDt = 1.0f / 60.0f;

// Hands out whatever root the test has set. Pointing it at another level is how the tests imitate
// a respawn.
class FakeSpawner : public Component, public ReadableLevelRoot {
  GOBBLE_COMPONENT(FakeSpawner)
 public:
  Transform* root = nullptr;
  Transform* LevelRoot() const override { return root; }
};

class ProgressBar : public Component, public ILevelProgressView {
  GOBBLE_COMPONENT(ProgressBar)
 public:
  // Starts at -1, a value no real progress has, so a bar that was never updated cannot pass for
  // one at zero.
  float progress = -1;
  int refreshes = 0;
  void SetProgress(float p) override { progress = p; }
  void Refresh() override {
    ++refreshes;
    progress = 0;
  }
};

// The pivot carries the turn and height of the whole rig, and the root below it carries the
// distance run. A rewind has to restore both.
struct ProgressFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  FakeSpawner* spawner = nullptr;
  GameObject* pivot = nullptr;
  GameObject* parent = nullptr;
  GameObject* root = nullptr;
  LevelCheckpoint* checkpoint = nullptr;
  LevelDistanceCalculator* distance = nullptr;
  ProgressBar* bar = nullptr;

  explicit ProgressFixture(float length = 100) {
    world.BeginBatch();
    pivot = world.CreateGameObject("Pivot");
    parent = world.CreateGameObject("Level Parent", &pivot->transform());
    root = MakeLevel(length);
    spawner = world.CreateGameObject("Spawner")->AddComponent<FakeSpawner>();
    spawner->root = &root->transform();
    checkpoint = pivot->AddComponent<LevelCheckpoint>();
    checkpoint->_signalBus = bus;
    checkpoint->_levelSpawner = spawner;
    checkpoint->_rewindDuration = 1.0f;
    bar = world.CreateGameObject("Bar")->AddComponent<ProgressBar>();
    distance = world.CreateGameObject("Progress")->AddComponent<LevelDistanceCalculator>();
    distance->_signalBus = bus;
    distance->_levelSpawner = spawner;
    distance->_levelProgress = bar;
    world.EndBatch();
    // The calculator reads the level's length on the first frame, so one step here lets tests
    // start with the total already known.
    world.Step(kDt);
  }
  // Builds a level but does not make it current. A test that replaces the level must set both
  // root, which Run moves, and spawner->root, which the components read.
  GameObject* MakeLevel(float length) {
    GameObject* r = world.CreateGameObject("Level", &parent->transform());
    r->AddComponent<LevelMeasurement>()->_value = length;
    return r;
  }
  // The level runs towards the player along world -z by `units`, over several frames.
  void Run(float units, int frames = 10) {
    // Moving in equal parts lets the calculator add up small steps, as in play: 40 units in 10
    // frames is 4 a frame. World space keeps the direction the same however the pivot is turned.
    for (int i = 0; i < frames; ++i) {
      root->transform().Translate({0, 0, -units / static_cast<float>(frames)}, Transform::Space::World);
      world.Step(kDt);
    }
  }
  // Adding a half before the cast rounds to the nearest step. A quotient that lands a hair under
  // 30 would otherwise be cut to 29.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
};

// A frame's move of 3 across and 4 along is 5 units over the ground. Five frames make 25 of 100,
// so the bar shows 0.25, and the 0.6 drop in each frame adds nothing.
TEST(LevelDistanceCalculator, ProgressIsTheGroundDistanceOverTheLevelLength) {
  ProgressFixture f;
  EXPECT_EQ(f.distance->TotalDistance(), 100.0f) << "read from the level root on the first frame";
  // 15 sideways and 20 along, and a climb that does not count.
  for (int i = 0; i < 5; ++i) {
    f.root->transform().Translate({3, -0.6f, -4}, Transform::Space::World);
    f.world.Step(kDt);
  }
  EXPECT_NEAR(f.bar->progress, 0.25f, 1e-5f);
  f.root->transform().Translate({0, 5, 0}, Transform::Space::World);
  f.world.Step(kDt);
  EXPECT_NEAR(f.bar->progress, 0.25f, 1e-5f) << "vertical movement alone does not count";
}

TEST(LevelDistanceCalculator, CurveTravelIsInjectedWhileTheRootStandsStill) {
  ProgressFixture f;
  f.Run(10);
  for (int i = 0; i < 10; ++i) {
    // Ten injections of 1.5 make 15, and with the 10 already run that is 25 of 100. The root does
    // not move meanwhile, so the amount is not counted twice.
    f.distance->Inject(1.5f);
    f.world.Step(kDt);
  }
  EXPECT_NEAR(f.bar->progress, 0.25f, 1e-5f);
}

TEST(LevelDistanceCalculator, TheFinishLineFillsTheBarAndFreezesIt) {
  ProgressFixture f;
  f.Run(90);
  f.bus->Fire(FinishLineSignal());
  // Read without a step in between: the signal itself fills the bar from 0.9 to 1. The run that
  // follows must not change it.
  EXPECT_EQ(f.bar->progress, 1.0f);
  f.Run(5);
  EXPECT_EQ(f.bar->progress, 1.0f);
  EXPECT_EQ(f.distance->Method(), LevelDistanceCalculator::CalculationMethod::Skip);
}

TEST(LevelDistanceCalculator, ARefreshStartsOverWithTheNewTemplatesLength) {
  ProgressFixture f;
  f.Run(50);
  // Finishing first leaves the calculator in Skip, so the refresh has to bring back counting as
  // well as clear the distance.
  f.bus->Fire(FinishLineSignal());
  // The spawner replaces the level within the refresh.
  f.world.Destroy(f.root);
  f.root = f.MakeLevel(200);
  f.spawner->root = &f.root->transform();
  f.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.bar->refreshes, 1);
  EXPECT_EQ(f.distance->Distance(), 0.0f);
  EXPECT_EQ(f.distance->Method(), LevelDistanceCalculator::CalculationMethod::Positive);
  EXPECT_EQ(f.distance->TotalDistance(), 100.0f) << "the new length is read on the next frame";
  f.world.Step(kDt);
  EXPECT_EQ(f.distance->TotalDistance(), 200.0f);
  // The same 50 units that filled half of the first level are a quarter of this one, 50 of 200.
  f.Run(50);
  EXPECT_NEAR(f.bar->progress, 0.25f, 1e-5f);
}

// The root has no LevelMeasurement, so there is no length to divide by. No bar is wired either,
// and the frames still have to run through with the total left at 0.
TEST(LevelDistanceCalculator, ALevelWithoutALengthIsAnErrorOnTheFirstFrame) {
  World world;
  // Created before the batch ends and the first frame runs, so that it is listening when the error
  // is logged.
  CaptureSink log;
  world.BeginBatch();
  GameObject* root = world.CreateGameObject("Level");
  auto* spawner = world.CreateGameObject("Spawner")->AddComponent<FakeSpawner>();
  spawner->root = &root->transform();
  auto* d = world.CreateGameObject("Progress")->AddComponent<LevelDistanceCalculator>();
  d->_signalBus = world.CreateAsset<SignalBus>("bus");
  d->_levelSpawner = spawner;
  world.EndBatch();
  world.Step(kDt);
  bool error = false;
  // One matching entry is enough, and other log lines do not disturb the result.
  for (auto& e : log.Entries()) error |= e.level == LogLevel::Error && e.message.find("no length") != std::string::npos;
  EXPECT_TRUE(error);
  root->transform().Translate({0, 0, -5});
  world.Step(kDt);
  EXPECT_EQ(d->TotalDistance(), 0.0f);
}

TEST(LevelCheckpoint, ARevivingRewindGlidesBackToTheLastCheckpointPose) {
  ProgressFixture f;
  Heard<LevelRewindSignal> rewinds(f.bus);
  // Run to a checkpoint 40 units in, after a turn and a climb.
  f.Run(40);
  f.pivot->transform().SetPositionAndRotation({0, -2, 0}, Quat::Euler(0, 90, 0));
  f.bus->Fire(CheckpointSignal());
  // Kept as a local position, because the pivot moves again afterwards and would carry a world
  // position along with it.
  Vec3 levelAtCheckpoint = f.root->transform().localPosition();
  // On to 60, turned and climbed some more, then lost.
  f.Run(20);
  f.pivot->transform().SetPositionAndRotation({0, -5, 0}, Quat::Euler(0, 180, 0));
  f.world.Step(kDt);
  // 40 and 20 units of 100 give 0.6. Turning and lowering the pivot in between has added nothing
  // to the distance.
  ASSERT_NEAR(f.bar->progress, 0.6f, 1e-4f);

  f.bus->Fire(PlayerReviveSignal());
  EXPECT_EQ(f.distance->Method(), LevelDistanceCalculator::CalculationMethod::Negative);
  // Half of the one second that the rewind takes, so the bar must be somewhere between 0.6 and
  // 0.4.
  f.Seconds(0.5f);
  EXPECT_EQ(rewinds.count(), 0u) << "still gliding";
  float midway = f.bar->progress;
  EXPECT_LT(midway, 0.6f);
  EXPECT_GT(midway, 0.4f);
  // Together with the first half this makes 1.05 seconds, just past the end of the glide.
  f.Seconds(0.55f);
  ASSERT_EQ(rewinds.count(), 1u) << "announced once, when the glide is done";
  EXPECT_NEAR((f.pivot->transform().position() - Vec3{0, -2, 0}).Length(), 0, 1e-4f);
  // A quaternion and its negative describe the same rotation, so the size of the dot product is
  // compared with 1 and its sign is ignored.
  EXPECT_NEAR(std::fabs(Dot(f.pivot->transform().rotation(), Quat::Euler(0, 90, 0))), 1, 1e-5f);
  EXPECT_NEAR((f.root->transform().localPosition() - levelAtCheckpoint).Length(), 0, 1e-4f);
  EXPECT_NEAR(f.bar->progress, 0.4f, 1e-3f) << "the bar ran back with the level";
  EXPECT_EQ(f.distance->Method(), LevelDistanceCalculator::CalculationMethod::Positive);
  f.Run(10);
  EXPECT_NEAR(f.bar->progress, 0.5f, 1e-3f) << "and counts up again";
}

// No checkpoint signal is fired, so the pose saved at the start of the level is the one restored.
// In this fixture that is the origin with no rotation.
TEST(LevelCheckpoint, WithoutACheckpointTheRewindGoesBackToTheStartOfTheLevel) {
  ProgressFixture f;
  f.Run(30);
  f.pivot->transform().SetPositionAndRotation({0, -3, 0}, Quat::Euler(0, -45, 0));
  f.bus->Fire(PlayerReviveSignal());
  f.Seconds(1.1f);
  EXPECT_NEAR(f.pivot->transform().position().Length(), 0, 1e-4f);
  EXPECT_NEAR(std::fabs(Dot(f.pivot->transform().rotation(), Quat::Identity())), 1, 1e-5f);
  EXPECT_NEAR(f.root->transform().localPosition().Length(), 0, 1e-4f);
}

TEST(LevelCheckpoint, AfterARefreshTheStartIsSavedOneFrameLater) {
  ProgressFixture f;
  f.Run(30);
  f.bus->Fire(CheckpointSignal());
  f.bus->Fire(LevelRefreshSignal());
  // The rest of the frame's resets put the new level in place.
  f.pivot->transform().SetPosition({0, 0, 0});
  f.root->transform().SetLocalPosition({0, 0, 0});
  // Saving at once would store a pose that the other resets of the same frame are still about to
  // change, so the old -30 must still be there.
  EXPECT_NEAR(f.checkpoint->SavedLevelPosition().z, -30, 1e-4f) << "not yet";
  f.world.Step(kDt);
  EXPECT_EQ(f.checkpoint->SavedLevelPosition(), Vec3::Zero());
  f.Run(20);
  f.bus->Fire(PlayerReviveSignal());
  f.Seconds(1.1f);
  EXPECT_NEAR(f.root->transform().localPosition().Length(), 0, 1e-4f) << "a revive now goes to the new level's start";
}

// The normalised level speed as a test sets it.
class SpeedDial : public Component, public IProvider<float> {
  GOBBLE_COMPONENT(SpeedDial)
 public:
  // Read through the shared property by both turning and elevation: 1 lets their motions run and 0
  // holds them.
  float value = 1;
  float Value() const override { return value; }
};

TEST(LevelCheckpoint, ALossPartWayThroughATurnAClimbOrADropDoesNotBendTheRewoundWorld) {
  // The loss stops the level with the turn, the climb or the drop half done; the rewind puts the
  // pivot back at the checkpoint, and the rest of that motion belongs to track the runner will
  // pass again.
  struct Case {
    const char* name;
    std::function<void(SignalBus*)> start;
  };
  // Each row starts one motion that is still unfinished after half a second, so one test body can
  // serve all three components.
  const Case cases[] = {
      {"turn", [](SignalBus* bus) { bus->Fire(TurnSignal(90, 1.0f)); }},
      {"climb", [](SignalBus* bus) { bus->Fire(ElevatorSignal(-2, 10, 1.0f)); }},
      {"drop", [](SignalBus* bus) { bus->Fire(RampFallSignal()); }},
  };
  for (const Case& c : cases) {
    ProgressFixture f;
    f.world.BeginBatch();
    auto* normalized = f.world.CreateAsset<GlobalFloatProperty>("normalized");
    auto* dial = f.world.CreateGameObject("Dial")->AddComponent<SpeedDial>();
    normalized->Provide(dial);
    auto* turning = f.pivot->AddComponent<LevelTurning>();
    turning->_signalBus = f.bus;
    turning->_normalizedSpeed = normalized;
    auto* elevation = f.pivot->AddComponent<LevelElevation>();
    elevation->_signalBus = f.bus;
    elevation->_normalizedSpeed = normalized;
    auto* falling = f.pivot->AddComponent<LevelFalling>();
    falling->_signalBus = f.bus;
    falling->_gravity = 2;
    f.world.EndBatch();
    f.world.Step(kDt);
    // Away from the origin, so that returning to the checkpoint cannot be mistaken for returning
    // to the start of the level.
    f.pivot->transform().SetPosition({0, -3, 0});
    f.bus->Fire(CheckpointSignal());
    c.start(f.bus);
    f.Seconds(0.5f);
    // Guards the test itself: if the motion had already ended, nothing would be left over to bend
    // the world and the checks below would prove nothing.
    ASSERT_TRUE(turning->IsTurning() || elevation->IsElevating() || falling->IsFalling()) << c.name;
    dial->value = 0;  // the loss stops the level
    f.Seconds(0.5f);

    f.bus->Fire(PlayerReviveSignal());
    f.Seconds(1.1f);
    dial->value = 1;  // the next tap runs the level again
    // Longer than what was left of the motion, so a turn, climb or drop that had survived the
    // rewind would have moved the pivot by now.
    f.Seconds(1.5f);
    EXPECT_NEAR((f.pivot->transform().position() - Vec3{0, -3, 0}).Length(), 0, 1e-4f) << c.name;
    EXPECT_NEAR(std::fabs(Dot(f.pivot->transform().rotation(), Quat::Identity())), 1, 1e-5f) << c.name;
  }
}

// A refresh in the middle of a glide must end the glide for good. Otherwise it would go on writing
// the old checkpoint's pose over the freshly reset rig.
TEST(LevelCheckpoint, ARestartDuringTheRewindLeavesTheNewLevelWhereTheResetPutIt) {
  ProgressFixture f;
  Heard<LevelRewindSignal> rewinds(f.bus);
  f.pivot->transform().SetPositionAndRotation({0, -2, 0}, Quat::Euler(0, 90, 0));
  f.Run(30);
  f.bus->Fire(CheckpointSignal());
  f.Run(20);
  f.pivot->transform().SetPositionAndRotation({0, -4, 0}, Quat::Euler(0, 180, 0));
  f.bus->Fire(PlayerReviveSignal());
  // 0.3 of the one-second glide, which leaves 0.7 still to run when the level is replaced.
  f.Seconds(0.3f);
  ASSERT_TRUE(f.checkpoint->IsRewinding());

  // The HUD's restart: a new level, and the rig reset by the rest of the refresh.
  f.world.Destroy(f.root);
  f.root = f.MakeLevel(120);
  f.spawner->root = &f.root->transform();
  f.bus->Fire(LevelRefreshSignal());
  f.pivot->transform().SetPositionAndRotation(Vec3::Zero(), Quat::Identity());
  // More than the 0.7 seconds left, so a glide that had not been stopped would have finished and
  // announced itself.
  f.Seconds(1);
  EXPECT_FALSE(f.checkpoint->IsRewinding());
  EXPECT_NEAR(f.pivot->transform().position().Length(), 0, 1e-5f) << "the old level's checkpoint no longer pulls the rig";
  EXPECT_NEAR(std::fabs(Dot(f.pivot->transform().rotation(), Quat::Identity())), 1, 1e-6f);
  EXPECT_EQ(f.checkpoint->SavedPosition(), Vec3::Zero()) << "the new level's start is saved as it is";
  EXPECT_EQ(rewinds.count(), 0u) << "the abandoned glide announces nothing";
}

}  // namespace
}  // namespace gobble
