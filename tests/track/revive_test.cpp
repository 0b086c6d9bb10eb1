// A revive on the track rig: the world glides back to the last checkpoint, the progress counts
// back with it, spent turns are armed again and the colour barrier locks again with its buttons
// up. Each observer of the revive is checked on one run.
#include <gtest/gtest.h>

#include <cmath>

#include "core/global_values.h"
#include "level/level_checkpoint.h"
#include "level/level_distance_calculator.h"
#include "level/level_measurement.h"
#include "level/level_movement.h"
#include "level/level_spawner.h"
#include "level/level_turning.h"
#include "platform/engine/world.h"
#include "screens/level_progress_view.h"
#include "track/barrier.h"
#include "track/finish_line.h"
#include "track/track_motion.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
using Tint = BarrierManager::Tint;
// At the rig's speed of 12 a step moves the level about 0.2 units, less than the 0.5 depth of the
// thinnest volumes placed on the track.
constexpr float kDt = 1.0f / 60.0f;

// Stands in for the level spawner: movement, checkpoint and distance calculator reach the moving
// level root through LevelRoot(). The root is null until the rig's constructor sets it, which
// happens before the batch ends.
class FakeSpawner : public Component, public ReadableLevelRoot {
  GOBBLE_COMPONENT(FakeSpawner)
 public:
  Transform* root = nullptr;
  Transform* LevelRoot() const override { return root; }
};

class Bar : public Component, public ILevelProgressView {
  GOBBLE_COMPONENT(Bar)
 public:
  float progress = 0;
  void SetProgress(float p) override { progress = p; }
  void Refresh() override { progress = 0; }
};

// The order of members matters: `world` comes first because the initialisers below create their
// assets in it, and it is therefore also destroyed last.
struct ReviveRig {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloat* speed = world.CreateAsset<GlobalFloat>("speed");
  GlobalFloat* maxSpeed = world.CreateAsset<GlobalFloat>("max");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("normalized");
  GameObject* player = nullptr;
  GameObject* pivot = nullptr;
  GameObject* root = nullptr;
  LevelMovement* movement = nullptr;
  LevelCheckpoint* checkpoint = nullptr;
  LevelDistanceCalculator* distance = nullptr;
  Bar* bar = nullptr;
  Turn* turn = nullptr;
  BarrierGate* gate = nullptr;
  std::vector<BarrierButton*> buttons;

  // The volume is a trigger whose centre is raised by half its height, so that it stands on the
  // track: a height of 3 gives a centre at 1.5 and a span from 0 to 3. Positions are local to the
  // root, so objects travel with the level.
  GameObject* Place(const std::string& name, float z, Vec3 volume) {
    GameObject* go = world.CreateGameObject(name, &root->transform());
    go->transform().SetLocalPosition({0, 0, z});
    go->AddComponent<BoxCollider>(volume, true, Vec3{0, volume.y * 0.5f, 0});
    return go;
  }

  ReviveRig() {
    // Components get their fields after AddComponent, so creation is batched: the creation hooks
    // wait for EndBatch() and then find the bus, spawner and speeds in place.
    world.BeginBatch();
    player = testing::MakePlayerVolume(world);
    pivot = world.CreateGameObject("Pivot");
    GameObject* parent = world.CreateGameObject("Level Parent", &pivot->transform());
    root = world.CreateGameObject("Level", &parent->transform());
    root->AddComponent<LevelMeasurement>()->_value = 100;
    auto* spawner = world.CreateGameObject("Spawner")->AddComponent<FakeSpawner>();
    spawner->root = &root->transform();
    movement = pivot->AddComponent<LevelMovement>();
    movement->_signalBus = bus;
    movement->_levelSpawner = spawner;
    movement->_levelSpeed = speed;
    movement->_maxSpeed = maxSpeed;
    movement->_normalizedSpeed = normalized;
    movement->_speed = 12;
    movement->_accelerationTime = 0.2f;
    auto* turning = pivot->AddComponent<LevelTurning>();
    turning->_signalBus = bus;
    turning->_normalizedSpeed = normalized;
    checkpoint = pivot->AddComponent<LevelCheckpoint>();
    checkpoint->_signalBus = bus;
    checkpoint->_levelSpawner = spawner;
    // The waits in the test depend on this value: 0.4 seconds after the revive lies inside the
    // glide, 0.9 seconds lies beyond it.
    checkpoint->_rewindDuration = 0.8f;
    bar = world.CreateGameObject("Bar")->AddComponent<Bar>();
    distance = world.CreateGameObject("Progress")->AddComponent<LevelDistanceCalculator>();
    distance->_signalBus = bus;
    distance->_levelSpawner = spawner;
    distance->_levelProgress = bar;

    // Along the track: a checkpoint, the green button, the green gate, a gentle turn.
    Place("Checkpoint", 10, {6, 3, 0.5f})->AddComponent<Checkpoint>()->_signalBus = bus;
    GameObject* barrier = world.CreateGameObject("Barrier", &root->transform());
    auto* manager = barrier->AddComponent<BarrierManager>();
    manager->_signalBus = bus;
    GameObject* g = Place("Gate", 30, {6, 2.4f, 0.5f});
    g->transform().SetParent(&barrier->transform());
    gate = g->AddComponent<BarrierGate>();
    gate->_signalBus = bus;
    gate->_type = HurdleType::Barrier;
    gate->_tint = Tint::Green;
    gate->_posYLocked = 0;
    // The gate's volume is 2.4 high, so at -2.6 its top lies 0.2 below the track and the runner
    // passes over it.
    gate->_posYUnocked = -2.6f;
    gate->_speed = 10;
    manager->_gate = gate;
    for (Tint t : {Tint::Green, Tint::Red}) {
      GameObject* b = Place(BarrierManager::TintName(t), 20, {1.4f, 1, 1.4f});
      b->transform().SetParent(&barrier->transform());
      // Place() put both buttons at x 0; this leaves the green one in the runner's path and moves
      // the red one 2 units aside, so that a run presses the button matching the gate.
      b->transform().SetLocalPosition({t == Tint::Green ? 0.0f : 2.0f, 0, 20});
      auto* button = b->AddComponent<BarrierButton>();
      button->_manager = manager;
      button->_tint = t;
      button->_posYNeutral = 0.1f;
      button->_posYPressed = -0.05f;
      button->_speed = 2;
      GameObject* cap = world.CreateGameObject("Cap", &b->transform());
      cap->transform().SetLocalPosition({0, 0.1f, 0});
      button->_button = &cap->transform();
      manager->_buttons.push_back(button);
      buttons.push_back(button);
    }
    GameObject* t = Place("Turn", 40, {6, 3, 0.5f});
    turn = t->AddComponent<Turn>();
    turn->_signalBus = bus;
    turn->_maxSpeed = maxSpeed;
    turn->_collider = t->GetComponent<Collider>();
    turn->_angle = -10;
    turn->_turnFactor = 4;
    world.EndBatch();
    world.Step(kDt);
  }
  // The level runs until its root has gone `z` units.
  void RunTo(float z) {
    bus->Fire(LevelStartSignal());
    // The root moves towards negative z, hence the sign. The cap of 1200 steps, 20 seconds, ends
    // the loop if the level stands still, and the caller's assertions then fail instead of the
    // test hanging.
    for (int i = 0; i < 60 * 20 && -root->transform().localPosition().z < z; ++i) world.Step(kDt);
  }
  // Adding 0.5 before the cast rounds to the nearest step: 0.4 seconds is 24 steps even if the
  // division comes out slightly below 24.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
};

TEST(Revive, EveryTrackObserverOfTheReviveResetsItsPart) {
  ReviveRig r;
  Heard<TurnSignal> turns(r.bus);
  Heard<HurdleSignal> hurdles(r.bus);
  Heard<LevelRewindSignal> rewinds(r.bus);
  r.RunTo(48);
  ASSERT_EQ(turns.count(), 1u);
  ASSERT_TRUE(r.gate->Unlocked()) << "the green button opened the gate";
  EXPECT_EQ(hurdles.count(), 0u) << "an open gate does not hurt";
  Vec3 saved = r.checkpoint->SavedLevelPosition();
  ASSERT_NEAR(saved.z, -10, 0.6f) << "saved at the checkpoint";
  EXPECT_NEAR(std::fabs(Dot(r.checkpoint->SavedRotation(), Quat::Identity())), 1, 1e-6f) << "before the turn";

  // A loss, then the revive. The runner's contacts are off from the loss to the end of the
  // glide back, as the player's manager has them.
  r.bus->Fire(HurdleSignal(HurdleType::Stove));
  r.player->SetActive(false);
  r.Seconds(0.5f);
  float lostAt = r.bar->progress;
  ASSERT_GT(lostAt, 0.47f);
  r.bus->Fire(PlayerReviveSignal());

  // The distance counts down while the level glides back.
  EXPECT_EQ(r.distance->Method(), LevelDistanceCalculator::CalculationMethod::Negative);
  // Half of the 0.8 second glide: the bar has already dropped, but LevelRewindSignal waits for the
  // end of the glide.
  r.Seconds(0.4f);
  EXPECT_LT(r.bar->progress, lostAt);
  EXPECT_EQ(rewinds.count(), 0u);
  // The turn is armed again and the barrier locked with every button up.
  EXPECT_TRUE(r.turn->_collider->enabled());
  // Still in mid-glide, so the gate must lock on the revive itself and not on the rewind signal.
  EXPECT_FALSE(r.gate->Unlocked());
  r.Seconds(0.5f);
  ASSERT_EQ(rewinds.count(), 1u);
  // Contacts return after the glide; earlier, the re-armed turn would pass through an active
  // runner on its way back and could be spent again.
  r.player->SetActive(true);
  EXPECT_NEAR((r.root->transform().localPosition() - saved).Length(), 0, 1e-4f) << "back at the checkpoint";
  EXPECT_NEAR(std::fabs(Dot(r.pivot->transform().rotation(), Quat::Identity())), 1, 1e-6f) << "and turned back";
  // The saved z is negative and the level is 100 long, so about -10 becomes a progress of about
  // 0.10.
  EXPECT_NEAR(r.bar->progress, -saved.z / 100, 2e-3f);
  EXPECT_EQ(r.distance->Method(), LevelDistanceCalculator::CalculationMethod::Positive);
  EXPECT_FLOAT_EQ(r.gate->transform().localPosition().y, 0.0f);
  for (BarrierButton* b : r.buttons) EXPECT_FLOAT_EQ(b->_button->localPosition().y, 0.1f);

  // The same stretch again: the button opens the gate, the turn turns, the bar counts up.
  r.RunTo(48);
  // The second start runs from the checkpoint, before the button at 20 and the turn at 40, so both
  // are met again.
  EXPECT_TRUE(r.gate->Unlocked());
  EXPECT_EQ(hurdles.count(), 1u) << "only the stove of the test";
  EXPECT_EQ(turns.count(), 2u);
  EXPECT_NEAR(r.bar->progress, 0.48f, 0.02f);
}

}  // namespace
}  // namespace gobble
