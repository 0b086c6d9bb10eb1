#pragma once
// Carries the level towards the player: owns the forward speed, ramps it up on start and glides
// it to a stop on the finish line, a loss, a lifted finger and before a rocket ride.
#include <functional>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class LevelMovement : public Component, public IMoveable, public IProvider<float> {
  GOBBLE_COMPONENT(LevelMovement)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelSpawner = nullptr;
  Object* _levelSpeed = nullptr;
  Object* _maxSpeed = nullptr;
  Object* _normalizedSpeed = nullptr;
  float _accelerationTime = 0.5f;
  float _speed = 10.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // IMoveable: outside permission to move (a curve switches it off).
  bool Move() const override { return _moveAllowed; }
  void SetMove(bool move) override { _moveAllowed = move; }
  float Velocity() const override { return LevelSpeed(); }
  // IProvider<float>: the normalised speed.
  float Value() const override { return LevelSpeed() / _speed; }

  float LevelSpeed() const { return _getLevelSpeed->Value(); }
  void SetLevelSpeed(float v) { _setLevelSpeed->SetValue(v); }
  bool IsMoving() const { return _move; }

  // Signal handlers.
  void OnLevelStart(LevelStartSignal);
  void OnInput(InputSignal signal);
  void OnPlayerHit(HurdleSignal signal);
  void OnPlayerFall(PlayerFallSignal);
  void OnPurification(PurifierSignal signal);
  void OnRocketStart(RocketStartSignal);
  void OnRocketReady(RocketReadySignal);
  void OnRocketFinish(RocketFinishSignal);
  void OnFinishLineHit(FinishLineSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  // Operations.
  void StartMoving();
  void AccelerateLevel();
  void SmoothStopLevel(std::function<void()> callback);
  void StopOnLevelLose();
  void HaltAndLose();
  void LoseLevel();
  void ForceStopLevel();
  void ForceStartLevel();
  void ImmediateStopLevel();
  void ResetAcceleration();

 private:
  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IWriteable<float>* _setLevelSpeed = nullptr;
  IReadable<float>* _getLevelSpeed = nullptr;
  IReadable<Transform*>* _level = nullptr;
  TweenHandle _tween;
  bool _move = false;
  bool _moveAllowed = true;
};

}  // namespace gobble
