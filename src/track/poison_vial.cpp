#include "track/poison_vial.h"

#include "core/signals.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace gobble {

void PoisonVial::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void PoisonVial::Trigger() {
  if (_trigger) _trigger->SetEnabled(false);
  if (_bottle) _bottle->SetActive(false);
  _signalFireable->Fire(PoisonVialSignal());
  _signalFireable->Fire(SoundSignal(SFx::FaceGag));
  if (_onPowerUp.Empty()) return;
  // Gone once its glow has faded; without a glow the empty vial just stays hidden.
  Ref<GameObject> self(&gameObject());
  _onPowerUp.Invoke([self] {
    if (GameObject* go = self.Get()) go->world().Destroy(go);
  });
}

void PoisonVial::RemapReferences(const CloneMap& map) {
  _trigger = map.Map(_trigger);
  _bottle = map.Map(_bottle);
}

}  // namespace gobble
