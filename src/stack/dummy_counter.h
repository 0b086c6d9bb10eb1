#pragma once
// The hidden count of collected food. Gates do their arithmetic on it, and a keyed curve turns
// it into the number of food items the stack shows; it also decides for every collected pickup
// whether the stack shows it.
#include "core/enums.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/animation_curve.h"
#include "stack/inventory.h"
#include "stack/list_interfaces.h"

namespace gobble {

class DummyCounter : public Component, public IValidator {
  GOBBLE_COMPONENT(DummyCounter)
 public:
  // The counter saturates here, so a chain of multiplying gates cannot overflow it.
  static constexpr int kMaxCount = 1'000'000'000;

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  AnimationCurve _pickupCurve;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // IValidator.
  bool CanAcceptPickup() override;
  int Evaluate(Operation operation, int amount) override;

  void OnLevelRefresh(LevelRefreshSignal);

  int Count() const { return _dummyPickupCount; }
  // Food items shown for counter c: the curve's value, rounded half to even.
  int Shown(int count) const;
  // The counter after a gate (Subtract stops at 0, Divide truncates, dividing by 0 gives 0).
  static int Apply(int count, Operation operation, int amount);

 private:
  int _dummyPickupCount = 0;
  PickupListView _pickups;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
