/*
 * Runs particle systems frame by frame and checks emission, lifetime, stopping and what happens to
 * the object afterwards. Stream and BurstSettings set up the two basic effects, World::Step moves
 * time on, and StopLog hears the stopped event, so a test can tell both how often and in which
 * frame a system finished. A system counts as stopped only when it no longer emits and its last
 * particle is gone, and the stop action follows the event. Most expected numbers come from
 * counting frames of 1/64 s, so changing a duration, lifetime or rate in the helpers shifts the
 * checks in several tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"

namespace gobble::testing {
namespace {

// Binary fractions keep every sum exact, so frame numbers below are exact.
constexpr float kDt = 1.0f / 64.0f;

// Counts stopped notifications and remembers the frame of the last one.
struct StopLog {
  int count = 0;
  // No stop heard yet; real frame numbers are not negative.
  int64_t frame = -1;
  // The listener holds a pointer to this log and a reference to the world, so the log must stay
  // where it is once attached.
  void Attach(World& world, ParticleSystem* ps) {
    ps->stopped.Subscribe(Delegate<void(ParticleSystem&)>::From([this, &world](ParticleSystem&) {
      ++count;
      frame = world.time().frameCount;
    }));
  }
};

// A one-shot burst: 5 particles at time 0, living 0.25 s, in a 0.5 s cycle.
void BurstSettings(ParticleSystem& ps, ParticleStopAction action) {
  // A looping system starts another cycle at the end of each one and would never reach its stop
  // action.
  ps.main.looping = false;
  // The cycle takes 32 frames and the particles live 16, so there is a stretch with nothing alive
  // while the system still emits. Tests rely on that gap.
  ps.main.duration = 0.5f;
  ps.main.startLifetime = 0.25f;
  ps.main.stopAction = action;
  // Leaves the burst as the only source, so the count is exactly 5.
  ps.emission.rateOverTime = 0;
  ps.emission.bursts = {{0.0f, 5}};
}

// A steady stream: one particle per frame, each living 8 frames.
ParticleSystem* Stream(World& world, const std::string& name, Transform* parent = nullptr) {
  // Batching lets the lifetime and rate be set before the new system starts to play.
  world.BeginBatch();
  GameObject* go = world.CreateGameObject(name, parent);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 8 * kDt;
  // 64 per second at 64 frames per second is one particle a frame. With a life of 8 frames, the
  // count climbs to 8 and stays there.
  ps->emission.rateOverTime = 64;
  world.EndBatch();
  return ps;
}

TEST(ParticleStopped, BurstEffectFromATemplateRemovesItselfAfterItsLastParticle) {
  World world;
  world.templates().Register("Effects/Burst", [](World& w) {
    GameObject* go = w.CreateGameObject("Burst");
    BurstSettings(*go->AddComponent<ParticleSystem>(), ParticleStopAction::Destroy);
    return go;
  });
  GameObject* fx = world.Instantiate("Effects/Burst");
  // The effect destroys itself during a later step, after which fx and ps dangle; only the Ref may
  // be asked then.
  Ref<GameObject> ref(fx);
  auto* ps = fx->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps->isPlaying());  // plays on creation
  StopLog stops;
  stops.Attach(world, ps);

  world.Step(kDt);
  EXPECT_EQ(ps->particleCount(), 5);
  // The burst came out in frame 1 and lives 0.25 s, which is 16 frames, so it is gone after frame
  // 17.
  world.Step(kDt, 16);  // frame 17: the burst's particles reach the end of their life
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting());  // the cycle is still running
  world.Step(kDt, 14);            // frame 31
  ASSERT_TRUE(ref);
  EXPECT_EQ(stops.count, 0);
  world.Step(kDt);  // frame 32: the cycle ends with nothing alive
  EXPECT_EQ(stops.count, 1);
  EXPECT_EQ(stops.frame, 32);
  // The object is gone in the same step that notified the listener, so listeners must not keep the
  // system for later use.
  EXPECT_FALSE(ref);
}

TEST(ParticleStopped, StopEmittingLetsLiveParticlesFinishThenNotifiesOnce) {
  World world;
  ParticleSystem* ps = Stream(world, "fire");
  StopLog stops;
  stops.Attach(world, ps);
  // Long past the 8 frames needed to fill up, so births and deaths balance.
  world.Step(kDt, 32);
  ASSERT_EQ(ps->particleCount(), 8);

  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  // Not playing is not the same as finished: the system is only stopped once IsAlive turns false
  // as well.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 8);  // nothing vanishes at once
  // The live particles are one frame apart in age, so one dies per frame: 8 minus 7 leaves the
  // youngest.
  world.Step(kDt, 7);
  EXPECT_EQ(ps->particleCount(), 1);
  EXPECT_EQ(stops.count, 0);
  world.Step(kDt);  // frame 40: the last particle dies
  EXPECT_EQ(stops.count, 1);
  EXPECT_EQ(stops.frame, 40);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_FALSE(ps->IsAlive());
  world.Step(kDt, 10);
  ps->Stop();  // stopping a stopped system is quiet
  EXPECT_EQ(stops.count, 1);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleStopped, StopAndClearOrStopWithNothingAliveNotifiesAtOnce) {
  World world;
  ParticleSystem* ps = Stream(world, "drool");
  StopLog stops;
  stops.Attach(world, ps);
  world.Step(kDt, 10);
  // Clearing leaves nothing to wait for, so the listener is called inside Stop and no step is
  // needed before the check.
  ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_EQ(stops.count, 1);
  EXPECT_TRUE(ps->isStopped());

  // Still in its start delay: nothing to wait for.
  ps->main.startDelay = 1;
  ps->Play();
  // Ten frames are about 0.16 s, well within the delay of 1 s.
  world.Step(kDt, 10);
  ASSERT_EQ(ps->particleCount(), 0);
  ps->Stop();
  EXPECT_EQ(stops.count, 2);
  EXPECT_TRUE(ps->isStopped());
}

// Being a component puts it on an object, and the interface is what the Callback action calls.
struct Receiver : Component, ParticleStoppedReceiver {
  GOBBLE_COMPONENT(Receiver)
 public:
  int calls = 0;
  void OnParticleSystemStopped(ParticleSystem&) override { ++calls; }
};

TEST(ParticleStopAction, TableOfActions) {
  struct Case {
    ParticleStopAction action;
    bool objectAlive;
    bool objectActive;
    // Like objectActive, this is looked at only when the object survives.
    int receiverCalls;
  };
  const Case cases[] = {
      {ParticleStopAction::None, true, true, 0},
      {ParticleStopAction::Callback, true, true, 1},
      {ParticleStopAction::Disable, true, false, 0},
      {ParticleStopAction::Destroy, false, false, 0},
  };
  for (const Case& c : cases) {
    World world;
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    BurstSettings(*ps, c.action);
    auto* mine = go->AddComponent<Receiver>();
    // A receiver on another object shows that the callback stays with the effect's own object.
    auto* elsewhere = world.CreateGameObject("other")->AddComponent<Receiver>();
    world.EndBatch();
    Ref<GameObject> ref(go);
    // The cycle ends in frame 32, so 40 frames leave the stop action time to run.
    world.Step(kDt, 40);
    SCOPED_TRACE(static_cast<int>(c.action));
    EXPECT_EQ(static_cast<bool>(ref), c.objectAlive);
    // After Destroy, go and mine dangle, so they may be read only while the Ref holds.
    if (ref) {
      EXPECT_EQ(go->activeSelf(), c.objectActive);
      EXPECT_EQ(mine->calls, c.receiverCalls);
    }
    EXPECT_EQ(elsewhere->calls, 0);
  }
}

TEST(ParticleStopAction, DisabledEffectPlaysAgainWhenShownAndPooledEffectsReplay) {
  World world;
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("shot");
  auto* ps = go->AddComponent<ParticleSystem>();
  BurstSettings(*ps, ParticleStopAction::Disable);
  world.EndBatch();
  StopLog stops;
  stops.Attach(world, ps);
  world.Step(kDt, 40);
  ASSERT_FALSE(go->activeSelf());
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());  // play on awake again
  // A single step brings the whole burst back, so the cycle started again from time 0 and did not
  // carry on from its old end.
  world.Step(kDt);
  EXPECT_EQ(ps->particleCount(), 5);

  // A pooled effect: nothing happens to the object, it can be played again.
  ps->main.stopAction = ParticleStopAction::None;
  // With the step above this makes 41 frames, past the 32 of the second run, which gives the
  // second notification.
  world.Step(kDt, 40);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(stops.count, 2);
  // A finished system plays from the start again, and its listener is still subscribed.
  ps->Play();
  world.Step(kDt, 40);
  EXPECT_EQ(stops.count, 3);
}

TEST(ParticleHierarchy, PlayAndStopWithOrWithoutChildren) {
  World world;
  ParticleSystem* parent = Stream(world, "vortex");
  ParticleSystem* child = Stream(world, "sparks", &parent->transform());
  ParticleSystem* grandchild = Stream(world, "dust", &child->transform());
  for (ParticleSystem* p : {parent, child, grandchild}) p->main.playOnAwake = false;
  // Stream hands back systems that are already started, so turning off playOnAwake is not enough.
  // Passing false stops each one by itself, and clearing removes anything alive.
  for (ParticleSystem* p : {parent, child, grandchild}) p->Stop(false, ParticleStopBehavior::StopEmittingAndClear);

  parent->Play(false);
  EXPECT_TRUE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());
  // Without an argument the call includes children at any depth. It must reach them even though
  // the parent is already playing.
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_TRUE(grandchild->isPlaying());
  world.Step(kDt, 4);

  parent->Stop(false);
  EXPECT_FALSE(parent->isEmitting());
  EXPECT_TRUE(child->isEmitting());
  // With true, live children count too.
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Stop(true);
  EXPECT_FALSE(child->isEmitting());
  EXPECT_FALSE(grandchild->isEmitting());
  // Eight frames is the full life of a particle, so even those born just before the stop are gone.
  world.Step(kDt, 8);
  EXPECT_FALSE(parent->IsAlive(true));
}

TEST(ParticleEmission, RateBurstsAndTheParticleCap) {
  struct Case {
    float rate;
    std::vector<ParticleBurst> bursts;
    int maxParticles;
    int frames;
    int expected;
  };
  // A cycle is 64 frames. Running exactly that long fires the bursts at 0 and 0.5 s once each, 3 +
  // 2 = 5, and the next cycle's burst is not yet due. Three cycles of 3 give 9. At a rate of 10 a
  // frame is worth 10/64 of a particle, so fractions must add up across frames.
  const Case cases[] = {
      {10, {}, 1000, 64, 10},             // 10 per second for one second
      {10, {}, 4, 64, 4},                 // capped
      {0, {{0, 3}, {0.5f, 2}}, 100, 64, 5},  // both bursts of the first 1 s cycle
      {0, {{0, 3}}, 100, 64 * 3, 9},      // once per loop: 3 cycles
  };
  for (const Case& c : cases) {
    World world;
    world.BeginBatch();
    auto* ps = world.CreateGameObject("fx")->AddComponent<ParticleSystem>();
    ps->main.duration = 1;
    // Far longer than any run here, so nothing dies and the live count equals the number emitted.
    ps->main.startLifetime = 100;
    ps->main.maxParticles = c.maxParticles;
    ps->emission.rateOverTime = c.rate;
    ps->emission.bursts = c.bursts;
    world.EndBatch();
    world.Step(kDt, c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " frames " << c.frames;
  }
}

TEST(ParticleEmission, StartDelayHoldsTheFirstBurst) {
  World world;
  world.BeginBatch();
  auto* ps = world.CreateGameObject("fx")->AddComponent<ParticleSystem>();
  ps->main.startDelay = 0.25f;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0, 1}};
  world.EndBatch();
  // The delay of 0.25 s is 16 frames, so frame 15 is still before it.
  world.Step(kDt, 15);
  EXPECT_EQ(ps->particleCount(), 0);
  // Two steps carry the system past frame 16, so the test does not depend on which side of the
  // boundary the burst falls.
  world.Step(kDt, 2);
  EXPECT_EQ(ps->particleCount(), 1);
}

// Holds copies, because the world and its particle system are gone when RunSpray returns.
struct Snapshot {
  std::vector<Particle> particles;
  uint64_t worldDraws;
};

Snapshot RunSpray(uint64_t seed, float rate) {
  World world(seed);
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("spray");
  go->transform().SetPosition({1, 2, 3});
  auto* ps = go->AddComponent<ParticleSystem>();
  // Ranges for speed and lifetime, with the sphere shape, make each particle need random numbers;
  // fixed values would leave the seed little to change.
  ps->main.startSpeed = {1, 4};
  ps->main.startLifetime = {0.5f, 2};
  ps->main.gravityModifier = 1;
  ps->main.simulationSpace = ParticleSimulationSpace::World;
  ps->shape.shapeType = ParticleShapeType::Sphere;
  ps->emission.rateOverTime = rate;
  world.EndBatch();
  world.Step(kDt, 90);
  return {ps->particles(), world.random().DrawCount()};
}

TEST(ParticleDeterminism, SameSeedSameParticlesAndRateNeverShiftsWorldDraws) {
  Snapshot a = RunSpray(7, 30), b = RunSpray(7, 30), other = RunSpray(8, 30);
  ASSERT_FALSE(a.particles.empty());
  ASSERT_EQ(a.particles.size(), b.particles.size());
  // Sizes were asserted equal, so the index is valid for both. The comparison is exact: the same
  // seed must repeat bit for bit, not just closely.
  for (size_t i = 0; i < a.particles.size(); ++i) {
    EXPECT_EQ(a.particles[i].position, b.particles[i].position);
    EXPECT_EQ(a.particles[i].remainingLifetime, b.particles[i].remainingLifetime);
  }
  // A different count is already enough; otherwise a single differing position settles it.
  bool differs = other.particles.size() != a.particles.size();
  for (size_t i = 0; !differs && i < a.particles.size(); ++i) differs = !(a.particles[i].position == other.particles[i].position);
  EXPECT_TRUE(differs);
  // One draw from the world per Play, whatever the particle count.
  EXPECT_EQ(RunSpray(7, 200).worldDraws, a.worldDraws);
  // The particles' random values must therefore come from somewhere other than the world's
  // generator. If they used it, changing an effect's rate would shift every later random result in
  // the game.
  EXPECT_EQ(a.worldDraws, 1u);
}

TEST(ParticleBuffer, ReadAndWriteLiveParticles) {
  World world;
  ParticleSystem* ps = Stream(world, "speed lines");
  // Positions are then in world coordinates and can be compared with the object's own z.
  ps->main.simulationSpace = ParticleSimulationSpace::World;
  world.Step(kDt, 20);
  const int n = ps->particleCount();
  ASSERT_EQ(n, 8);

  // The game's buffer is as large as the system's maximum count.
  std::vector<Particle> buffer(static_cast<size_t>(ps->main.maxParticles));
  ASSERT_EQ(ps->GetParticles(buffer), n);
  ps->transform().SetPosition({0, 0, 42});
  for (int i = 0; i < n; ++i) buffer[static_cast<size_t>(i)].position.z = ps->transform().position().z;
  // Passes just the n filled entries. The count becomes the length of the span, so handing over
  // the whole buffer would add the unused particles behind them.
  ps->SetParticles(std::span<const Particle>(buffer.data(), static_cast<size_t>(n)));
  ASSERT_EQ(ps->particleCount(), n);
  for (const Particle& p : ps->particles()) EXPECT_EQ(p.position.z, 42.0f);

  // A short buffer gets the first ones only.
  Particle few[3];
  EXPECT_EQ(ps->GetParticles(few), 3);
  EXPECT_EQ(few[2].remainingLifetime, ps->particles()[2].remainingLifetime);

  // Writing particles with no life left removes them on the next step.
  for (int i = 0; i < n; ++i) buffer[static_cast<size_t>(i)].remainingLifetime = 0;
  ps->SetParticles(std::span<const Particle>(buffer.data(), static_cast<size_t>(n)));
  ps->main.looping = false;
  // Without stopping, the next step would emit a new particle and the count could not reach 0.
  ps->Stop();
  world.Step(kDt);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleTime, TimeScaleZeroFreezesUnlessUnscaled) {
  World world;
  ParticleSystem* scaled = Stream(world, "scaled");
  ParticleSystem* real = Stream(world, "real");
  real->main.useUnscaledTime = true;
  world.Step(kDt, 3);
  ASSERT_EQ(scaled->particleCount(), 3);
  Vec3 p0 = scaled->particles()[0].position;
  world.time().timeScale = 0;
  // The unscaled system gets its full 20 frames and fills up to 8, while the scaled one neither
  // moves, ages nor emits.
  world.Step(kDt, 20);
  EXPECT_EQ(scaled->particleCount(), 3);
  EXPECT_EQ(scaled->particles()[0].position, p0);
  EXPECT_EQ(real->particleCount(), 8);
}

TEST(ParticleControl, InactiveSystemsDoNotPlayAndEmitOnAStoppedSystemStopsWhenDone) {
  World world;
  ParticleSystem* ps = Stream(world, "orb");
  ps->gameObject().SetActive(false);
  ps->Play();
  EXPECT_FALSE(ps->isPlaying());
  ps->gameObject().SetActive(true);
  // Activating the object started it again. Clearing it before the log is attached keeps this stop
  // out of the count.
  ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  StopLog stops;
  stops.Attach(world, ps);

  // Emit adds particles at once, without a step and without turning emission on.
  ps->Emit(4);
  EXPECT_EQ(ps->particleCount(), 4);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_FALSE(ps->isEmitting());
  world.Step(kDt, 8);
  EXPECT_EQ(ps->particleCount(), 0);
  // Running empty notifies even though Play was not called for these particles.
  EXPECT_EQ(stops.count, 1);

  // Pause keeps everything as it is until played again.
  ps->Play();
  world.Step(kDt, 3);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  world.Step(kDt, 10);
  EXPECT_EQ(ps->particleCount(), 3);
  // Play after Pause resumes: the three particles are kept and the next frame adds the fourth.
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  world.Step(kDt);
  EXPECT_EQ(ps->particleCount(), 4);
}

TEST(ParticleControl, RegisteredWithTheRenderSystemWhileEnabled) {
  World world;
  ParticleSystem* ps = Stream(world, "fx");
  EXPECT_EQ(world.render().particleSystems(), std::vector<ParticleSystem*>{ps});
  ps->SetEnabled(false);
  EXPECT_TRUE(world.render().particleSystems().empty());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleControl, ThrowingStopListenerIsLoggedAndTheStopActionStillRuns) {
  World world;
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("fx");
  auto* ps = go->AddComponent<ParticleSystem>();
  BurstSettings(*ps, ParticleStopAction::Disable);
  world.EndBatch();
  // The exception must not leave Step: it is caught and logged, and the Disable action still
  // follows.
  ps->stopped.Subscribe(Delegate<void(ParticleSystem&)>::From([](ParticleSystem&) { throw std::runtime_error("boom"); }));
  CaptureSink log;
  world.Step(kDt, 40);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in ParticleSystem.stopped: boom"));
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace gobble::testing
