/*
 * While the camera-moving flag is set, copies out each system's particles after the frame's
 * updates, sets their world depth to this object's, and writes them back.
 */
#include "camera/particle_z_axis_controller.h"

#include "platform/engine/world.h"
#include "platform/render/particle_system.h"

namespace gobble {

void ParticleZAxisController::Awake() { _isCamMoving = Cast<IReadable<bool>>(_camMoving); }

void ParticleZAxisController::RemapReferences(const CloneMap& map) {
  _camMoving = map.Map(_camMoving);
  for (ParticleSystem*& ps : _particleSystems) ps = map.Map(ps);
}

void ParticleZAxisController::LateUpdate() {
  if (!_isCamMoving || !_isCamMoving->Value()) return;
  float z = transform().position().z;
  for (ParticleSystem* ps : _particleSystems) {
    if (!ps) continue;
    std::vector<Particle> buffer(static_cast<size_t>(ps->main.maxParticles));
    int count = ps->GetParticles(buffer);
    bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
    const Transform& space = ps->transform();
    for (int i = 0; i < count; ++i) {
      Particle& p = buffer[static_cast<size_t>(i)];
      // Depth is a world axis, so local particles are converted to world space, changed there and
      // converted back.
      if (local) {
        Vec3 w = space.TransformPoint(p.position);
        w.z = z;
        p.position = space.InverseTransformPoint(w);
      } else {
        p.position.z = z;
      }
    }
    // The buffer is sized for the maximum, so only the filled part is written back.
    ps->SetParticles(std::span<const Particle>(buffer.data(), static_cast<size_t>(count)));
  }
}

}  // namespace gobble
