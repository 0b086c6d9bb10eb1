#pragma once
// The red hurt flash: shown on every hit, fall, poison and bad bite. Hiding it again is the
// flash's own business (its animation in the scene data).
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class HurtUiHandler : public Component {
  GOBBLE_COMPONENT(HurtUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  GameObject* _panel = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void OnHurdleHit(HurdleSignal) { Show(); }
  void OnPlayerFall(PlayerFallSignal) { Show(); }
  void OnPoisonVial(PoisonVialSignal) { Show(); }
  void OnFoodEaten(FoodEatenSignal signal) {
    if (signal.Value < 0) Show();
  }

 private:
  void Show() {
    if (_panel) _panel->SetActive(true);
  }

  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
