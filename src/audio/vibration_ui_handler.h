#pragma once
// The settings switch of the vibration: shows the "on" or the "off" object as the switch stands.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class VibrationUiHandler : public Component {
  GOBBLE_COMPONENT(VibrationUiHandler)
 public:
  // Scene data.
  Object* _vibrationManager = nullptr;  // IToggleable
  GameObject* _vibrationOn = nullptr;
  GameObject* _vibrationOff = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // Bound to the settings buttons.
  void Toggle(bool isOn);

 private:
  void Show();
  IToggleable* _toggleable = nullptr;
};

}  // namespace gobble
