/*
 * Connects the start screen to the signal bus and passes touches on to the start panel's
 * listeners. The handler listens while enabled and fires the level start on a click, which it also
 * hears itself through its own subscription. The panel works apart from the bus, straight from the
 * touch field.
 */
#include "screens/start_ui_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "player/fixed_touch_field.h"

namespace gobble {

void StartUiHandler::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
}

void StartUiHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&StartUiHandler::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&StartUiHandler::OnPlayerRevive>(this));
  b->Subscribe(BindSignal<&StartUiHandler::OnNoInput>(this));
  b->Subscribe(BindSignal<&StartUiHandler::OnFinishLineHit>(this));
  b->Subscribe(BindSignal<&StartUiHandler::OnFalseNoInput>(this));
  b->Subscribe(BindSignal<&StartUiHandler::OnLevelStart>(this));
}

void StartUiHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&StartUiHandler::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&StartUiHandler::OnPlayerRevive>(this));
  b->Unsubscribe(BindSignal<&StartUiHandler::OnNoInput>(this));
  b->Unsubscribe(BindSignal<&StartUiHandler::OnFinishLineHit>(this));
  b->Unsubscribe(BindSignal<&StartUiHandler::OnFalseNoInput>(this));
  b->Unsubscribe(BindSignal<&StartUiHandler::OnLevelStart>(this));
}

void StartUiHandler::RemapReferences(const CloneMap& map) { _panel = map.Map(_panel); }

void StartUiHandler::OnClick() { _signalFireable->Fire(LevelStartSignal()); }

// The touch event is static and so outlives this panel; OnDisable must remove the same binding, or
// touches would still reach a disabled panel.
void StartPanel::OnEnable() { FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&StartPanel::TapDown>(this)); }
void StartPanel::OnDisable() { FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&StartPanel::TapDown>(this)); }

void StartPanel::TapDown() {
  // Loops over a copy, so a callback may add or remove entries in the list without invalidating
  // the loop. Such changes count from the next tap.
  auto calls = _onTap;
  for (auto& c : calls)
    if (c) c();
}

}  // namespace gobble
