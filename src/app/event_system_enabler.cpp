/*
 * On each enable, both parts go on unless another event system is current.
 */
#include "app/event_system_enabler.h"

#include "platform/engine/world.h"
#include "platform/ui/event_system.h"

namespace gobble {

void EventSystemEnabler::RemapReferences(const CloneMap& map) {
  m_EventSystem = map.Map(m_EventSystem);
  m_InputModule = map.Map(m_InputModule);
}

void EventSystemEnabler::OnEnable() {
  Object* current = world().eventSystem().current();
  // With none current, or its own, the scene keeps its system on.
  bool spare = current && current != m_EventSystem;
  if (m_EventSystem) m_EventSystem->SetEnabled(!spare);
  if (m_InputModule) m_InputModule->SetEnabled(!spare);
}

}  // namespace gobble
