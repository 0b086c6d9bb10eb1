/*
 * Claims the world's single current slot on enable if it is free, and on disable clears it only
 * when this component is the holder.
 */
#include "platform/ui/event_system_behaviour.h"

#include "platform/engine/world.h"
#include "platform/ui/event_system.h"

namespace gobble {

void EventSystemBehaviour::OnEnable() {
  EventSystem& es = world().eventSystem();
  if (!es.current()) es.SetCurrent(this);
}

void EventSystemBehaviour::OnDisable() {
  EventSystem& es = world().eventSystem();
  if (es.current() == this) es.SetCurrent(nullptr);
}

bool EventSystemBehaviour::isCurrent() const { return world().eventSystem().current() == this; }

}  // namespace gobble
