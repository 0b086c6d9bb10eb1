#include "track/triggers.h"

#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace gobble {

void Triggerer::OnTriggerEnter(Collider& other) {
  if (auto* t = other.attachedObject().GetComponent<ITriggerable>()) t->Trigger();
}

void Triggerable::Trigger() {
  auto calls = _onTrigger;
  for (auto& c : calls)
    if (c) c();
}

void Trigger::OnTriggerEnter(Collider& other) {
  for (auto& target : _targets) {
    if (target.Tag != other.attachedObject().tag) continue;
    auto calls = target.Action;
    for (auto& c : calls)
      if (c) c(other);
    return;
  }
}

}  // namespace gobble
