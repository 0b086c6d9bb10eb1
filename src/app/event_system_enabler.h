#pragma once
// Keeps one interface event system across scenes: a scene whose own event system finds one
// from an earlier scene still current switches its own off, with its input module.
#include "platform/engine/component.h"

namespace gobble {

class EventSystemEnabler : public Component {
  GOBBLE_COMPONENT(EventSystemEnabler)
 public:
  // Scene data.
  Component* m_EventSystem = nullptr;  // the scene's EventSystemBehaviour
  Component* m_InputModule = nullptr;  // the scene's input module

  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
