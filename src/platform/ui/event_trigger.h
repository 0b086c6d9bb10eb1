#pragma once
// Pointer events bound to calls in scene data (entries per event type). Like any component
// handling them, an event trigger takes down, up and click for its object even when it has
// no entry for one of them.
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace gobble {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

class EventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  GOBBLE_COMPONENT(EventTrigger)

 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    UiEvent<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  // The callback of the first entry for the type, added when there is none.
  UiEvent<PointerEventData&>& Callback(EventTriggerType type);

  void OnPointerDown(PointerEventData& eventData) override { Run(EventTriggerType::PointerDown, eventData, "OnPointerDown"); }
  void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData, "OnPointerUp"); }
  void OnPointerClick(PointerEventData& eventData) override { Run(EventTriggerType::PointerClick, eventData, "OnPointerClick"); }
  void RemapReferences(const CloneMap& map) override;

 private:
  void Run(EventTriggerType type, PointerEventData& eventData, const char* hook);
};

}  // namespace gobble
