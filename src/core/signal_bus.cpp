#include "core/signal_bus.h"

namespace gobble {

namespace detail {

uint32_t SignalKey::EnsureIndex() const {
  uint32_t current = index.load(std::memory_order_relaxed);
  if (current != 0) return current;
  static std::atomic<uint32_t> next{1};
  const uint32_t fresh = next.fetch_add(1, std::memory_order_relaxed);
  // Should two threads race on a type's first subscription, the first index stands.
  if (index.compare_exchange_strong(current, fresh, std::memory_order_relaxed)) return fresh;
  return current;
}

}  // namespace detail

detail::SignalListenersBase& SignalBus::ListenersFor(const detail::SignalKey& key) {
  const uint32_t index = key.EnsureIndex();
  if (index >= _subscribers.size()) {
    _subscribers.resize(index + 1);
    SetFireTable(_subscribers.data(), _subscribers.size());
  }
  auto& list = _subscribers[index];
  if (!list) list = key.makeListeners();
  return *list;
}

}  // namespace gobble
