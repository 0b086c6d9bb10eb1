#pragma once
// The halo around a power-up while it is on offer; it fades when the power-up is used.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"
#include "rocket/power_up.h"

namespace gobble {

class SpriteRenderer;

class PowerUpGlow : public Component {
  GOBBLE_COMPONENT(PowerUpGlow)
 public:
  Object* _signalBus = nullptr;
  Object* _powerUpManager = nullptr;  // a component that is an IPowerUp
  SpriteRenderer* _glow = nullptr;
  float _duration = 0.4f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void Fade(PowerUpCallback callback);

 private:
  void OnLevelRefresh(LevelRefreshSignal);

  ISignalObservable* _signalObservable = nullptr;
  IPowerUp* _powerUp = nullptr;
  TweenHandle _tween;
};

}  // namespace gobble
