#pragma once
// Shakes the camera on hits and bites: its own local position, fading out, back to rest.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class CamShake : public Component {
  GOBBLE_COMPONENT(CamShake)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  float _shakeDuration = 0.3f;
  float _shakeStrength = 0.25f;
  int _shakeFrequency = 12;  // vibrations

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShakeCam(CamShakeSignal);
  bool IsShaking() const { return _shake.IsActive(); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  TweenHandle _shake;
};

}  // namespace gobble
