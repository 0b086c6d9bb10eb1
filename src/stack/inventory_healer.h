#pragma once
// Purification: behind a rewarded ad, every trash item in the stack is swapped for good food.
// Each swap is a short show while the level stands still: a copy of the trash slides out to
// the side, shrinks into a vortex, good food pops up in its place and slides into the trash
// item's slot in the stack.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_container.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"
#include "stack/inventory.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

class InventoryHealer : public Component {
  GOBBLE_COMPONENT(InventoryHealer)
 public:
  using Container = EventContainer<PurificationState>;
  static constexpr const char* kVortexPath = "VFx/Vortex";
  static constexpr const char* kPlacement = "Purifier";

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  GameObject* _burger = nullptr;  // its side of the track decides where copies move out to
  float _moveOutDuration = 0.3f;
  float _popDownDuration = 0.2f;
  float _popUpDuration = 0.2f;
  float _moveInDuration = 0.3f;
  float _moveDistance = 1.5f;
  std::vector<std::string> _goodItems;  // template paths of the good food

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void Purify(PurifierSignal signal);
  void OnLevelRefresh(LevelRefreshSignal);

  // The reward: swaps every trash item of the stack.
  void Heal(std::shared_ptr<Container> container);

  // What the running swaps have spawned and not yet handed over.
  const std::vector<Ref<GameObject>>& TempObjects() const { return _tempObjs; }

 private:
  Routine Exchange(bool withVortex, Ref<Pickup> newItem, int index, std::shared_ptr<Container> completion);
  // Calls action(t) once per frame with t from 0 towards 1 over `duration`, and last with 1.
  Routine Phase(std::function<void(float)> action, float duration);
  void Release(const GameObject* object);

  PickupListView _pickups;
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IListModifiable<Pickup*>* _pickupsInventory = nullptr;
  std::vector<Ref<GameObject>> _tempObjs;
};

}  // namespace gobble
