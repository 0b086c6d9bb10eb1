/*
 * Forwards play and stop calls to the particle system found on the same object in Awake, and
 * passes its stop callback on to the listeners. With no system the calls do nothing.
 */
#include "camera/particle_system_controller.h"

#include "platform/engine/world.h"

namespace gobble {

void ParticleSystemController::Awake() { _particleSystem.Reset(GetComponent<ParticleSystem>()); }

void ParticleSystemController::Play() { Play(true); }
void ParticleSystemController::Play(bool withChildren) {
  if (ParticleSystem* ps = _particleSystem.Get()) ps->Play(withChildren);
}

void ParticleSystemController::Stop() { Stop(true); }
// By default only emission ends, and live particles play out their lives.
void ParticleSystemController::Stop(bool withChildren) { Stop(withChildren, ParticleStopBehavior::StopEmitting); }
void ParticleSystemController::Stop(bool withChildren, ParticleStopBehavior stopBehavior) {
  if (ParticleSystem* ps = _particleSystem.Get()) ps->Stop(withChildren, stopBehavior);
}

bool ParticleSystemController::IsStopped() const {
  ParticleSystem* ps = _particleSystem.Get();
  // A missing system counts as stopped, so code waiting for the end is not held up.
  return !ps || ps->isStopped();
}

void ParticleSystemController::OnParticleSystemStopped(ParticleSystem&) {
  // A listener may destroy this object; the list is walked as it was.
  std::vector<std::function<void()>> listeners = OnStopped;
  for (auto& l : listeners)
    if (l) l();
}

}  // namespace gobble
