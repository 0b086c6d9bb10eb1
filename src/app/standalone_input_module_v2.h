#pragma once
// The input module that tells which object is under a pointer, for any component holding it.
#include "platform/input/pointer_event.h"
#include "platform/ui/standalone_input_module.h"

namespace gobble {

class StandaloneInputModuleV2 : public StandaloneInputModule {
  GOBBLE_COMPONENT(StandaloneInputModuleV2)
 public:
  // The object hit by the pointer's last event, or none when there was no such event.
  GameObject* GetPointerObject(int pointerId) const { return LastRaycastObject(pointerId); }
  // The same for the mouse.
  GameObject* GetPointerObject() const { return LastRaycastObject(kMousePointerId); }
};

}  // namespace gobble
