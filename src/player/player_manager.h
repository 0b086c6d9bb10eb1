#pragma once
// The player's state machine on its root: reacts to the track's signals, kills the player on
// hurdles and falls, revives it, and switches steering off for minigames, purification and the
// rocket landing. Each kind of motion of the model is left to one handler.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class FallHandler;
class JumpHandler;
class RangeHandler;
class RocketHandler;
class PoisonHandler;

class PlayerManager : public Component {
  GOBBLE_COMPONENT(PlayerManager)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _camTarget = nullptr;  // the camera follows what is written here
  Object* _normalizedSpeed = nullptr;
  Object* _movementController = nullptr;  // the steering, read as IMoveable and IRanged
  FallHandler* _fallHandler = nullptr;
  JumpHandler* _jumpHandler = nullptr;
  RangeHandler* _rangeHandler = nullptr;
  RocketHandler* _rocketHandler = nullptr;
  PoisonHandler* _poisonHandler = nullptr;
  GameObject* _triggerer = nullptr;  // the trigger volume that touches track objects
  Transform* _burger = nullptr;      // the model, a child of the root
  float _reviveDuration = 0.5f;

  // The level's normalised speed.
  IReadable<float>* Speed = nullptr;
  bool IsJumping() const;
  // Sideways displacement of the last frame.
  float Velocity() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void OnJump(JumpSignal signal);
  void OnHurdleHit(HurdleSignal signal);
  void OnCurveStart(CurveSignal signal);
  void OnCurveEnd(CurveEndSignal);
  void OnFallZone(FallZoneSignal);
  void OnMinigame(MinigameSignal);
  void OnPoisoned(PoisonVialSignal);
  void OnRevive(PlayerReviveSignal);
  void OnPurification(PurifierSignal signal);
  void OnCannonLoaded(CannonLoadedSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  void OnRocketFinish(RocketFinishSignal signal);
  void OnRocketPowerUp(PowerUpRocketSignal signal);
  void OnDoubleRampEnd(DoubleRampExitSignal);
  void OnDoubleRampStart(DoubleRampStartSignal signal);

  void KillPlayer();
  void Die();
  void ResetState();

 private:
  IMoveable* _moveable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IWriteable<Transform*>* _getCamTarget = nullptr;
};

}  // namespace gobble
