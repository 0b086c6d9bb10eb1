#pragma once
// Next to a particle system: plays and stops it, and calls OnStopped once the system has
// stopped and its last particle has died (the system's stop action must be Callback).
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/particle_system.h"

namespace gobble {

class ParticleSystemController : public Component, public ParticleStoppedReceiver {
  GOBBLE_COMPONENT(ParticleSystemController)
 public:
  ParticleSystemController() = default;
  // A clone controls its own system and has no listeners.
  ParticleSystemController(const ParticleSystemController&) : Component() {}

  std::vector<std::function<void()>> OnStopped;

  void Awake() override;

  void Play();
  void Play(bool withChildren);
  void Stop();
  void Stop(bool withChildren);
  void Stop(bool withChildren, ParticleStopBehavior stopBehavior);
  bool IsStopped() const;

  void OnParticleSystemStopped(ParticleSystem& system) override;

 private:
  Ref<ParticleSystem> _particleSystem;
};

}  // namespace gobble
