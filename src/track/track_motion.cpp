/*
 * Each Trigger() divides a track length by the speed read at the moment of contact and sends the
 * result as its signal's duration. Awake must have resolved the bus and the speed source by then.
 * Turn also listens to the bus while enabled, to switch its collider back on after a revive.
 */
#include "track/track_motion.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace gobble {

namespace {
// A distance of 10 at speed 5 gives 2; a zero or negative speed gives 0 instead of an infinite or
// negative duration.
float DurationOver(float distance, float speed) { return speed > 0 ? distance / speed : 0.0f; }
}  // namespace

void Jump::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _speed = Cast<IReadable<float>>(_levelSpeed);
}

void Jump::Trigger() { _signalFireable->Fire(JumpSignal(_height, DurationOver(_jumpFactor, _speed->Value()))); }

void Turn::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _speed = Cast<IReadable<float>>(_maxSpeed);
}

void Turn::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&Turn::OnPlayerRevive>(this));
}

void Turn::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&Turn::OnPlayerRevive>(this));
}

void Turn::Trigger() {
  _signalFireable->Fire(TurnSignal(_angle, DurationOver(_turnFactor, _speed->Value())));
  // Only the collider goes off; the component stays enabled and subscribed, so OnPlayerRevive can
  // still reach it.
  if (_collider) _collider->SetEnabled(false);
}

void Turn::RemapReferences(const CloneMap& map) { _collider = map.Map(_collider); }

void Turn::OnPlayerRevive(PlayerReviveSignal) {
  if (_collider) _collider->SetEnabled(true);
}

void Elevator::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _speed = Cast<IReadable<float>>(_maxSpeed);
}

void Elevator::Trigger() {
  _signalFireable->Fire(ElevatorSignal(_height, _angle, DurationOver(_distance, _speed->Value())));
}

}  // namespace gobble
