#pragma once
// Bends the track: turns its own object (the level rig) about the world's up axis when the
// player passes a turn. The turn's clock runs at the normalised level speed, so it ends after
// a fixed stretch of track whatever the speed.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "level/additive_motion.h"

namespace gobble {

class LevelTurning : public Component {
  GOBBLE_COMPONENT(LevelTurning)
 public:
  Object* _signalBus = nullptr;
  Object* _normalizedSpeed = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Turn(TurnSignal signal);
  void OnLevelRefresh(LevelRefreshSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  bool IsTurning() const { return _motion.IsActive(); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  IReadable<float>* _speed = nullptr;
  AdditiveMotion _motion;  // the running turns; overlapping ones add up
};

}  // namespace gobble
