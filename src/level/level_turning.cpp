#include "level/level_turning.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelTurning::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _speed = Cast<IReadable<float>>(_normalizedSpeed);
}

void LevelTurning::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelTurning::Turn>(this));
  _signalObservable->Subscribe(BindSignal<&LevelTurning::OnLevelRefresh>(this));
  _signalObservable->Subscribe(BindSignal<&LevelTurning::OnPlayerRevive>(this));
}

void LevelTurning::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelTurning::Turn>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelTurning::OnLevelRefresh>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelTurning::OnPlayerRevive>(this));
}

void LevelTurning::Update() {
  if (_tween.IsActive()) _tween.SetTimeScale(_speed->Value());
}

void LevelTurning::Turn(TurnSignal signal) {
  // Turns in quick succession add up: the one still running is finished first.
  _tween.Kill(true);
  _tween = world()
               .tweens()
               .RotateBy(transform(), {0, signal.Angle, 0}, signal.Duration, TweenSpace::World)
               .SetEase(Ease::Linear)
               .SetTimeScale(_speed->Value());
}

void LevelTurning::OnLevelRefresh(LevelRefreshSignal) { _tween.Kill(); }

// A loss pauses a turn with the level; resumed after the rewind it would bend the world away
// from the checkpoint's pose. The track it belongs to is run again and starts it afresh.
void LevelTurning::OnPlayerRevive(PlayerReviveSignal) { _tween.Kill(); }

}  // namespace gobble
