#include "stack/stack_height_computer.h"

#include <iterator>

#include "stack/pickup.h"

namespace gobble {

void StackHeightComputer::Awake() {
  _shares.reserve(256);  // one a stacked item: no growth on the frames items arrive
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

void StackHeightComputer::IncreaseHeight(Pickup* pickup) {
  if (!pickup) return;
  const float share = ScaledHeight(*pickup);
  _shares.emplace_back(Ref<Pickup>(pickup), share);
  SetStackHeight(StackHeight() + share);
}

// A live item takes off its present share (also when it was never counted). A destroyed one
// arrives as none (the stack's hygiene dropped its entry): it takes off the share it added.
void StackHeightComputer::DecreaseHeight(Pickup* pickup) {
  if (pickup) {
    // The newest items are at the back and leave most often.
    for (auto it = _shares.rbegin(); it != _shares.rend(); ++it)
      if (it->first.Get() == pickup) {
        _shares.erase(std::next(it).base());
        break;
      }
    SetStackHeight(StackHeight() - ScaledHeight(*pickup));
    return;
  }
  for (auto it = _shares.begin(); it != _shares.end(); ++it)
    if (!it->first) {
      const float share = it->second;
      _shares.erase(it);
      SetStackHeight(StackHeight() - share);
      return;
    }
}

void StackHeightComputer::ResetHeight() {
  _shares.clear();
  SetStackHeight(_basePickup ? ScaledHeight(*_basePickup) : 0.0f);
}

}  // namespace gobble
