#pragma once
// The rocket's two jets: they grow while the rocket is strapped on.
#include "platform/engine/component.h"

namespace gobble {

class ParticleSystem;
class RocketManager;

class RocketVfxHandler : public Component {
  GOBBLE_COMPONENT(RocketVfxHandler)
 public:
  RocketManager* _manager = nullptr;
  ParticleSystem* _leftJet = nullptr;
  ParticleSystem* _rightJet = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;
  // Runs once: it leaves the ignition listeners as it starts.
  void Jets(float duration);

 private:
  Ref<RocketManager> _subscribedTo;  // so a plate destroyed first does not stay a listener
};

}  // namespace gobble
