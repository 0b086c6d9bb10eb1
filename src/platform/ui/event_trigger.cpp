/*
 * Keeps one list of entries that the pointer hooks search by event type, running matches in list
 * order.
 */
#include "platform/ui/event_trigger.h"

namespace gobble {

UiEvent<PointerEventData&>& EventTrigger::Callback(EventTriggerType type) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e.callback;
  triggers.push_back({type, {}});
  return triggers.back().callback;
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& eventData, const char* hook) {
  // Index walk: a callback may add entries.
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID != type) continue;
    // A copy, because an entry added by the callback can reallocate triggers and destroy the one
    // being invoked.
    UiEvent<PointerEventData&> callback = triggers[i].callback;
    callback.Invoke(this, hook, eventData);
  }
}

void EventTrigger::RemapReferences(const CloneMap& map) {
  for (Entry& e : triggers) e.callback.RemapTargets(map);
}

}  // namespace gobble
