#pragma once
// Climbs and drops: moves its own object (the level rig) up or down by an elevator's height
// over the elevator's stretch of track, at the normalised level speed.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "level/additive_motion.h"

namespace gobble {

class LevelElevation : public Component {
  GOBBLE_COMPONENT(LevelElevation)
 public:
  Object* _signalBus = nullptr;
  Object* _normalizedSpeed = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Elevate(ElevatorSignal signal);
  void OnFall(RampFallSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  bool IsElevating() const { return _motion.IsActive(); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  IReadable<float>* _speed = nullptr;
  AdditiveMotion _motion;  // the running climbs; overlapping ones add up
};

}  // namespace gobble
