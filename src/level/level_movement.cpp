/*
 * Translates the level root backwards each frame at a speed kept in a shared value that tweens
 * raise and lower. Signals decide which tween runs: starts and taps accelerate, while a lifted
 * finger, a loss, a rocket start or the finish line slow down. Movement needs both _move, the
 * component's own state, and the outside permission set through SetMove. A refresh cancels pending
 * work and leaves the level standing.
 */
#include "level/level_movement.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelMovement::Awake() {
  SetMove(true);
  _level = Cast<IReadable<Transform*>>(_levelSpawner);
  Cast<IWriteable<float>>(_maxSpeed)->SetValue(_speed);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getLevelSpeed = Cast<IReadable<float>>(_levelSpeed);
  _setLevelSpeed = Cast<IWriteable<float>>(_levelSpeed);
  // Follows the speed casts, because Value() reads through _getLevelSpeed. Whoever reads the
  // normalised speed gets LevelSpeed() / _speed, so 5 of 10 reads as 0.5.
  Cast<IProvidable<float>>(_normalizedSpeed)->Provide(this);
}

void LevelMovement::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&LevelMovement::OnLevelStart>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnInput>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnPlayerHit>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnPlayerFall>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnPurification>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnRocketStart>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnRocketReady>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnRocketFinish>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnFinishLineHit>(this));
  b->Subscribe(BindSignal<&LevelMovement::OnLevelRefresh>(this));
}

void LevelMovement::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&LevelMovement::OnLevelStart>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnInput>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnPlayerHit>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnPlayerFall>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnPurification>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnRocketStart>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnRocketReady>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnRocketFinish>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnFinishLineHit>(this));
  b->Unsubscribe(BindSignal<&LevelMovement::OnLevelRefresh>(this));
}

void LevelMovement::Update() {
  if (!_move || !Move()) return;
  Transform* level = _level ? _level->Value() : nullptr;
  if (!level) return;
  // World space keeps the direction along -z however the rig is turned. At speed 10 a frame of
  // 0.02 seconds moves the level by 0.2.
  level->Translate(Vec3::Back() * (LevelSpeed() * world().time().deltaTime), Transform::Space::World);
}

void LevelMovement::OnLevelStart(LevelStartSignal) {
  StartMoving();
  _signalFireable->Fire(SoundSignal(SFx::LevelStart));
}

void LevelMovement::OnInput(InputSignal signal) {
  if (signal.TapDown) {
    StartMoving();
    return;
  }
  // The ramp started by the tap would otherwise keep writing the speed against the stop.
  _tween.Kill();
  SmoothStopLevel(signal.Callback);
}

// Stove and volcano let the level glide out before the loss; barrier and spikes stop it dead and
// lose after a delay of the same length.
void LevelMovement::OnPlayerHit(HurdleSignal signal) {
  switch (signal.Type) {
    case HurdleType::Stove:
    case HurdleType::Volcano: StopOnLevelLose(); break;
    case HurdleType::Barrier:
    case HurdleType::Spikes: HaltAndLose(); break;
  }
}

void LevelMovement::OnPlayerFall(PlayerFallSignal) { StopOnLevelLose(); }

void LevelMovement::OnPurification(PurifierSignal signal) {
  if (!signal.EventContainer) return;
  // The handlers sit in the event container and may be called after this component is gone, so
  // they hold a Ref and check it.
  Ref<LevelMovement> self(this);
  signal.EventContainer->Subscribe(PurificationState::Start, [self] {
    if (auto* s = self.Get()) s->ForceStopLevel();
  });
  signal.EventContainer->Subscribe(PurificationState::Complete, [self] {
    if (auto* s = self.Get()) s->StartMoving();
  });
}

void LevelMovement::OnRocketStart(RocketStartSignal) { SmoothStopLevel(nullptr); }
// Raises only the speed value. Once the stop from the rocket's start has ended, _move is false and
// the level stays put until OnRocketFinish.
void LevelMovement::OnRocketReady(RocketReadySignal) { AccelerateLevel(); }

void LevelMovement::OnRocketFinish(RocketFinishSignal) {
  _move = true;
  // The ramp begins at the present speed, so it is zeroed for the level to pull away from rest
  // after the ride.
  SetLevelSpeed(0);
  AccelerateLevel();
}

void LevelMovement::OnFinishLineHit(FinishLineSignal) {
  ISignalFireable* fire = _signalFireable;
  SmoothStopLevel([fire] { fire->Fire(SoundSignal(SFx::LevelWin)); });
}

void LevelMovement::OnLevelRefresh(LevelRefreshSignal) {
  // A loss still on its way (the glide after a stove or a fall, the timer after a barrier)
  // belongs to the old level: left alone, it opens the lose screen over the new one.
  world().tweens().KillAll(this);
  CancelInvoke("LoseLevel");
  // Zeroed after the kill, so no running tween can write a speed over it.
  SetLevelSpeed(0);
  _move = false;
  transform().SetPositionAndRotation(Vec3::Zero(), Quat::Identity());
}

void LevelMovement::StartMoving() {
  _move = true;
  // A stop still running would clear _move at its end and halt the level just started.
  _tween.Kill();
  AccelerateLevel();
}

// Takes _accelerationTime whatever the gap: from 5 to 10 lasts as long as from 0 to 10.
void LevelMovement::AccelerateLevel() {
  auto* self = this;
  _tween = world()
               .tweens()
               .To([self] { return self->LevelSpeed(); }, [self](float v) { self->SetLevelSpeed(v); }, _speed, _accelerationTime)
               .SetTarget(this);
}

void LevelMovement::SmoothStopLevel(std::function<void()> callback) {
  auto* self = this;
  _tween = world()
               .tweens()
               .To([self] { return self->LevelSpeed(); }, [self](float v) { self->SetLevelSpeed(v); }, 0.0f, _accelerationTime)
               .SetTarget(this)
               .OnComplete([self, callback = std::move(callback)] {
                 // The callback runs before _move is cleared, so a callback that starts the level
                 // again would have its _move undone by the next line.
                 if (callback) callback();
                 self->_move = false;
               });
}

void LevelMovement::StopOnLevelLose() {
  auto* self = this;
  SmoothStopLevel([self] { self->LoseLevel(); });
}

void LevelMovement::HaltAndLose() {
  SetLevelSpeed(0);
  _move = false;
  auto* self = this;
  // The name must match the one CancelInvoke uses in OnLevelRefresh, or a restart could not call
  // off this loss.
  Invoke("LoseLevel", _accelerationTime, [self] { self->LoseLevel(); });
}

void LevelMovement::LoseLevel() {
  _signalFireable->Fire(SoundSignal(SFx::LevelLose));
  _signalFireable->Fire(LevelLoseSignal());
}

void LevelMovement::ForceStopLevel() {
  SetLevelSpeed(0);
  _move = false;
}

// Goes to full speed at once, without the ramp of StartMoving.
void LevelMovement::ForceStartLevel() {
  SetLevelSpeed(_speed);
  _move = true;
}

// Unlike ForceStopLevel this keeps the speed value, so readers of the speed still see the old one
// while the level stands.
void LevelMovement::ImmediateStopLevel() { _move = false; }
void LevelMovement::ResetAcceleration() { _tween.Kill(); }

}  // namespace gobble
