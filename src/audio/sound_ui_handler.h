#pragma once
// The settings switch of the sound effects: shows the "on" or the "off" object as the switch stands.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class SoundUiHandler : public Component {
  GOBBLE_COMPONENT(SoundUiHandler)
 public:
  // Scene data.
  Object* _soundManager = nullptr;  // IToggleable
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
