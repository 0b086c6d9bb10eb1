#pragma once
// The food stack as a shared asset: the ordered list of stacked items, newest first. Index 0
// sits on the burger base, the last index is the burger top, the one item that stays from level
// to level. Entries are weak: an item destroyed elsewhere reads as none until the stack's
// hygiene drops it.
#include <cstddef>
#include <span>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/object.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

// A read-only view of the stack that reflects later changes; fetch it once and keep it.
// The list is kept top first in memory (index 0, on the burger base, is stored last), so that
// adding at index 0 and taking the newest item off cost the same at any height.
class PickupListView {
 public:
  PickupListView() = default;
  explicit PickupListView(const std::vector<Ref<Pickup>>* items) : _items(items) {}

  int Count() const { return _items ? static_cast<int>(_items->size()) : 0; }
  bool Empty() const { return Count() == 0; }
  // The item at `index`, or none once it has been destroyed.
  Pickup* operator[](int index) const { return (*_items)[_items->size() - 1 - static_cast<std::size_t>(index)].Get(); }
  // The stored references as kept, from the last index down to index 0, for a walk that
  // changes no list.
  std::span<const Ref<Pickup>> RefsTopDown() const {
    return _items ? std::span<const Ref<Pickup>>(*_items) : std::span<const Ref<Pickup>>();
  }
  Pickup* Last() const { return Empty() ? nullptr : (*this)[Count() - 1]; }
  // Index of the first entry holding `item` (-1 when absent).
  int IndexOf(const Pickup* item) const;
  bool Contains(const Pickup* item) const { return IndexOf(item) >= 0; }
  // A copy of the live items, in order (for tests and logs).
  std::vector<Pickup*> ToVector() const;

 private:
  const std::vector<Ref<Pickup>>* _items = nullptr;
};

class Inventory final : public Object,
                        public IListObservable<Pickup*>,
                        public IListModifiable<Pickup*>,
                        public IReadable<PickupListView> {
 public:
  Inventory() = default;
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;
  const char* TypeName() const override { return "Inventory"; }

  PickupListView Value() const override { return PickupListView(&_pickups); }

  // Inserts at index 0 (on the burger base).
  void Add(Pickup* pickup) override;
  // Throws std::out_of_range for an index outside 0..count.
  void Insert(int index, Pickup* pickup) override;
  // Removes the first entry holding `pickup`; none removes the first destroyed entry. The
  // removal is announced whether or not anything was removed.
  void Remove(Pickup* pickup) override;
  void Clear() override;

  CallbackList<Pickup*>& ItemAdded() override { return _itemAdded; }
  CallbackList<Pickup*>& ItemRemoved() override { return _itemRemoved; }
  CallbackList<>& ItemsCleared() override { return _itemsCleared; }

  // Room for this many items without growing (a long run never allocates per item).
  void Reserve(std::size_t count) { _pickups.reserve(count); }

 private:
  std::vector<Ref<Pickup>> _pickups;  // top first: see PickupListView
  CallbackList<Pickup*> _itemAdded;
  CallbackList<Pickup*> _itemRemoved;
  CallbackList<> _itemsCleared;
};

}  // namespace gobble
