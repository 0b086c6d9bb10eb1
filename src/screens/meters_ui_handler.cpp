/*
 * Announces itself on the signal bus in Awake, then serves as the view of three sliders. Reads and
 * writes go through two helpers, so an unassigned slider reads as 0 and ignores writes.
 */
#include "screens/meters_ui_handler.h"

#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace gobble {

void MetersUiHandler::Awake() {
  if (auto* fireable = Cast<ISignalFireable>(_signalBus)) fireable->Fire(MeterSpawnedSignal(this));
}

void MetersUiHandler::RemapReferences(const CloneMap& map) {
  _canvas = map.Map(_canvas);
  _bar = map.Map(_bar);
  _text = map.Map(_text);
  _green = map.Map(_green);
  _white = map.Map(_white);
  _red = map.Map(_red);
}

float MetersUiHandler::Read(const Slider* slider) { return slider ? slider->value() : 0.0f; }

void MetersUiHandler::Write(Slider* slider, float value) {
  if (slider) slider->SetValue(value);
}

}  // namespace gobble
