/*
 * Keeps the shared stack list in step with the run: it adds collected pickups, prunes destroyed
 * entries and cuts the list back at a level refresh. Awake resolves the interfaces and fills the
 * list from the children, so it has to run before the signal handlers. _pickups reads the same
 * inventory that _pickupsInventory changes, which lets the loops here see each removal at once.
 */
#include "stack/inventory_modifier.h"

#include <vector>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "stack/pickup.h"

namespace gobble {

void InventoryModifier::Awake() {
  _validator = Cast<IValidator>(_cashier);
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _pickupsInventory = Cast<IListModifiable<Pickup*>>(_inventory);

  // The authored children are the start of the stack; the first child ends up on top.
  std::vector<Transform*> children = transform().children();
  for (Transform* child : children) {
    auto* pickup = child->gameObject().GetComponent<Pickup>();
    if (!pickup) {
      Log::Error("InventoryModifier: child '" + child->gameObject().name + "' is not a pickup", this);
      continue;
    }
    Inject(pickup);
  }
}

void InventoryModifier::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&InventoryModifier::AddPickup>(this));
  _signalObservable->Subscribe(BindSignal<&InventoryModifier::OnFinishLineReached>(this));
  _signalObservable->Subscribe(BindSignal<&InventoryModifier::OnLevelRefresh>(this));
}

// Mirrors OnEnable; a handler left out here would stay subscribed while the component is disabled.
void InventoryModifier::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&InventoryModifier::AddPickup>(this));
  _signalObservable->Unsubscribe(BindSignal<&InventoryModifier::OnFinishLineReached>(this));
  _signalObservable->Unsubscribe(BindSignal<&InventoryModifier::OnLevelRefresh>(this));
}

void InventoryModifier::Update() { RemoveDestroyedItems(); }

// _validator is cast from _cashier in Awake and is not renewed here, so a remap after Awake would
// leave it on the old cashier.
void InventoryModifier::RemapReferences(const CloneMap& map) {
  _burgerBase = map.Map(_burgerBase);
  _cashier = map.Map(_cashier);
}

void InventoryModifier::RemoveDestroyedItems() {
  if (!_pickupsInventory) return;
  // An entry dies only with its object: when nothing was destroyed since the last walk, every
  // entry is as alive as it was then.
  const uint64_t releases = ObjectReleaseCount();
  if (releases == _releasesSeen) return;
  _releasesSeen = releases;
  // The index stays put after a removal, because the next entry moves into the freed slot.
  for (int i = 0; i < _pickups.Count();) {
    if (_pickups[i]) {
      ++i;
      continue;
    }
    // The first destroyed entry is this one: everything before it is alive.
    _pickupsInventory->Remove(nullptr);
    Log::Error("Null Item Found & Removed", this);
  }
}

void InventoryModifier::Inject(Pickup* pickup) {
  pickup->Init();
  _pickupsInventory->Add(pickup);
}

void InventoryModifier::AddPickup(PickupSignal signal) {
  Pickup* pickup = signal.Pickup;
  if (!pickup) return;
  pickup->transform().SetParent(&transform());
  _signalFireable->Fire(SoundSignal(pickup->SFx()));
  if (pickup->Taste() == Taste::Terrible) {
    _signalFireable->Fire(CamShakeSignal());
    _signalFireable->Fire(VibrationSignal(100));
  } else {
    _signalFireable->Fire(VibrationSignal(75));
  }
  // CanAcceptPickup also counts the pickup, so ask once per pickup. A refused one has already
  // given its sound and vibration.
  if (_validator->CanAcceptPickup())
    Inject(pickup);
  else
    world().Destroy(&pickup->gameObject());
}

void InventoryModifier::OnFinishLineReached(FinishLineSignal) {
  if (!_burgerBase) return;
  // Only the first finish since a refresh saves the pose; a repeat could find the base already
  // moved.
  if (!_baseCarried) {
    _baseCarried = true;
    _baseLocalPosition = _burgerBase->transform().localPosition();
    _baseLocalRotation = _burgerBase->transform().localRotation();
  }
  _pickupsInventory->Add(_burgerBase);
}

void InventoryModifier::OnLevelRefresh(LevelRefreshSignal) {
  Pickup* top = _pickups.Last();
  if (top) {
    _pickupsInventory->Remove(top);
    top->Refresh();
  }
  if (_burgerBase) {
    _pickupsInventory->Remove(_burgerBase);
    _burgerBase->Refresh();
    // Without a finish since the last refresh no pose was saved, and the base stays where it is.
    if (_baseCarried) {
      _burgerBase->transform().SetLocalPosition(_baseLocalPosition);
      _burgerBase->transform().SetLocalRotation(_baseLocalRotation);
      _baseCarried = false;
    }
  }
  for (int i = 0; i < _pickups.Count(); ++i) {
    Pickup* item = _pickups[i];
    if (item && item != top) world().Destroy(&item->gameObject());
  }
  // The destroyed items still have entries here. With entries a, b and top, a and b are destroyed,
  // the list is emptied and top goes back in alone.
  _pickupsInventory->Clear();
  if (top) Inject(top);
}

}  // namespace gobble
