#include "stack/gate_evaluator.h"

#include <cstdlib>
#include <string>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "stack/pickup.h"

namespace gobble {

void GateEvaluator::Awake() {
  _validator = Cast<IValidator>(_cashier);
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _pickupsInventory = Cast<IListModifiable<Pickup*>>(_inventory);
}

void GateEvaluator::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&GateEvaluator::EvaluateGate>(this));
}

void GateEvaluator::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&GateEvaluator::EvaluateGate>(this));
}

void GateEvaluator::RemapReferences(const CloneMap& map) { _cashier = map.Map(_cashier); }

void GateEvaluator::EvaluateGate(GateSignal gate) {
  // An item destroyed this frame is still listed, as none, until the stack's hygiene runs; the
  // gate counts live items, so it drops those entries first (the copies would stop at one).
  for (int i = 0; i < _pickups.Count();) {
    if (_pickups[i]) {
      ++i;
      continue;
    }
    _pickupsInventory->Remove(nullptr);
    Log::Error("Null Item Found & Removed", this);
  }
  const int startCount = _pickups.Count();
  int target = _validator->Evaluate(gate.Operation, gate.Quantity);
  if (target > kMaxFoodItems) {
    Log::Error("GateEvaluator: " + std::to_string(target) + " food items asked for, building " + std::to_string(kMaxFoodItems), this);
    target = kMaxFoodItems;
  }
  _signalFireable->Fire(VibrationSignal(200));

  switch (gate.Operation) {
    case Operation::Add:
      while (_pickups.Count() - 1 < target) {
        Pickup* newest = _pickups.Empty() ? nullptr : _pickups[0];
        if (!newest) break;
        Add(newest);
      }
      break;
    case Operation::Multiply: {
      _snapshot.clear();
      for (int i = 0; i < _pickups.Count(); ++i)
        if (Pickup* p = _pickups[i]) _snapshot.push_back(p);
      const int size = static_cast<int>(_snapshot.size());
      if (size <= 1) {
        // No food to cycle through: the first copy is of the burger top, and the rest repeat
        // the newest copy, as an Add gate would.
        while (_pickups.Count() - 1 < target && !_pickups.Empty() && _pickups[0]) Add(_pickups[0]);
        break;
      }
      // The copies cycle through the snapshot's food, newest first, never its burger top.
      int i = 0;
      while (_pickups.Count() - 1 < target) {
        Add(_snapshot[static_cast<size_t>(i)]);
        i = i + 1 == size - 1 ? 0 : i + 1;
      }
      break;
    }
    case Operation::Subtract:
    case Operation::Divide:
      while (_pickups.Count() - 1 >= target && _pickups.Count() > 1) {
        Pickup* newest = _pickups[0];
        if (!newest) {
          _pickupsInventory->Remove(nullptr);  // a destroyed entry goes without a copy
          continue;
        }
        Remove(newest);
      }
      break;
  }
  _signalFireable->Fire(SoundsSignal(SFx::PickupFood, std::abs(_pickups.Count() - startCount)));
}

void GateEvaluator::Add(Pickup* item) {
  GameObject* copy = world().Instantiate(item->gameObject(), &transform(), false);
  auto* pickup = copy->GetComponent<Pickup>();
  pickup->Init();
  _pickupsInventory->Add(pickup);
}

void GateEvaluator::Remove(Pickup* item) {
  // Off the list first: the removal listeners read the item, which must still exist even when
  // no frame runs and destruction would be immediate.
  _pickupsInventory->Remove(item);
  world().Destroy(&item->gameObject());
}

}  // namespace gobble
