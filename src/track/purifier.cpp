/*
 * Turns a contact into one purifier signal: the collider goes off first, then a newly made event
 * container is sent by shared_ptr, so each Trigger() hands out a container of its own.
 */
#include "track/purifier.h"

#include <memory>

#include "core/event_container.h"
#include "core/signals.h"
#include "platform/engine/templates.h"
#include "platform/physics/collider.h"

namespace gobble {

void Purifier::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void Purifier::Trigger() {
  if (_trigger) _trigger->SetEnabled(false);
  _signalFireable->Fire(PurifierSignal(std::make_shared<EventContainer<PurificationState>>()));
}

void Purifier::RemapReferences(const CloneMap& map) { _trigger = map.Map(_trigger); }

}  // namespace gobble
