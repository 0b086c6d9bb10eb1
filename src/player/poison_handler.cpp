#include "player/poison_handler.h"

#include "platform/engine/world.h"
#include "platform/render/particle_system.h"

namespace gobble {

void PoisonHandler::Poison(Transform* target) {
  // A second vial before the first wore off: the old orb fades rather than glowing forever.
  if (auto* old = _vfx.Get()) old->Stop();
  GameObject* orb = world().Instantiate(kEffectPath, target);
  orb->transform().SetLocalPosition(_localPos);
  _vfx.Reset(orb->GetComponentInChildren<ParticleSystem>(true));
  auto* self = this;
  Invoke("PoisonEnd", _duration, [self] { self->PoisonEnd(); });
}

void PoisonHandler::PoisonEnd() {
  if (auto* vfx = _vfx.Get()) vfx->Stop();
  _vfx.Reset(nullptr);
}

void PoisonHandler::Refresh() {
  CancelInvoke();
  if (auto* vfx = _vfx.Get()) world().Destroy(&vfx->gameObject());
  _vfx.Reset(nullptr);
}

}  // namespace gobble
