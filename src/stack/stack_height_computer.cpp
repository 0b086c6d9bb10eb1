#include "stack/stack_height_computer.h"

#include "stack/pickup.h"

namespace gobble {

void StackHeightComputer::Awake() {
  _pickups = Cast<IListObservable<Pickup*>>(_inventory);
  _setStackHeight = Cast<IWriteable<float>>(_stackHeight);
  _getStackHeight = Cast<IReadable<float>>(_stackHeight);
}

void StackHeightComputer::OnEnable() {
  if (!_pickups) return;
  _pickups->ItemAdded() += CallbackList<Pickup*>::Callback::Bind<&StackHeightComputer::IncreaseHeight>(this);
  _pickups->ItemRemoved() += CallbackList<Pickup*>::Callback::Bind<&StackHeightComputer::DecreaseHeight>(this);
  _pickups->ItemsCleared() += CallbackList<>::Callback::Bind<&StackHeightComputer::ResetHeight>(this);
}

void StackHeightComputer::OnDisable() {
  if (!_pickups) return;
  _pickups->ItemAdded() -= CallbackList<Pickup*>::Callback::Bind<&StackHeightComputer::IncreaseHeight>(this);
  _pickups->ItemRemoved() -= CallbackList<Pickup*>::Callback::Bind<&StackHeightComputer::DecreaseHeight>(this);
  _pickups->ItemsCleared() -= CallbackList<>::Callback::Bind<&StackHeightComputer::ResetHeight>(this);
}

void StackHeightComputer::Start() { ResetHeight(); }

void StackHeightComputer::RemapReferences(const CloneMap& map) { _basePickup = map.Map(_basePickup); }

float StackHeightComputer::ScaledHeight(const Pickup& pickup) { return pickup.Height() * pickup.transform().localScale().x; }

// A destroyed item arrives as none (the stack's hygiene): its share can no longer be read and
// stays in the sum until the next clear.
void StackHeightComputer::IncreaseHeight(Pickup* pickup) {
  if (pickup) SetStackHeight(StackHeight() + ScaledHeight(*pickup));
}

void StackHeightComputer::DecreaseHeight(Pickup* pickup) {
  if (pickup) SetStackHeight(StackHeight() - ScaledHeight(*pickup));
}

void StackHeightComputer::ResetHeight() { SetStackHeight(_basePickup ? ScaledHeight(*_basePickup) : 0.0f); }

}  // namespace gobble
