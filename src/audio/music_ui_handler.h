#pragma once
// The settings switch of the music: shows the "on" or the "off" object as the switch stands.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class MusicUiHandler : public Component {
  GOBBLE_COMPONENT(MusicUiHandler)
 public:
  // Scene data.
  Object* _musicManager = nullptr;  // IToggleable
  GameObject* _soundOn = nullptr;
  GameObject* _soundOff = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // Bound to the settings buttons.
  void Toggle(bool isOn);

 private:
  void Show();
  IToggleable* _toggleable = nullptr;
};

}  // namespace gobble
