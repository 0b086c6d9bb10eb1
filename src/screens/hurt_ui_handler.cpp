/*
 * Listens for hurdle hits, falls, poison vials and eaten food while the component is enabled.
 * Awake finds the bus interface that OnEnable and OnDisable then use, and without one both do
 * nothing.
 */
#include "screens/hurt_ui_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void HurtUiHandler::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void HurtUiHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&HurtUiHandler::OnHurdleHit>(this));
  b->Subscribe(BindSignal<&HurtUiHandler::OnPlayerFall>(this));
  b->Subscribe(BindSignal<&HurtUiHandler::OnPoisonVial>(this));
  b->Subscribe(BindSignal<&HurtUiHandler::OnFoodEaten>(this));
}

// Must drop the same four handlers that OnEnable adds, so that repeated showings do not pile up
// subscriptions.
void HurtUiHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&HurtUiHandler::OnHurdleHit>(this));
  b->Unsubscribe(BindSignal<&HurtUiHandler::OnPlayerFall>(this));
  b->Unsubscribe(BindSignal<&HurtUiHandler::OnPoisonVial>(this));
  b->Unsubscribe(BindSignal<&HurtUiHandler::OnFoodEaten>(this));
}

void HurtUiHandler::RemapReferences(const CloneMap& map) { _panel = map.Map(_panel); }

}  // namespace gobble
