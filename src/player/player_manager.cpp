/*
 * Coordinates the player: bus signals come in, and calls to the handlers, steering switches and
 * further signals go out. Awake resolves the interfaces that the signal handlers use, and the
 * subscriptions last while the component is enabled. KillPlayer turns steering and the triggerer
 * off, and ResetState turns them on again after a revive or a level refresh. Rockets, revives and
 * purification continue through callbacks that hold a Ref, because the player may be gone when
 * they run.
 */
#include "player/player_manager.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "player/fall_handler.h"
#include "player/jump_handler.h"
#include "player/poison_handler.h"
#include "player/range_handler.h"
#include "player/rocket_handler.h"

namespace gobble {

namespace {
constexpr const char* kRocketPlacement = "Powerup_Rocket";
constexpr int64_t kHitVibration = 100;
}  // namespace

// Without a jump handler the player counts as never jumping. FallHandler relies on this both to
// enter a zone and to sink.
bool PlayerManager::IsJumping() const { return _jumpHandler && _jumpHandler->IsJumping(); }
float PlayerManager::Velocity() const { return _moveable ? _moveable->Velocity() : 0.0f; }

void PlayerManager::Awake() {
  _getCamTarget = Cast<IWriteable<Transform*>>(_camTarget);
  if (_getCamTarget) _getCamTarget->SetValue(&transform());
  _moveable = Cast<IMoveable>(_movementController);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  Speed = Cast<IReadable<float>>(_normalizedSpeed);
  // Speed has to be resolved before this call, which passes it on. JumpHandler reads the same
  // pointer to pace its arc.
  _rangeHandler->Init(Cast<IRanged>(_movementController), Speed);
  _moveable->SetMove(true);
}

void PlayerManager::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&PlayerManager::OnJump>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnHurdleHit>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnCurveStart>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnCurveEnd>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnFallZone>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnMinigame>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnPoisoned>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnRevive>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnPurification>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnCannonLoaded>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnRocketFinish>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnRocketPowerUp>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnDoubleRampEnd>(this));
  b->Subscribe(BindSignal<&PlayerManager::OnDoubleRampStart>(this));
}

void PlayerManager::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  // Keep this list in step with OnEnable: each handler subscribed there needs its counterpart
  // here.
  b->Unsubscribe(BindSignal<&PlayerManager::OnJump>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnHurdleHit>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnCurveStart>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnCurveEnd>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnFallZone>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnMinigame>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnPoisoned>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnRevive>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnPurification>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnCannonLoaded>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnRocketFinish>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnRocketPowerUp>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnDoubleRampEnd>(this));
  b->Unsubscribe(BindSignal<&PlayerManager::OnDoubleRampStart>(this));
}

// The bus, the camera target and the speed source are not remapped; only the steering, the
// handlers, the triggerer and the burger are.
void PlayerManager::RemapReferences(const CloneMap& map) {
  _movementController = map.Map(_movementController);
  _fallHandler = map.Map(_fallHandler);
  _jumpHandler = map.Map(_jumpHandler);
  _rangeHandler = map.Map(_rangeHandler);
  _rocketHandler = map.Map(_rocketHandler);
  _poisonHandler = map.Map(_poisonHandler);
  _triggerer = map.Map(_triggerer);
  _burger = map.Map(_burger);
}

// The part common to hurdle deaths and falls. Camera shake belongs to Die alone, so a fall does
// not shake the camera.
void PlayerManager::KillPlayer() {
  _moveable->SetMove(false);
  _triggerer->SetActive(false);
}

void PlayerManager::Die() {
  KillPlayer();
  _signalFireable->Fire(CamShakeSignal());
  _signalFireable->Fire(VibrationSignal(kHitVibration));
}

// Undoes KillPlayer and also ends any fall or jump; otherwise a revived player would go on
// sinking, or a leftover jump flag would block the next jump.
void PlayerManager::ResetState() {
  _triggerer->SetActive(true);
  _fallHandler->StopFall();
  _jumpHandler->EndJump();
  _moveable->SetMove(true);
}

void PlayerManager::OnHurdleHit(HurdleSignal signal) {
  // The type chooses only the sound: Stove and Volcano share one, and a type not listed is silent
  // but still kills.
  switch (signal.Type) {
    case HurdleType::Stove:
    case HurdleType::Volcano: _signalFireable->Fire(SoundSignal(SFx::Burn)); break;
    case HurdleType::Barrier: _signalFireable->Fire(SoundSignal(SFx::Hit)); break;
    case HurdleType::Spikes: _signalFireable->Fire(SoundSignal(SFx::Pierce)); break;
    default: break;
  }
  // A jump is no shield against a hurdle.
  Die();
}

void PlayerManager::OnFallZone(FallZoneSignal) {
  // CanFall is more than a test: when it returns true it has also set the flag that starts the
  // sinking.
  if (!_fallHandler->CanFall()) return;  // jumped over it
  _signalFireable->Fire(SoundSignal(SFx::Fall));
  _signalFireable->Fire(VibrationSignal(kHitVibration));
  KillPlayer();
  // InputObserver closes its observation on this signal, so a lifted finger cannot stop the level
  // during the fall.
  _signalFireable->Fire(PlayerFallSignal());
}

void PlayerManager::OnJump(JumpSignal signal) {
  _signalFireable->Fire(SoundSignal(SFx::Jump));
  // The arc moves the burger, not this transform, so the jump leaves the player's own position
  // alone.
  _jumpHandler->OnJump(_burger, signal.Height, signal.Duration);
}

void PlayerManager::OnRevive(PlayerReviveSignal) {
  _burger->SetLocalRotation(Quat::Identity());
  _signalFireable->Fire(SoundSignal(SFx::Revive));
  // Steering and contacts stay off until the glide back to the middle is over.
  Ref<PlayerManager> self(this);
  world().tweens().Move(transform(), Vec3::Zero(), _reviveDuration).OnComplete([self] {
    if (auto* s = self.Get()) s->ResetState();
  });
}

void PlayerManager::OnLevelRefresh(LevelRefreshSignal) {
  _rocketHandler->Kill();
  // Ends a revive glide that may still be running, which would otherwise keep moving the player
  // after the reset below.
  world().tweens().KillAll(&transform());
  // The parent is set first, because the local position and rotation that follow are relative to
  // it.
  _burger->SetParent(&transform());
  _burger->SetLocalPosition(Vec3::Zero());
  _burger->SetLocalRotation(Quat::Identity());
  transform().SetPosition(Vec3::Zero());
  if (_getCamTarget) _getCamTarget->SetValue(&transform());
  _rangeHandler->Refresh();
  ResetState();
}

void PlayerManager::OnMinigame(MinigameSignal) { _moveable->SetMove(false); }
void PlayerManager::OnCannonLoaded(CannonLoadedSignal) { _moveable->SetMove(false); }

void PlayerManager::OnPurification(PurifierSignal signal) {
  // Without a container there is nothing to report the start or the end, so steering is left as it
  // is.
  if (!signal.EventContainer) return;
  Ref<PlayerManager> self(this);
  signal.EventContainer->Subscribe(PurificationState::Start, [self] {
    if (auto* s = self.Get()) s->_moveable->SetMove(false);
  });
  signal.EventContainer->Subscribe(PurificationState::Complete, [self] {
    if (auto* s = self.Get()) s->_moveable->SetMove(true);
  });
}

void PlayerManager::OnCurveStart(CurveSignal signal) { _rangeHandler->CurveStart(signal.IsRight); }
// Curves and double ramps return through the same SmoothReset and differ only in the duration they
// pass.
void PlayerManager::OnCurveEnd(CurveEndSignal) { _rangeHandler->SmoothReset(_rangeHandler->_curveDurationInner); }

void PlayerManager::OnDoubleRampStart(DoubleRampStartSignal signal) {
  if (signal.Right)
    _rangeHandler->RightRampStart();
  else
    _rangeHandler->LeftRampStart();
}

void PlayerManager::OnDoubleRampEnd(DoubleRampExitSignal) {
  _rangeHandler->SmoothReset(_rangeHandler->_doubleRampDuration);
}

void PlayerManager::OnPoisoned(PoisonVialSignal) { _poisonHandler->Poison(_burger); }

void PlayerManager::OnRocketPowerUp(PowerUpRocketSignal signal) {
  // The ride starts only when the rewarded ad pays.
  Ref<PlayerManager> self(this);
  // The ride is a chain of nested callbacks: the reward turns steering off and lands the rocket,
  // the landing turns steering on and starts the flight, and the end of the flight reports ready.
  // Each stage looks the player up again through the Ref and stops if it is gone.
  _signalFireable->Fire(RewardedSignal(kRocketPlacement, [self, signal] {
    auto* s = self.Get();
    if (!s) return;
    // Also closes InputObserver's observation, which stays closed until a RocketEndSignal or a
    // LevelStartSignal.
    s->_signalFireable->Fire(RocketStartSignal());
    s->_signalFireable->Fire(SoundSignal(SFx::Rocket));
    s->_moveable->SetMove(false);
    s->_rocketHandler->LandRocket(signal.Rocket, s->_burger, signal.OnActivation, [self, signal] {
      auto* landed = self.Get();
      if (!landed) return;
      landed->_moveable->SetMove(true);
      landed->_signalFireable->Fire(RocketFlightSignal(true));
      // The flight is given the player's own transform, whereas the landing was given the burger.
      landed->_rocketHandler->FlyRocket(&landed->transform(), signal.Height, signal.Speed, [self, signal] {
        // Called before the player is looked up, so the signal's callback runs even if the player
        // has been destroyed.
        signal.OnReady();
        auto* airborne = self.Get();
        if (!airborne) return;
        airborne->_signalFireable->Fire(RocketFlightSignal(false));
        airborne->_signalFireable->Fire(RocketReadySignal());
      });
    });
  }));
}

void PlayerManager::OnRocketFinish(RocketFinishSignal signal) {
  Ref<PlayerManager> self(this);
  _rocketHandler->ReleaseRocket(_burger, &transform(), signal.Duration, [self, signal] {
    // As with OnReady, this runs whether or not the player still exists; only the signals below
    // need it.
    signal.OnFinish();
    auto* s = self.Get();
    if (!s) return;
    s->_signalFireable->Fire(CamShakeSignal());
    // Reopens InputObserver's observation, which at once checks whether a finger is down.
    s->_signalFireable->Fire(RocketEndSignal());
    s->_signalFireable->Fire(SoundSignal(SFx::HitLimbo));
  });
}

}  // namespace gobble
