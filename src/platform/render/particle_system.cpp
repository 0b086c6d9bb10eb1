/*
 * Runs particle effects as plain data: each system steps a small state machine, ages and moves its
 * particles, and emits new ones by rate and by bursts. The public calls gather the system and
 * those below it as weak references, then apply a per-system step to each one still alive.
 * LateUpdate drives Simulate, which ends in CheckFinished. Finish is the one route to the stopped
 * notification and the stop action, and since those may destroy the object, no member is touched
 * after it.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.05f;  // a zero-length looping cycle would never advance

// Equal bounds return the constant without a draw, so turning a constant into a range shifts every
// later draw of the same seeded sequence.
float Pick(Random& r, ParticleRange range) { return range.min == range.max ? range.min : r.Range(range.min, range.max); }

}  // namespace

// Members missing from this list start from their defaults in the class, so a new setting has to
// be added here or clones lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), main(other.main), emission(other.emission), shape(other.shape), renderer(other.renderer), material(other.material) {}

// ---------------------------------------------------------------------------------------
// Control

namespace {

// A system and the systems under it as weak refs, gathered before any of them is touched (a
// stopped notification may deactivate or destroy members). A burst plays a family on the
// frame it happens, so the usual few members sit on the stack, not the heap.
class FamilyRefs {
 public:
  void Add(ParticleSystem* p) {
    if (count_ < kInline)
      inline_[count_++] = p;
    else
      spill_.emplace_back(p);
  }
  template <class F>
  void ForEachLive(F&& f) const {
    for (size_t i = 0; i < count_; ++i)
      if (ParticleSystem* p = inline_[i].Get()) f(*p);
    for (const Ref<ParticleSystem>& r : spill_)
      if (ParticleSystem* p = r.Get()) f(*p);
  }

 private:
  static constexpr size_t kInline = 16;
  std::array<Ref<ParticleSystem>, kInline> inline_{};
  size_t count_ = 0;
  std::vector<Ref<ParticleSystem>> spill_;
};

// Depth first, inactive objects too, in the order GetComponentsInChildren gives.
void AddChildren(const GameObject& go, const ParticleSystem* skip, FamilyRefs& out) {
  go.ForEachComponent<ParticleSystem>([&](ParticleSystem& p) {
    if (&p != skip) out.Add(&p);
  });
  for (const Transform* c : go.transform().children()) AddChildren(c->gameObject(), skip, out);
}

}  // namespace

template <class F>
void ParticleSystem::ForFamily(bool withChildren, F&& f) {
  FamilyRefs family;
  family.Add(this);
  if (withChildren) AddChildren(gameObject(), this, family);
  family.ForEachLive(f);
}

void ParticleSystem::Play(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& p) { p.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForFamily(withChildren, [behavior](ParticleSystem& p) { p.StopOne(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing || p.state_ == State::Stopping) {
      p.stateBeforePause_ = p.state_;
      p.state_ = State::Paused;
    }
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::PlayOne() {
  if (!isActiveAndEnabled()) return;  // an inactive system cannot play
  // A system paused while playing goes on where it was, with its cycle time and random sequence
  // kept. One paused while stopping falls through to a new run.
  if (state_ == State::Paused) state_ = stateBeforePause_;  // resume
  if (state_ == State::Playing) return;
  // From stopped, or stopping with particles still alive: a new run (live particles stay).
  state_ = State::Playing;
  emissionDone_ = false;
  cycleTime_ = 0;
  emitAccumulator_ = 0;
  atCycleStart_ = true;
  delayLeft_ = std::max(0.0f, main.startDelay);
  uint32_t seed = main.useAutoRandomSeed ? world().random().NextU32() : main.randomSeed;
  random_.Seed(seed);
}

void ParticleSystem::StopOne(ParticleStopBehavior behavior) {
  if (state_ == State::Stopped) {
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
    return;
  }
  emissionDone_ = true;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
    particles_.clear();
    Finish();
    return;
  }
  // This also lifts a pause, because Simulate skips paused systems and the live particles must age
  // out. With none alive the check finishes the system at once.
  state_ = State::Stopping;
  CheckFinished();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (state_ != State::Stopped || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
    if (p != this && (p->state_ != State::Stopped || !p->particles_.empty())) return true;
  return false;
}

void ParticleSystem::Emit(int count) {
  if (!isActiveAndEnabled() || count <= 0) return;
  if (state_ == State::Stopped) {
    // Alive until the emitted particles have died, then stopped as usual.
    state_ = State::Stopping;
    emissionDone_ = true;
    random_.Seed(main.useAutoRandomSeed ? world().random().NextU32() : main.randomSeed);
  }
  EmitMany(count);
}

// ---------------------------------------------------------------------------------------
// Particles

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
  // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  size_t n = std::min(in.size(), static_cast<size_t>(std::max(0, main.maxParticles)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::EmitMany(int count) {
  Vec3 origin;
  Quat rotation;
  if (main.simulationSpace == ParticleSimulationSpace::World) {
    origin = transform().position();
    rotation = transform().rotation();
  }
  for (int i = 0; i < count; ++i) EmitOne(origin, rotation);
}

void ParticleSystem::EmitOne(Vec3 origin, Quat rotation) {
  if (particleCount() >= main.maxParticles) return;
  Vec3 pos;
  Vec3 dir = Vec3::Forward();
  if (shape.enabled) {
    switch (shape.shapeType) {
      case ParticleShapeType::Point:
        break;
      case ParticleShapeType::Sphere: {
        Vec3 p = random_.InsideUnitSphere();
        pos = p * shape.radius;
        if (p.SqrLength() > 1e-12f) dir = p.Normalized();
        break;
      }
      case ParticleShapeType::Cone: {
        Vec2 c = random_.InsideUnitCircle();
        pos = {c.x * shape.radius, c.y * shape.radius, 0};
        // The distance from the disc's centre sets the tilt: the centre flies straight along +z
        // and the rim tilts by the full angle. With an angle of 25, a point halfway out gets a
        // tangent of 0.5 * 0.466 = 0.233, about 13 degrees.
        float s = std::sin(shape.angle * kDeg2Rad), k = std::cos(shape.angle * kDeg2Rad);
        dir = Vec3{c.x * s, c.y * s, k}.Normalized();
        break;
      }
    }
  }
  Particle p;
  // The draws run in a fixed order (shape, lifetime, size, speed, seed); reordering them changes
  // how an effect with a fixed seed looks.
  p.startLifetime = std::max(0.0f, Pick(random_, main.startLifetime));
  p.remainingLifetime = p.startLifetime;
  p.startSize = Pick(random_, main.startSize);
  p.startColor = main.startColor;
  p.position = origin + rotation * pos;
  p.velocity = rotation * dir * Pick(random_, main.startSpeed);
  p.randomSeed = random_.NextU32();
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (state_ == State::Stopped || state_ == State::Paused) return;
  dt *= main.simulationSpeed;
  if (dt <= 0) {
    CheckFinished();
    return;
  }

  Vec3 gravity{0, -kGravity * main.gravityModifier, 0};
  // Local velocities turn with the object, so gravity is converted into its frame to keep pulling
  // down in the world.
  if (main.simulationSpace == ParticleSimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
  // Existing particles move before any are emitted, so a new particle is not aged by the step that
  // creates it.
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

  if (state_ == State::Playing && !emissionDone_) {
    float left = dt;
    if (delayLeft_ > 0) {
      float used = std::min(delayLeft_, left);
      delayLeft_ -= used;
      left -= used;
    }
    float duration = std::max(kMinDuration, main.duration);
    // A step is cut at the end of the cycle, so a long one can finish a cycle and start the next.
    // With duration 1 and cycle time 0.75, a step of 0.5 runs 0.25 to the end and 0.25 from the
    // start.
    while (left > 0 && !emissionDone_) {
      float t0 = cycleTime_;
      float step = std::min(left, duration - t0);
      float t1 = t0 + step;
      if (emission.enabled) {
        // A step covers the times after t0 up to and including t1, so a burst at 0.5 goes off in
        // the step from 0.25 to 0.5 and not again in the next. The first step of a cycle includes
        // t0 too, or a burst at 0 would never fire.
        for (const ParticleBurst& b : emission.bursts)
          if ((atCycleStart_ ? b.time >= t0 : b.time > t0) && b.time <= t1) EmitMany(b.count);
        // The fraction carries over to later steps: at rate 10, a step of 0.25 gives 2.5, emits 2
        // and keeps 0.5, and the next gives 3.
        emitAccumulator_ += emission.rateOverTime * step;
        int n = static_cast<int>(std::floor(emitAccumulator_));
        emitAccumulator_ -= static_cast<float>(n);
        EmitMany(n);
      }
      atCycleStart_ = false;
      cycleTime_ = t1;
      left -= step;
      if (cycleTime_ >= duration) {
        if (main.looping) {
          cycleTime_ = 0;
          atCycleStart_ = true;
        } else {
          emissionDone_ = true;
        }
      }
    }
  }
  CheckFinished();
}

void ParticleSystem::CheckFinished() {
  bool done = (state_ == State::Playing && emissionDone_) || state_ == State::Stopping;
  if (done && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
  state_ = State::Stopped;
  emissionDone_ = true;
  // Listeners run after the state is settled, so they see a stopped system. One of them may
  // destroy it, hence the weak reference checked before the stop action.
  Ref<ParticleSystem> self(this);
  GuardedCall(this, "stopped", [this] { stopped.Invoke(*this); });
  if (!self) return;
  switch (main.stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Callback: {
      // Receivers are gathered first because a callback may change the component list or destroy a
      // later receiver.
      std::vector<Ref<Component>> receivers;
      for (auto& c : gameObject().components())
        if (c && !c->destroyRequested() && dynamic_cast<ParticleStoppedReceiver*>(c.get())) receivers.emplace_back(c.get());
      for (auto& r : receivers)
        if (Component* c = r.Get(); c && self)
          GuardedCall(c, "OnParticleSystemStopped", [&] { dynamic_cast<ParticleStoppedReceiver*>(c)->OnParticleSystemStopped(*this); });
      break;
    }
    case ParticleStopAction::Disable:
      gameObject().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      world().Destroy(&gameObject());
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Hooks

void ParticleSystem::OnEnable() {
  world().render().RegisterParticleSystem(this);
  // Room for the usual bursts now, while the level is built, not on the frame of the first one.
  particles_.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, 256)));
  // Only this system starts here; those below it follow their own playOnAwake when they are
  // enabled.
  if (main.playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
  world().render().UnregisterParticleSystem(this);
  // Deactivation clears silently: no stopped notification, no stop action.
  particles_.clear();
  state_ = State::Stopped;
  emissionDone_ = true;
}

void ParticleSystem::LateUpdate() {
  const Time& t = world().time();
  Simulate(main.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace gobble
