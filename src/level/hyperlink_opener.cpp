/*
 * Turns the click position into a link index of the text and passes that link's id to the device
 * as the URL to open.
 */
#include "level/hyperlink_opener.h"

#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"

namespace gobble {

void HyperlinkOpener::OnPointerClick(PointerEventData& eventData) {
  if (!_text) return;
  int index = _text->FindLinkAt(eventData.position);
  if (index < 0) return;  // a click outside any link does nothing
  world().device().OpenURL(_text->links()[static_cast<size_t>(index)].id);
}

void HyperlinkOpener::RemapReferences(const CloneMap& map) { _text = map.Map(_text); }

}  // namespace gobble
