#pragma once
// Applies an arithmetic gate: the hidden counter does the arithmetic, then the stack copies or
// drops its newest items until it shows what the counter's curve says. Sits on the stack's root
// object: copies become its children.
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "stack/inventory.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

class GateEvaluator : public Component {
  GOBBLE_COMPONENT(GateEvaluator)
 public:
  // A broken curve must not fill the world with copies: no gate builds more food than this.
  static constexpr int kMaxFoodItems = 5000;

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  Object* _cashier = nullptr;  // the IValidator holding the hidden counter

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void EvaluateGate(GateSignal gate);
  // Stacks a copy of `item` (index 0).
  void Add(Pickup* item);
  // Takes `item` off the stack and destroys it.
  void Remove(Pickup* item);

 private:
  IValidator* _validator = nullptr;
  PickupListView _pickups;
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IListModifiable<Pickup*>* _pickupsInventory = nullptr;
  std::vector<Pickup*> _snapshot;  // kept between gates so a gate reuses its storage
};

}  // namespace gobble
