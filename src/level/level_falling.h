#pragma once
// Drops: when the player falls off a ramp, the level rig goes back to height 0 with a bounce.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class LevelFalling : public Component {
  GOBBLE_COMPONENT(LevelFalling)
 public:
  Object* _signalBus = nullptr;
  float _gravity = 12;  // units per second

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Fall(RampFallSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  bool IsFalling() const { return _tween.IsActive(); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  TweenHandle _tween;
};

}  // namespace gobble
