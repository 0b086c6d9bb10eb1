#pragma once
// The poison orb that hangs on the player for a while after a poison vial.
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class ParticleSystem;

class PoisonHandler : public Component {
  GOBBLE_COMPONENT(PoisonHandler)
 public:
  static constexpr const char* kEffectPath = "VFx/PoisonOrb";

  // Scene data.
  Vec3 _localPos{0, 1.2f, 0};
  float _duration = 3.0f;

  void Poison(Transform* transform);
  void PoisonEnd();
  void Refresh();

  ParticleSystem* effect() const { return _vfx.Get(); }

 private:
  Ref<ParticleSystem> _vfx;
};

}  // namespace gobble
