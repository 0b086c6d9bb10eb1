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

void LevelElevation::Update() { _motion.SetTimeScale(_speed->Value()); }

// From the present height, in world y. A climb still running goes on by itself.
void LevelElevation::Elevate(ElevatorSignal signal) {
  _motion.Start(*this, signal.Height, signal.Duration, _speed->Value(), [](Component& self, float dy) {
    Transform& t = self.transform();
    t.SetPosition(t.position() + Vec3{0, dy, 0});
  });
}

void LevelElevation::OnFall(RampFallSignal) { _motion.Kill(); }
void LevelElevation::OnLevelRefresh(LevelRefreshSignal) { _motion.Kill(); }

// A loss pauses a climb with the level; resumed after the rewind it would bend the world away
// from the checkpoint's pose. The track it belongs to is run again and starts it afresh.
void LevelElevation::OnPlayerRevive(PlayerReviveSignal) { _motion.Kill(); }

}  // namespace gobble
