/*
 * Gives each Object a slot in one process-wide table and publishes that table to the inline lookup
 * behind references. Constructors acquire a slot; ReleaseSlot or the destructor gives it back,
 * whichever comes first.
 */
#include "platform/engine/object.h"

#include <vector>

namespace gobble {
namespace {

using detail::SlotEntry;

struct ObjectTable {
  std::vector<SlotEntry> slots{SlotEntry{}};  // slot 0 is never used
  std::vector<uint32_t> free;
  size_t live = 0;

  uint32_t Acquire(Object* o, uint32_t& generation) {
    uint32_t s;
    if (!free.empty()) {
      s = free.back();
      free.pop_back();
    } else {
      s = static_cast<uint32_t>(slots.size());
      slots.push_back({});
      // Growing may move the array, so the published pointer is refreshed.
      detail::g_slots = slots.data();
      detail::g_slotCount = slots.size();
    }
    slots[s].object = o;
    generation = slots[s].generation;
    ++live;
    return s;
  }
  void Release(uint32_t s) {
    slots[s].object = nullptr;
    // A reference made at generation 1 fails once this reads 2, even after another object reuses
    // the slot.
    ++slots[s].generation;
    ++detail::g_releases;
    free.push_back(s);
    --live;
  }
};

ObjectTable& Table() {
  static ObjectTable t;
  return t;
}

}  // namespace

Object::Object() { slot_ = Table().Acquire(this, generation_); }
Object::Object(std::string objectName) : name(std::move(objectName)) { slot_ = Table().Acquire(this, generation_); }
Object::Object(const Object& other) : name(other.name) { slot_ = Table().Acquire(this, generation_); }
Object& Object::operator=(const Object& other) {
  name = other.name;
  return *this;
}
Object::~Object() {
  if (slot_) Table().Release(slot_);
}

void Object::ReleaseSlot() {
  if (!slot_) return;
  Table().Release(slot_);
  // Zero stops the destructor from releasing the slot twice.
  slot_ = 0;
}

size_t LiveObjectCount() { return Table().live; }

}  // namespace gobble
