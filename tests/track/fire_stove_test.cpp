/*
 * Runs a stove with a 1.5 second phase and checks its lit state, flames, plate colour and hurdle
 * signal as time passes. StoveFixture wires the stove inside a batch, and Seconds turns durations
 * into whole frames. The gradient that colours the plate is also tested alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "track/fire_stove.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kDt = 1.0f / 60.0f;
const Color kLit{1, 0.4f, 0};
const Color kCold{0.2f, 0.2f, 0.2f};

// `world` must stay the first member, because the initialisers of `bus` and `plate` create their
// assets from it.
struct StoveFixture {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Material* plate = world.CreateAsset<Material>("Plate");
  FireStove* stove = nullptr;
  ParticleSystem* fire = nullptr;

  StoveFixture() {
    // The plate starts cold, so reading kLit later proves that the stove changed it.
    plate->SetColor(kCold);
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Stove");
    stove = go->AddComponent<FireStove>();
    stove->_signalBus = bus;
    stove->_type = HurdleType::Stove;
    stove->_stoveMat = plate;
    stove->_stoveColor.keys = {{0, kLit}, {1, kCold}};
    stove->_duration = 1.5f;
    fire = world.CreateGameObject("Fire", &go->transform())->AddComponent<ParticleSystem>();
    // With automatic play off, any emission seen comes from the stove.
    fire->main.playOnAwake = false;
    stove->_fireFx.push_back(fire);
    world.EndBatch();
  }
  // Adding 0.5 rounds to the nearest frame: 0.6 s is 36 frames, even if the division lands just
  // below 36 and the cast would cut it to 35.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
};

void ExpectColor(Color got, Color want, const char* when) {
  EXPECT_NEAR(got.r, want.r, 1e-3f) << when;
  EXPECT_NEAR(got.g, want.g, 1e-3f) << when;
  EXPECT_NEAR(got.b, want.b, 1e-3f) << when;
}

TEST(FireStove, StartsLitThenAlternatesEveryDuration) {
  StoveFixture f;
  f.world.Step(kDt);
  EXPECT_TRUE(f.stove->Lit());
  EXPECT_TRUE(f.fire->isEmitting());
  f.Seconds(0.6f);  // the colour takes a third of the duration
  ExpectColor(f.plate->color(), kLit, "burning");
  // About 1.62 s have now run, just past the first switch at 1.5 s. The later waits reach about
  // 2.22 s, when the cooling is over, and 3.22 s, past the second switch.
  f.Seconds(1.0f);
  EXPECT_FALSE(f.stove->Lit());
  EXPECT_FALSE(f.fire->isEmitting()) << "the flames stop emitting";
  f.Seconds(0.6f);
  ExpectColor(f.plate->color(), kCold, "cold");
  f.Seconds(1.0f);
  EXPECT_TRUE(f.stove->Lit());
  EXPECT_TRUE(f.fire->isEmitting());
}

TEST(FireStove, HurtsWhetherItBurnsOrNot) {
  StoveFixture f;
  Heard<HurdleSignal> hurdles(f.bus);
  f.world.Step(kDt);
  f.stove->Trigger();
  f.Seconds(1.6f);
  ASSERT_FALSE(f.stove->Lit());
  f.stove->Trigger();
  // This must be an ASSERT, since got[1] below is read only if two signals arrived.
  ASSERT_EQ(hurdles.count(), 2u);
  EXPECT_EQ(hurdles.got[1].Type, HurdleType::Stove);
}

TEST(StoveGradient, BlendsBetweenKeysAndHoldsTheEnds) {
  StoveGradient g;
  g.keys = {{0.25f, Color{0, 0, 0}}, {0.75f, Color{1, 0.5f, 0}}};
  struct Case {
    float t;
    Color want;
  };
  // At 0.5 the blend is (0.5 - 0.25) / (0.75 - 0.25) = 0.5, giving half of the second colour. 0
  // and 1 lie outside the keys and take the nearest one.
  for (Case c : {Case{0, {0, 0, 0}}, Case{0.25f, {0, 0, 0}}, Case{0.5f, {0.5f, 0.25f, 0}}, Case{0.75f, {1, 0.5f, 0}}, Case{1, {1, 0.5f, 0}}})
    ExpectColor(g.Evaluate(c.t), c.want, std::to_string(c.t).c_str());
  // A gradient without keys yields white.
  EXPECT_EQ(StoveGradient{}.Evaluate(0.5f), Color::White());
}

}  // namespace
}  // namespace gobble
