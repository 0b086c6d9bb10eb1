#include "level/level_elevation.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelElevation::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _speed = Cast<IReadable<float>>(_normalizedSpeed);
}

void LevelElevation::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelElevation::Elevate>(this));
  _signalObservable->Subscribe(BindSignal<&LevelElevation::OnFall>(this));
  _signalObservable->Subscribe(BindSignal<&LevelElevation::OnLevelRefresh>(this));
  _signalObservable->Subscribe(BindSignal<&LevelElevation::OnPlayerRevive>(this));
}

void LevelElevation::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelElevation::Elevate>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelElevation::OnFall>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelElevation::OnLevelRefresh>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelElevation::OnPlayerRevive>(this));
}

void LevelElevation::Update() {
  if (_tween.IsActive()) _tween.SetTimeScale(_speed->Value());
}

void LevelElevation::Elevate(ElevatorSignal signal) {
  // A climb that follows another before it ended starts from where the first would have ended.
  _tween.Kill(true);
  _tween = world()
               .tweens()
               .MoveAxis(transform(), Axis::Y, signal.Height, signal.Duration, TweenSpace::World)
               .SetRelative()
               .SetEase(Ease::Linear)
               .SetTimeScale(_speed->Value());
}

void LevelElevation::OnFall(RampFallSignal) { _tween.Kill(); }
void LevelElevation::OnLevelRefresh(LevelRefreshSignal) { _tween.Kill(); }

// A loss pauses a climb with the level; resumed after the rewind it would bend the world away
// from the checkpoint's pose. The track it belongs to is run again and starts it afresh.
void LevelElevation::OnPlayerRevive(PlayerReviveSignal) { _tween.Kill(); }

}  // namespace gobble
