/*
 * An elevator signal starts a routine that turns the ghost once, stores the position it should
 * hold, and waits out the stretch. The position cannot simply be set once, because the ghost
 * places itself again each frame; ManualUpdate, called after that placement, puts the stored one
 * back.
 */
#include "camera/cam_rotate.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void CamRotate::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getTarget = Cast<IReadable<Transform*>>(_target);
  _speed = Cast<IReadable<float>>(_normalizedSpeed);
  _defaultRot = transform().rotation();
}

void CamRotate::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&CamRotate::Look>(this));
  _signalObservable->Subscribe(BindSignal<&CamRotate::OnFall>(this));
  _signalObservable->Subscribe(BindSignal<&CamRotate::ResetRot>(this));
  _signalObservable->Subscribe(BindSignal<&CamRotate::OnLevelRefresh>(this));
}

void CamRotate::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&CamRotate::Look>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamRotate::OnFall>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamRotate::ResetRot>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamRotate::OnLevelRefresh>(this));
}

void CamRotate::Look(ElevatorSignal signal) { StartRoutine(LookRoutine(signal.Angle, signal.Duration)); }

Routine CamRotate::LookRoutine(float angle, float duration) {
  Quat q = Quat::AngleAxis(angle, Vec3::Right());
  Transform* target = _getTarget ? _getTarget->Value() : nullptr;
  Vec3 pivot = target ? target->position() : transform().position();
  // The position orbits the pivot about the world's right axis, while the rotation below pitches
  // about the ghost's own. With no target the pivot is the ghost itself, so it turns on the spot.
  _rotatedPos = pivot + q * (transform().position() - pivot);
  transform().SetRotation(transform().rotation() * q);
  _isRotated = true;
  // The look lasts the elevator's stretch of track: time counts at the level's speed.
  float t = 0;
  // A duration of 2 at speed 0.5 takes four seconds, and a speed of 0 holds the look.
  for (;;) {
    t += world().time().deltaTime * (_speed ? _speed->Value() : 1.0f);
    if (t >= duration) break;
    co_await NextFrame{};
  }
  _isRotated = false;
  transform().SetRotation(_defaultRot);
}

void CamRotate::HaltRot() {
  // A stopped routine never reaches its closing lines, so the flag and rotation are restored here.
  StopAllRoutines();
  _isRotated = false;
  transform().SetRotation(_defaultRot);
}

void CamRotate::ResetRot(CamClearRotSignal) { transform().SetRotation(Quat::Identity()); }

void CamRotate::ManualUpdate() {
  if (!_isRotated) return;
  Vec3 p = _rotatedPos;
  // Only height and depth are held; x stays live, so the sideways follow goes on during the look.
  p.x = transform().position().x;
  transform().SetPosition(p);
}

}  // namespace gobble
