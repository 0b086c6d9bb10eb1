/*
 * Passes the player's choice to the IToggleable, then shows whatever that object reports back.
 */
#include "audio/sound_ui_handler.h"

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace gobble {

void SoundUiHandler::Awake() {
  _toggleable = Cast<IToggleable>(_soundManager);
  // The objects must match the stored switch before the first press.
  Show();
}

void SoundUiHandler::RemapReferences(const CloneMap& map) {
  _soundOn = map.Map(_soundOn);
  _soundOff = map.Map(_soundOff);
}

void SoundUiHandler::Toggle(bool isOn) {
  if (!_toggleable) return;
  _toggleable->SetIsOn(isOn);
  Show();
}

void SoundUiHandler::Show() {
  // Without a switch to read, both objects keep their state.
  if (!_toggleable) return;
  bool on = _toggleable->IsOn();
  if (_soundOn) _soundOn->SetActive(on);
  if (_soundOff) _soundOff->SetActive(!on);
}

}  // namespace gobble
