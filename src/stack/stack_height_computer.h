#pragma once
// Keeps the stack's total height in the shared stack-height value (the camera rises with it):
// a running sum over the inventory's changes, exact again after every clear.
#include <utility>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

class StackHeightComputer : public Component {
  GOBBLE_COMPONENT(StackHeightComputer)
 public:
  // Scene data.
  Object* _inventory = nullptr;
  Object* _stackHeight = nullptr;
  Pickup* _basePickup = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  // Inventory callbacks.
  void IncreaseHeight(Pickup* pickup);
  void DecreaseHeight(Pickup* pickup);
  void ResetHeight();

  // An item's share of the height: its thickness times its local scale x.
  static float ScaledHeight(const Pickup& pickup);

 private:
  float StackHeight() const { return _getStackHeight->Value(); }
  void SetStackHeight(float value) { _setStackHeight->SetValue(value); }

  IWriteable<float>* _setStackHeight = nullptr;
  IReadable<float>* _getStackHeight = nullptr;
  IListObservable<Pickup*>* _pickups = nullptr;
  // Each counted item with the share it added, in the order added: a destroyed item's entry
  // leaves the list as none, and only this record still knows what to take off for it.
  std::vector<std::pair<Ref<Pickup>, float>> _shares;
};

}  // namespace gobble
