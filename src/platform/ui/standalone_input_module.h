#pragma once
// A scene's pointer input module, beside its event system: it answers what the pointers last
// hit (the world's module keeps that record).
#include "platform/engine/component.h"
#include "platform/input/pointer_event.h"

namespace gobble {

class StandaloneInputModule : public Component {
  GOBBLE_COMPONENT(StandaloneInputModule)
 protected:
  // The object the pointer's last event hit, or none.
  GameObject* LastRaycastObject(int pointerId) const;
};

}  // namespace gobble
