/*
 * Trigger fires the signal first and then disables the listed colliders, skipping null entries.
 * RemapReferences points that list at a clone's own colliders.
 */
#include "stack/gate.h"

#include "core/signals.h"
#include "platform/engine/templates.h"
#include "platform/physics/collider.h"

namespace gobble {

void Gate::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void Gate::RemapReferences(const CloneMap& map) {
  for (auto& c : _colliders) c = map.Map(c);
}

void Gate::Trigger() {
  _signalFireable->Fire(GateSignal(_operation, _quantity));
  for (Collider* c : _colliders)
    if (c) c->SetEnabled(false);
}

}  // namespace gobble
