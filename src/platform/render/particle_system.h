#pragma once
// Particle effects simulated as data (the front end draws the live particles as small quads).
//
// Life of a system:
//   Play -> playing (emitting; a non-looping system stops emitting after `duration`)
//   Stop(StopEmitting) -> live particles finish their lifetime, nothing new is emitted
//   Stop(StopEmittingAndClear) -> particles vanish at once
//   ... and when it is no longer emitting and its last particle has died it has stopped: the
//   `stopped` listeners run, then main.stopAction (None, Disable the object, Destroy the
//   object, or Callback: OnParticleSystemStopped on every ParticleStoppedReceiver component of
//   the same object). Pooled effects keep stopAction None and listen instead.
// Deactivating the object clears the system silently; with playOnAwake it plays again when
// the object is activated.
//
// Simulation runs in the component's LateUpdate on scaled time (main.useUnscaledTime for real
// time), after the frame's updates. Motion is visual only but deterministic: each Play draws
// one seed from the world's random source (or uses main.randomSeed when useAutoRandomSeed is
// off) and every particle draw comes from that per-system sequence, so the number of particles
// never shifts the gameplay draws.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/math/vec.h"
#include "platform/random/random.h"
#include "platform/render/material.h"

namespace gobble {

class ParticleSystem;

struct Particle {
  Vec3 position;  // in the simulation space (see ParticleSimulationSpace)
  Vec3 velocity;
  float startLifetime = 1;
  float remainingLifetime = 1;  // dies when it reaches 0
  float startSize = 1;
  Color startColor = Color::White();
  uint32_t randomSeed = 0;
};

// A constant (min == max) or a uniform random pick in [min, max].
struct ParticleRange {
  float min = 0, max = 0;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float v) : min(v), max(v) {}
  constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

// Local: positions relative to the system's object, moving with it. World: positions in world
// space, left behind when the object moves.
enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleShapeType { Point, Sphere, Cone };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 1;
};

// Components on a system's object that want OnParticleSystemStopped (stopAction Callback).
class ParticleStoppedReceiver {
 public:
  virtual ~ParticleStoppedReceiver() = default;
  virtual void OnParticleSystemStopped(ParticleSystem& system) = 0;
};

class ParticleSystem : public Component {
  GOBBLE_COMPONENT(ParticleSystem)
 public:
  struct MainModule {
    float duration = 5;  // one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    Color startColor = Color::White();
    float gravityModifier = 0;  // times 9.81 downwards
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
  };
  // Where particles start and which way they fly (in the object's frame): Point emits from
  // the origin along +z, Sphere from inside `radius` outwards, Cone from a disc of `radius`
  // within `angle` degrees of +z.
  struct ShapeModule {
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1;
    float angle = 25;
  };

  // How the front end draws a particle: a square of its size facing the camera, or, with a
  // `velocityScale` above 0, a streak of its size across, stretched back along its flight by
  // its velocity times `velocityScale` (wind and speed lines).
  struct RendererModule {
    float velocityScale = 0;
  };

  ParticleSystem() = default;
  // A clone copies the settings, not the live state or the listeners.
  ParticleSystem(const ParticleSystem& other);

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  RendererModule renderer;
  Ref<Material> material;

  // Runs when the system has stopped and its last particle has died (any stopAction).
  MulticastDelegate<ParticleSystem&> stopped;

  // `withChildren`: the same call on every particle system below this object (depth first).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  // Removes the live particles; playback state stays.
  void Clear(bool withChildren = true);
  // Emits `count` particles now. A stopped system becomes alive until they have died.
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isEmitting() const { return state_ == State::Playing && !emissionDone_; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  // Emitting or holding live particles (or paused with either).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  // Copies up to out.size() live particles; returns how many. A buffer of main.maxParticles
  // always holds them all.
  int GetParticles(std::span<Particle> out) const;
  // Replaces the live particles by `in` (at most main.maxParticles of them).
  void SetParticles(std::span<const Particle> in);
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by dt seconds (LateUpdate calls it with the frame's step).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  enum class State { Stopped, Playing, Stopping, Paused };
  // Calls f(ParticleSystem&) for this system and, with children, every one below it (each
  // still alive when its turn comes), without building a list on the heap.
  template <class F>
  void ForFamily(bool withChildren, F&& f);
  void PlayOne();
  void StopOne(ParticleStopBehavior behavior);
  void EmitOne(Vec3 origin, Quat rotation);
  void EmitMany(int count);
  void CheckFinished();
  void Finish();

  State state_ = State::Stopped;
  State stateBeforePause_ = State::Stopped;
  bool emissionDone_ = false;
  float delayLeft_ = 0;
  float cycleTime_ = 0;
  float emitAccumulator_ = 0;
  bool atCycleStart_ = true;  // bursts at time 0 of a cycle are still due
  Random random_;
  std::vector<Particle> particles_;
};

}  // namespace gobble
