/*
 * Answers which object a pointer last hit by asking the world's own input module.
 */
#include "platform/ui/standalone_input_module.h"

#include "platform/engine/world.h"
#include "platform/ui/event_system.h"

namespace gobble {

GameObject* StandaloneInputModule::LastRaycastObject(int pointerId) const {
  return world().eventSystem().inputModule().GetLastRaycastObject(pointerId);
}

}  // namespace gobble
