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

void LevelTurning::Update() { _motion.SetTimeScale(_speed->Value()); }

// From the present rotation, about the world's up axis. A turn still running goes on by itself.
void LevelTurning::Turn(TurnSignal signal) {
  _motion.Start(*this, signal.Angle, signal.Duration, _speed->Value(),
                [](Component& self, float degrees) { self.transform().Rotate({0, degrees, 0}, Transform::Space::World); });
}

void LevelTurning::OnLevelRefresh(LevelRefreshSignal) { _motion.Kill(); }

// A loss pauses a turn with the level; resumed after the rewind it would bend the world away
// from the checkpoint's pose. The track it belongs to is run again and starts it afresh.
void LevelTurning::OnPlayerRevive(PlayerReviveSignal) { _motion.Kill(); }

}  // namespace gobble
