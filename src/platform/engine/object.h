#pragma once
// Base of everything the game can reference: shared assets, scene objects, transforms and
// components. Every object owns a slot in a process-wide table; a Ref<T> remembers the slot's
// generation, so a reference to a destroyed object reads as none instead of dangling.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace gobble {

class Object {
 public:
  Object();
  explicit Object(std::string objectName);
  // A copy is a new object with its own identity (cloning relies on this).
  Object(const Object& other);
  Object& operator=(const Object& other);
  virtual ~Object();

  std::string name;

  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return generation_; }
  // Readable type name for logs ("LevelMovement"), overridden by GOBBLE_COMPONENT.
  virtual const char* TypeName() const { return "Object"; }

 private:
  friend class World;
  // Makes every reference read as none now, ahead of the destructor (the world frees destroyed
  // objects over later frames).
  void ReleaseSlot();
  uint32_t slot_ = 0;  // 0 once released
  uint32_t generation_ = 0;
};

namespace detail {
struct SlotEntry {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The slot table as the references read it (object.cpp keeps it current as the table grows):
// inline, because every reference is checked this way, many times a frame.
inline const SlotEntry* g_slots = nullptr;
inline size_t g_slotCount = 0;
// Objects destroyed so far (see ObjectReleaseCount).
inline uint64_t g_releases = 0;
// Returns the live object in `slot` if its generation matches, else nullptr.
inline Object* LookupObject(uint32_t slot, uint32_t generation) {
  if (slot >= g_slotCount) return nullptr;
  const SlotEntry& e = g_slots[slot];
  return e.generation == generation ? e.object : nullptr;
}
}  // namespace detail

// How many objects have been destroyed so far. While it stands still, no reference has died:
// a walk that looks for dead references can skip the frames where nothing was destroyed.
inline uint64_t ObjectReleaseCount() { return detail::g_releases; }

// Weak, generation-checked reference. Cheap to copy; never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) {
    Reset(static_cast<T*>(o.Get()));
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      const Object* o = p;
      slot_ = o->Slot();
      gen_ = o->Generation();
    } else {
      slot_ = 0;
      gen_ = 0;
    }
  }
  T* Get() const {
    if (!ptr_) return nullptr;
    return detail::LookupObject(slot_, gen_) ? ptr_ : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  // The raw pointer as stored, without the liveness check (identity comparisons only).
  T* Unchecked() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Raised when a scene reference does not have the interface a component asks for.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Interface query on a reference: none stays none, a reference lacking the interface throws.
template <class I, class O>
I* Cast(O* o) {
  if (!o) return nullptr;
  if constexpr (std::is_polymorphic_v<O>) {
    // A cast from the same place in the same concrete type always lands at the same place, and
    // a cross cast through the type tree costs hundreds of instructions: each interface keeps its
    // last answer. A type met again under another name (a second type_info) only misses.
    struct Last {
      const std::type_info* type = nullptr;
      std::ptrdiff_t from = 0;  // where `o` sits in its whole object
      std::ptrdiff_t to = 0;    // where the answer does
    };
    static thread_local Last last;
    const std::type_info* type = &typeid(*o);
    char* whole = static_cast<char*>(dynamic_cast<void*>(const_cast<std::remove_const_t<O>*>(o)));
    const std::ptrdiff_t from = reinterpret_cast<const char*>(o) - whole;
    if (last.type == type && last.from == from) return reinterpret_cast<I*>(whole + last.to);
    if (auto* r = dynamic_cast<I*>(o)) {
      last = {type, from, reinterpret_cast<const char*>(r) - whole};
      return r;
    }
  } else if (auto* r = dynamic_cast<I*>(o)) {
    return r;
  }
  const Object* obj = dynamic_cast<const Object*>(o);
  throw InvalidCastError(std::string("InvalidCastException: '") + (obj ? obj->name : std::string("?")) +
                         "' (" + (obj ? obj->TypeName() : "?") + ") does not implement " + typeid(I).name());
}
template <class I, class O>
I* Cast(const Ref<O>& o) {
  return Cast<I>(o.Get());
}

// Number of live objects (tests use it to prove nothing leaks or lingers).
size_t LiveObjectCount();

}  // namespace gobble
