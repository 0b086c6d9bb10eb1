/*
 * Runs particle, trail and texture effects in a small world at 60 steps per second and checks what
 * is left in the scene after given numbers of frames. The speedline test drives its handler
 * through bus signals, the depth test through a flag that the controllers read, and the texture
 * test through elapsed time alone. Components are wired inside a batch, so their fields are set
 * before EndBatch.
 */
#include <gtest/gtest.h>

#include "camera/particle_system_controller.h"
#include "camera/particle_z_axis_controller.h"
#include "camera/speedlines_handler.h"
#include "camera/texture_player.h"
#include "camera/trail_z_axis_controller.h"
#include "core/global_values.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SpeedlinesRig {
  World world;
  // This initialiser uses world, so world has to stay declared above it.
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GameObject* host = nullptr;
  SpeedlinesHandler* handler = nullptr;
  SpeedlinesRig() {
    // The handler gets its lines from this path, so the template is registered before any signal
    // can ask for it.
    world.templates().Register(SpeedlinesHandler::kEffectPath, [](World& w) {
      GameObject* go = w.CreateGameObject("Lines");
      auto* ps = go->AddComponent<ParticleSystem>();
      // Half a second is 30 steps. That is why particles are still there 5 steps after the rocket
      // finishes and gone after 40 more.
      ps->main.startLifetime = {0.5f};
      ps->main.stopAction = ParticleStopAction::Callback;
      ps->emission.rateOverTime = 50;
      go->AddComponent<ParticleSystemController>();
      return go;
    });
    world.BeginBatch();
    host = world.CreateGameObject("Player");
    handler = host->AddComponent<SpeedlinesHandler>();
    handler->_signalBus = bus;
    world.EndBatch();
    world.Step(kDt);
  }
  size_t Lines() const { return host->transform().childCount(); }
};

TEST(Speedlines, StartOnceRunOutWhenTheRocketFinishesAndVanishOnARefresh) {
  SpeedlinesRig r;
  r.bus->Fire(RocketReadySignal());
  r.bus->Fire(RocketReadySignal());
  EXPECT_EQ(r.Lines(), 1u) << "a second ready signal starts no second set";
  // Half a second at 50 particles per second gives roughly 25 births, enough to have some alive
  // when the rocket finishes.
  r.world.Step(kDt, 30);
  // This pointer belongs to the first set of lines and may be read only until that set is removed,
  // so the checks after the 40 steps look at the child count and the handler instead.
  ParticleSystem* ps = r.host->transform().GetChild(0)->gameObject().GetComponent<ParticleSystem>();
  EXPECT_GT(ps->particleCount(), 0);

  r.bus->Fire(RocketFinishSignal(1, nullptr));
  r.world.Step(kDt, 5);
  EXPECT_EQ(r.Lines(), 1u) << "the last streaks fly on";
  EXPECT_GT(ps->particleCount(), 0);
  r.world.Step(kDt, 40);
  EXPECT_EQ(r.Lines(), 0u) << "gone once the last particle died";
  EXPECT_EQ(r.handler->speedlines(), nullptr);

  r.bus->Fire(RocketReadySignal());
  EXPECT_EQ(r.Lines(), 1u) << "a new ride brings new lines";
  // Unlike a finished rocket, a refresh does not wait for particles to run out: a single step
  // later the child is gone.
  r.bus->Fire(LevelRefreshSignal());
  r.world.Step(kDt);
  EXPECT_EQ(r.Lines(), 0u) << "a refresh removes them at once";
}

// The camera-moving flag as a test sets it.
class Flag : public Component, public IReadable<bool> {
  GOBBLE_COMPONENT(Flag)
 public:
  bool value = false;
  bool Value() const override { return value; }
};

TEST(DepthFlattening, ParticlesAndTrailPointsTakeTheirObjectsDepthOnlyWhileTheCameraMoves) {
  World world;
  world.BeginBatch();
  Flag* moving = world.CreateGameObject("Flag")->AddComponent<Flag>();
  GameObject* owner = world.CreateGameObject("Owner");
  owner->transform().SetPosition({0, 0, 3});
  GameObject* fx = world.CreateGameObject("Fx");
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.simulationSpace = ParticleSimulationSpace::World;
  ps->main.startSpeed = {0};
  // With no play on awake and an emission rate of 0, the system holds only the three particles
  // handed to it below.
  ps->main.playOnAwake = false;
  ps->emission.rateOverTime = 0;
  auto* pz = owner->AddComponent<ParticleZAxisController>();
  pz->_camMoving = moving;
  pz->_particleSystems = {ps};
  GameObject* trailObj = world.CreateGameObject("Trail");
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  // The trail adds no points of its own, and a lifetime of 100 s keeps the hand-placed ones from
  // expiring during the test.
  trail->emitting = false;
  trail->time = 100;
  auto* tz = owner->AddComponent<TrailZAxisController>();
  tz->_camMoving = moving;
  tz->_trail = trail;
  world.EndBatch();
  std::vector<Particle> parts(3);
  // Depths are 10, 11 and 12, all different from the owner's 3, and x equals the index, so a
  // change to either coordinate can be told apart.
  for (int i = 0; i < 3; ++i) parts[static_cast<size_t>(i)].position = {static_cast<float>(i), 1, 10.0f + static_cast<float>(i)};
  ps->Play();
  ps->SetParticles(parts);
  // Point i lies at depth i. With 45 points, five lie beyond the 40 that get flattened, and index
  // 40 is the first of them.
  for (int i = 0; i < 45; ++i) trail->AddPosition({0, 0, static_cast<float>(i)});

  world.Step(kDt);
  EXPECT_FLOAT_EQ(ps->particles()[1].position.z, 11) << "a still camera leaves them";
  EXPECT_FLOAT_EQ(trail->GetPosition(5).z, 5);

  moving->value = true;
  world.Step(kDt);
  for (const Particle& p : ps->particles()) EXPECT_FLOAT_EQ(p.position.z, 3);
  EXPECT_FLOAT_EQ(ps->particles()[2].position.x, 2) << "only the depth changes";
  EXPECT_FLOAT_EQ(trail->GetPosition(0).z, 3);
  EXPECT_FLOAT_EQ(trail->GetPosition(39).z, 3);
  EXPECT_FLOAT_EQ(trail->GetPosition(40).z, 40) << "only the first 40 points are flattened";
  EXPECT_EQ(trail->positionCount(), 45);
}

TEST(TexturePlayer, ScrollsItsOwnMaterialsTextureBySpeedPerSecond) {
  World world;
  Material* shared = world.CreateAsset<Material>("Water");
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Water");
  auto* r = go->AddComponent<MeshRenderer>(PrimitiveShape::Plane, shared);
  auto* player = go->AddComponent<TexturePlayer>();
  player->Speed = {0.5f, -1};
  world.EndBatch();
  // Sixty steps make one second, so the offset should equal the speed. The tolerance of 0.02
  // leaves room for one frame more or less, which at speed 1 is about 0.017.
  world.Step(kDt, 60);
  EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().x, 0.5f, 0.02f);
  EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().y, -1.0f, 0.02f);
  EXPECT_EQ(shared->mainTextureOffset().x, 0) << "the shared material is left alone";
}

}  // namespace
}  // namespace gobble
