/*
 * Implements the stack's list, stored in reverse, and announces each change after the storage has
 * been updated.
 */
#include "stack/inventory.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "stack/pickup.h"

namespace gobble {

int PickupListView::IndexOf(const Pickup* item) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i] == item) return i;
  return -1;
}

std::vector<Pickup*> PickupListView::ToVector() const {
  std::vector<Pickup*> out;
  for (int i = 0; i < Count(); ++i)
    if (Pickup* p = (*this)[i]) out.push_back(p);
  return out;
}

void Inventory::Add(Pickup* pickup) {
  _pickups.push_back(Ref<Pickup>(pickup));
  _itemAdded.Invoke(pickup);
}

void Inventory::Insert(int index, Pickup* pickup) {
  if (index < 0 || static_cast<std::size_t>(index) > _pickups.size())
    throw std::out_of_range("Inventory.Insert: index " + std::to_string(index) + " outside 0.." +
                            std::to_string(_pickups.size()));
  // Counting back from the end turns a list index into a storage position: index 0 appends, and
  // index size() inserts at the front, making the item the new last entry.
  _pickups.insert(_pickups.end() - index, Ref<Pickup>(pickup));
  _itemAdded.Invoke(pickup);
}

void Inventory::Remove(Pickup* pickup) {
  // The first entry in list order is the last one stored.
  for (auto it = _pickups.rbegin(); it != _pickups.rend(); ++it) {
    if (it->Get() == pickup) {
      // A reverse iterator's base() lies one element past the one it refers to, so it is advanced
      // first to erase the match itself.
      _pickups.erase(std::next(it).base());
      break;
    }
  }
  _itemRemoved.Invoke(pickup);
}

void Inventory::Clear() {
  _pickups.clear();
  // Clearing raises this single event; the removal listeners are not called per item.
  _itemsCleared.Invoke();
}

}  // namespace gobble
