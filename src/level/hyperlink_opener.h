#pragma once
// Opens the link of a text that the player clicked, in the system browser.
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

namespace gobble {

class Text;

class HyperlinkOpener : public Component, public IPointerClickHandler {
  GOBBLE_COMPONENT(HyperlinkOpener)
 public:
  Text* _text = nullptr;  // scene data: the text with links
  void OnPointerClick(PointerEventData& eventData) override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
