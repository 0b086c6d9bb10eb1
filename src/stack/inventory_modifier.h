#pragma once
// Turns a collected item into a stacked one, keeps the stack free of destroyed items and resets
// it to the burger top alone on every level refresh. Sits on the stack's root object: stacked
// items become its children.
#include <cstdint>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "stack/inventory.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

class InventoryModifier : public Component {
  GOBBLE_COMPONENT(InventoryModifier)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  Pickup* _burgerBase = nullptr;
  Object* _cashier = nullptr;  // the IValidator that decides which pickups are shown

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void AddPickup(PickupSignal signal);
  void OnFinishLineReached(FinishLineSignal);
  void OnLevelRefresh(LevelRefreshSignal);

 private:
  void Inject(Pickup* pickup);
  void RemoveDestroyedItems();

  IValidator* _validator = nullptr;
  PickupListView _pickups;
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IListModifiable<Pickup*>* _pickupsInventory = nullptr;
  uint64_t _releasesSeen = ~uint64_t{0};  // ObjectReleaseCount at the last walk over the list
  // The base's place on the player as the run ended: the minigames carry it off to the head,
  // and the refresh puts it back for the next run.
  bool _baseCarried = false;
  Vec3 _baseLocalPosition;
  Quat _baseLocalRotation = Quat::Identity();
};

}  // namespace gobble
