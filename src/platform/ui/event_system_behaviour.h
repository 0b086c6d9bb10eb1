#pragma once
// A scene's event system. The world runs one event system; each scene that wants pointer
// events carries this component, and the first one enabled becomes the current one. A later
// scene's copy, finding one current already, is a spare (EventSystemEnabler switches it off).
#include "platform/engine/component.h"

namespace gobble {

class EventSystemBehaviour : public Component {
  GOBBLE_COMPONENT(EventSystemBehaviour)
 public:
  void OnEnable() override;
  void OnDisable() override;
  bool isCurrent() const;
};

}  // namespace gobble
