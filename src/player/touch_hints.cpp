/*
 * Both components follow the static touch field between enable and disable. TouchPanel switches
 * its object off on a touch. ActivateOnNoInput keeps a pressed flag that its routine polls each
 * frame to time the idle spell, show the hint and wait for the next touch; a won level ends that
 * routine.
 */
#include "player/touch_hints.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "player/fixed_touch_field.h"

namespace gobble {

void TouchPanel::Awake() {
  // A finger already down sends no new touch-down event, so the state is read once here.
  if (FixedTouchField::Pressed) gameObject().SetActive(false);
}

void TouchPanel::OnEnable() {
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&TouchPanel::TapDown>(this));
}
void TouchPanel::OnDisable() {
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&TouchPanel::TapDown>(this));
}
void TouchPanel::TapDown() { gameObject().SetActive(false); }

void ActivateOnNoInput::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void ActivateOnNoInput::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&ActivateOnNoInput::OnLevelWin>(this));
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&ActivateOnNoInput::TapDown>(this));
  FixedTouchField::OnTouchUp.Subscribe(MouseActions::Listener::Bind<&ActivateOnNoInput::TapUp>(this));
  // Same for a finger held since before the subscription: without this the idle count would start
  // under it.
  if (FixedTouchField::Pressed) _isTapped = true;
}

void ActivateOnNoInput::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&ActivateOnNoInput::OnLevelWin>(this));
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&ActivateOnNoInput::TapDown>(this));
  FixedTouchField::OnTouchUp.Unsubscribe(MouseActions::Listener::Bind<&ActivateOnNoInput::TapUp>(this));
}

void ActivateOnNoInput::Start() { _routine = StartRoutine(ShowWhenIdle()); }

void ActivateOnNoInput::RemapReferences(const CloneMap& map) { _obj = map.Map(_obj); }

Routine ActivateOnNoInput::ShowWhenIdle() {
  for (;;) {
    co_await WaitWhile{[this] { return _isTapped; }};
    float idle = 0;
    bool reached = false;
    // A touch leaves this loop with reached still false, and the count starts again from 0 after
    // release: with a duration of 3, two idle seconds before a touch count for nothing.
    while (!reached) {
      idle += world().time().deltaTime;
      if (idle >= _duration) {
        reached = true;
        break;
      }
      co_await NextFrame{};
      if (_isTapped) break;
    }
    if (!reached) continue;
    if (_obj) _obj->SetActive(true);
    // The touch only re-arms the count; this routine does not hide the hint.
    co_await WaitUntil{[this] { return _isTapped; }};
  }
}

void ActivateOnNoInput::OnLevelWin(LevelWinSignal) {
  if (_obj) _obj->SetActive(false);
  // Without the stop, the idle count could show the hint again after the win.
  StopRoutine(_routine);
}

}  // namespace gobble
