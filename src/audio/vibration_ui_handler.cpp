/*
 * Forwards the choice to the IToggleable and redraws from its answer, so the display follows the
 * stored switch.
 */
#include "audio/vibration_ui_handler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace gobble {

void VibrationUiHandler::Awake() {
  _toggleable = Cast<IToggleable>(_vibrationManager);
  // Brings the two objects in line with the switch before the first press.
  Show();
}

void VibrationUiHandler::RemapReferences(const CloneMap& map) {
  _vibrationOn = map.Map(_vibrationOn);
  _vibrationOff = map.Map(_vibrationOff);
}

void VibrationUiHandler::Toggle(bool isOn) {
  if (!_toggleable) return;
  _toggleable->SetIsOn(isOn);
  Show();
}

void VibrationUiHandler::Show() {
  if (!_toggleable) return;
  bool on = _toggleable->IsOn();
  if (_vibrationOn) _vibrationOn->SetActive(on);
  if (_vibrationOff) _vibrationOff->SetActive(!on);
}

}  // namespace gobble
