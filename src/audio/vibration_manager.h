#pragma once
// Vibrates the device when asked by a signal, if the "Vibrate" switch is on.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class VibrationManager : public Component, public IToggleable {
  GOBBLE_COMPONENT(VibrationManager)
 public:
  static constexpr const char* PREFS_KEY = "Vibrate";

  // Scene data.
  Object* _signalBus = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsOn() const override;
  void SetIsOn(bool isOn) override;

  void Vibrate(VibrationSignal signal);

 private:
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
