/*
 * Turns pointer events into static notifications and a pressed flag shared by all instances.
 * Presses and releases arrive either through the pointer interface or through the signal bus, and
 * both routes meet in PointerDown and PointerUp; clicks come through the interface alone.
 * AllowTouch gates them all and is switched on in Start.
 */
#include "player/fixed_touch_field.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "player/swerve.h"

namespace gobble {

void FixedTouchField::ResetGlobals() {
  OnTouchUp.Clear();
  OnTouchDown.Clear();
  OnClick.Clear();
  Pressed = false;
  AllowTouch = false;
  // The steering's finger flag is part of the same touch state.
  Swerve::ResetGlobals();
}

void FixedTouchField::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void FixedTouchField::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&FixedTouchField::OnPointerDownSignal>(this));
  _signalObservable->Subscribe(BindSignal<&FixedTouchField::OnPointerUpSignal>(this));
}

void FixedTouchField::OnDisable() {
  // Cleared before the bus check, so that a field without a bus also drops a held press. OnTouchUp
  // is not invoked here.
  Pressed = false;
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&FixedTouchField::OnPointerDownSignal>(this));
  _signalObservable->Unsubscribe(BindSignal<&FixedTouchField::OnPointerUpSignal>(this));
}

void FixedTouchField::Start() {
  AllowTouch = true;
  world().input().SetMultiTouchEnabled(false);
}

void FixedTouchField::PointerDown(const PointerEventData&) {
  if (!AllowTouch) return;
  Pressed = true;
  OnTouchDown.Invoke();
}

void FixedTouchField::PointerUp(const PointerEventData&) {
  if (!AllowTouch) return;
  Pressed = false;
  OnTouchUp.Invoke();
}

void FixedTouchField::OnPointerClick(PointerEventData&) {
  if (!AllowTouch) return;
  OnClick.Invoke();
}

void FixedTouchField::OnPointerDownSignal(PointerDownSignal signal) {
  // A signal may come without event data, and is then ignored.
  if (signal.EventData) PointerDown(*signal.EventData);
}

void FixedTouchField::OnPointerUpSignal(PointerUpSignal signal) {
  if (signal.EventData) PointerUp(*signal.EventData);
}

}  // namespace gobble
