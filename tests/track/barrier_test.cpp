/*
 * Builds a barrier with one green gate and a red, a green and a blue button, then presses buttons
 * and checks how the caps and the gate move. A button reports to the manager, which knows the
 * gate, and the bus carries the sound, the hurt and the revive. Calling Trigger takes the place of
 * the runner's contact, and the positions change as the test steps the world.
 */
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "track/barrier.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
using Tint = BarrierManager::Tint;
constexpr float kDt = 1.0f / 60.0f;

struct BarrierFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  BarrierManager* manager = nullptr;
  BarrierGate* gate = nullptr;
  std::vector<BarrierButton*> buttons;

  BarrierFixture() {
    world.BeginBatch();
    GameObject* root = world.CreateGameObject("Barrier");
    manager = root->AddComponent<BarrierManager>();
    manager->_signalBus = bus;
    GameObject* g = world.CreateGameObject("Gate", &root->transform());
    gate = g->AddComponent<BarrierGate>();
    gate->_signalBus = bus;
    gate->_type = HurdleType::Barrier;
    // Green is the matching tint throughout these tests; the other two are wrong ones.
    gate->_tint = Tint::Green;
    gate->_posYLocked = 0;
    gate->_posYUnocked = -2;
    gate->_speed = 4;
    manager->_gate = gate;
    for (Tint t : {Tint::Red, Tint::Green, Tint::Blue}) {
      GameObject* b = world.CreateGameObject(BarrierManager::TintName(t), &root->transform());
      auto* button = b->AddComponent<BarrierButton>();
      button->_manager = manager;
      button->_tint = t;
      button->_posYNeutral = 0.1f;
      button->_posYPressed = -0.1f;
      button->_speed = 1;
      GameObject* cap = world.CreateGameObject("Cap", &b->transform());
      // The cap starts at the neutral height, so a button nobody pressed has no way to go.
      cap->transform().SetLocalPosition({0, 0.1f, 0});
      button->_button = &cap->transform();
      manager->_buttons.push_back(button);
      buttons.push_back(button);
    }
    world.EndBatch();
  }
  // Uses the tint's value as an index, so the loop above must create the buttons in the order of
  // the enum.
  BarrierButton* Button(Tint t) { return buttons[static_cast<size_t>(t)]; }
  float CapY(Tint t) { return Button(t)->_button->localPosition().y; }
  float GateY() { return gate->transform().localPosition().y; }
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
};

TEST(Barrier, AButtonOfTheWrongTintPressesDownButLeavesTheGateShut) {
  BarrierFixture f;
  Heard<SoundSignal> sounds(f.bus);
  Heard<HurdleSignal> hurdles(f.bus);
  f.Button(Tint::Red)->Trigger();
  f.Seconds(0.1f);
  EXPECT_NEAR(f.CapY(Tint::Red), 0.0f, 0.01f) << "linear at 1 unit per second: 0.1 down after 0.1 s";
  // The whole way from 0.1 to -0.1 takes 0.2 seconds at this speed, so after 0.4 the cap must rest
  // exactly at the pressed height.
  f.Seconds(0.3f);
  EXPECT_FLOAT_EQ(f.CapY(Tint::Red), -0.1f);
  EXPECT_FLOAT_EQ(f.CapY(Tint::Blue), 0.1f) << "the other buttons stay up";
  EXPECT_FALSE(f.gate->Unlocked());
  EXPECT_FLOAT_EQ(f.GateY(), 0.0f);
  EXPECT_EQ(sounds.count(), 0u);
  f.gate->Trigger();
  ASSERT_EQ(hurdles.count(), 1u) << "still hurts";
  EXPECT_EQ(hurdles.got[0].Type, HurdleType::Barrier);
}

TEST(Barrier, TheRightTintPlaysTheButtonAndLowersTheGateWhichThenDoesNotHurt) {
  BarrierFixture f;
  Heard<SoundSignal> sounds(f.bus);
  Heard<HurdleSignal> hurdles(f.bus);
  f.Button(Tint::Green)->Trigger();
  ASSERT_EQ(sounds.count(), 1u);
  EXPECT_EQ(sounds.got[0].Sfx, SFx::Button);
  EXPECT_TRUE(f.gate->Unlocked());
  f.Seconds(0.25f);
  // 0.25 seconds at 4 units make 1 unit; the tolerance of 0.07 leaves room for one frame of
  // travel, 4/60 or about 0.067.
  EXPECT_NEAR(f.GateY(), -1.0f, 0.07f) << "4 units per second";
  f.Seconds(0.5f);
  EXPECT_FLOAT_EQ(f.GateY(), -2.0f);
  f.gate->Trigger();
  EXPECT_EQ(hurdles.count(), 0u);
}

TEST(Barrier, AReviveLocksTheGateAgainAndReleasesEveryButton) {
  BarrierFixture f;
  f.Button(Tint::Red)->Trigger();
  // Red is pressed as well, so the revive is shown to release a wrong button along with the right
  // one.
  f.Button(Tint::Green)->Trigger();
  f.Seconds(1);
  ASSERT_FLOAT_EQ(f.GateY(), -2.0f);
  f.bus->Fire(PlayerReviveSignal());
  EXPECT_FALSE(f.gate->Unlocked());
  // Long enough for both ways back: the gate needs 0.5 seconds for 2 units, a cap 0.2.
  f.Seconds(1);
  EXPECT_FLOAT_EQ(f.GateY(), 0.0f);
  for (Tint t : {Tint::Red, Tint::Green, Tint::Blue}) EXPECT_FLOAT_EQ(f.CapY(t), 0.1f) << BarrierManager::TintName(t);
  // Starts listening after the revive, so the count covers just the trigger below.
  Heard<HurdleSignal> hurdles(f.bus);
  f.gate->Trigger();
  EXPECT_EQ(hurdles.count(), 1u) << "locked again: it hurts";
}

TEST(Barrier, TintNamesRoundTrip) {
  for (Tint t : {Tint::Red, Tint::Green, Tint::Blue}) EXPECT_EQ(BarrierManager::ParseTint(BarrierManager::TintName(t)), t);
  EXPECT_FALSE(BarrierManager::ParseTint("Purple").has_value());
}

}  // namespace
}  // namespace gobble
