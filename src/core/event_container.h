#pragma once
// Callbacks keyed by the values of an enumeration: one multicast entry per value. The purifier
// hands a fresh one to its observers, who register for Start or Complete on the same container.
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "core/enums.h"
#include "platform/engine/delegate.h"
#include "platform/log/log.h"

namespace gobble {

template <NamedEnum T>
class EventContainer {
 public:
  using Callback = Delegate<void()>;

  // Every value of T starts with an empty entry.
  EventContainer() = default;

  void Subscribe(T name, const Callback& action) {
    if (auto* entry = Find(name)) entry->Subscribe(action);
  }
  void Subscribe(T name, std::function<void()> action) { Subscribe(name, Callback::From(std::move(action))); }

  // Calls the entry's callbacks in subscription order; an entry without callbacks does nothing.
  void Invoke(T name) const {
    if (const auto* entry = Find(name))
      if (!entry->Empty()) entry->Invoke();
  }

  // Callbacks registered for `name` (0 for a value outside the enumeration).
  std::size_t Count(T name) const { return IsDefined(name) ? _events[static_cast<std::size_t>(name)].Count() : 0; }

 private:
  MulticastDelegate<>* Find(T name) { return const_cast<MulticastDelegate<>*>(std::as_const(*this).Find(name)); }
  const MulticastDelegate<>* Find(T name) const {
    if (!IsDefined(name)) {
      Log::Error("Event " + ToString(name) + " Doesn't Exist");
      return nullptr;
    }
    return &_events[static_cast<std::size_t>(name)];
  }

  std::array<MulticastDelegate<>, EnumCount<T>> _events;
};

}  // namespace gobble
