/*
 * Tweens the rig's world height to 0 on a ramp fall, and stops that tween on a level refresh so it
 * cannot go on moving the rig in the new level.
 */
#include "level/level_falling.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelFalling::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void LevelFalling::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelFalling::Fall>(this));
  _signalObservable->Subscribe(BindSignal<&LevelFalling::OnLevelRefresh>(this));
}

void LevelFalling::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelFalling::Fall>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelFalling::OnLevelRefresh>(this));
}

void LevelFalling::Fall(RampFallSignal) {
  _tween.Kill();
  // Speed-based, so _gravity is a speed and not a duration: from height 6 at 12 units per second
  // the drop takes 0.5 seconds.
  _tween = world().tweens().MoveAxis(transform(), Axis::Y, 0.0f, _gravity, TweenSpace::World).SetSpeedBased().SetEase(Ease::OutBounce);
}

void LevelFalling::OnLevelRefresh(LevelRefreshSignal) { _tween.Kill(); }

}  // namespace gobble
