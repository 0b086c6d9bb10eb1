#pragma once
// While the camera catches up, the listed particle systems' live particles are kept on their
// object's depth, so they do not smear along the track.
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class ParticleSystem;

class ParticleZAxisController : public Component {
  GOBBLE_COMPONENT(ParticleZAxisController)
 public:
  // Scene data.
  Component* _camMoving = nullptr;  // the per-frame cache of the camera-moving flag
  std::vector<ParticleSystem*> _particleSystems;

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  IReadable<bool>* _isCamMoving = nullptr;
};

}  // namespace gobble
