#pragma once
// The typed publish/subscribe hub components talk through. Listeners are kept per signal type;
// a firing hands every listener of that type its own copy of the signal, synchronously and in
// subscription order.
//
// Templates cannot be virtual, so the interfaces have a small type-erased virtual core (the
// listener list of a type, found by a per-type key) behind typed inline front doors that only
// accept signal types. The typed work (append, remove, the dispatch loop) runs inline at the
// call site; a firing costs one virtual lookup plus the listener calls.
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/engine/object.h"

namespace gobble {

// Marker of every signal record. Signals are plain values, copied, never shared.
struct ISignal {};

template <class T>
concept SignalType = std::is_class_v<T> && !std::is_const_v<T> && !std::is_volatile_v<T> &&
                     std::derived_from<T, ISignal> && std::copy_constructible<T>;

template <SignalType T>
using SignalListener = Delegate<void(T)>;

namespace detail {

class SignalListenersBase {
 public:
  virtual ~SignalListenersBase() = default;
  virtual std::size_t Count() const = 0;
};

// Identity of one signal type. The index is dense (a bus finds a type's list by indexing, not by
// hashing) and handed out when a type first gets listeners; 0 means no bus has any for it yet.
// Constant-initialised, so reading a key costs no guard and works at any time.
struct SignalKey {
  using Factory = std::unique_ptr<SignalListenersBase> (*)();
  constexpr explicit SignalKey(Factory factory) : makeListeners(factory) {}
  uint32_t Index() const { return index.load(std::memory_order_relaxed); }
  uint32_t EnsureIndex() const;

  mutable std::atomic<uint32_t> index{0};
  Factory makeListeners;
};

template <SignalType T>
class SignalListeners;

template <SignalType T>
std::unique_ptr<SignalListenersBase> MakeSignalListeners() {
  return std::make_unique<SignalListeners<T>>();
}

template <SignalType T>
inline constinit const SignalKey signalKey{&MakeSignalListeners<T>};

// One type's listeners. A dispatch walks the list as it was when the signal was fired: while a
// dispatch is walking a list, a change to it goes to a fresh copy, and the walked one is freed
// by the last dispatch that leaves it. So a firing never copies or allocates anything, and only
// a change made during that type's own dispatch pays for a copy.
template <SignalType T>
class SignalListeners final : public SignalListenersBase {
 public:
  using Listener = SignalListener<T>;

  SignalListeners() : _current(new Storage) {}
  ~SignalListeners() override { delete _current; }
  SignalListeners(const SignalListeners&) = delete;
  SignalListeners& operator=(const SignalListeners&) = delete;

  void Append(const Listener& listener) {
    Storage& s = Writable();
    const auto runner = listener.RunnerOf();
    if (runner && !s.items.empty() && s.items.back().RunnerOf() == runner)
      ++s.runs.back();
    else
      s.runs.push_back(1);
    s.items.push_back(listener);
  }

  void RemoveFirst(const Listener& listener) {
    const auto& items = _current->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == listener) {
        Storage& s = Writable();
        s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(i));
        s.Rerun();
        return;
      }
    }
  }

  void Dispatch(const T& signal) const {
    const Pin pin(*this);
    // The listener takes T by value: each call gets a fresh copy of the fired signal. Neighbours
    // bound to the same method (many objects of one component type) are called as one run.
    const Listener* at = pin.storage->items.data();
    for (const uint32_t n : pin.storage->runs) {
      if (n == 1) {
        if (*at) (*at)(signal);
      } else {
        at->RunnerOf()(at, n, signal);
      }
      at += n;
    }
  }

  std::size_t Count() const override { return _current->items.size(); }

 private:
  struct Storage {
    std::vector<Listener> items;
    // The lengths of the runs of neighbours with the same runner, in order (they add up to the
    // item count); a listener without a runner is a run of one.
    std::vector<uint32_t> runs;
    uint32_t pins = 0;  // dispatches walking this storage

    void Rerun() {
      runs.clear();
      for (std::size_t i = 0; i < items.size(); ++i) {
        const auto runner = items[i].RunnerOf();
        if (runner && i > 0 && items[i - 1].RunnerOf() == runner)
          ++runs.back();
        else
          runs.push_back(1);
      }
    }
  };

  // Holds a storage still for one dispatch, also when a listener throws.
  struct Pin {
    explicit Pin(const SignalListeners& list) : owner(list), storage(list._current) { ++storage->pins; }
    ~Pin() {
      if (--storage->pins == 0 && storage != owner._current) delete storage;
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    const SignalListeners& owner;
    Storage* storage;
  };

  Storage& Writable() {
    // A walked storage is left to the dispatches walking it.
    if (_current->pins > 0) _current = new Storage{_current->items, _current->runs, 0};
    return *_current;
  }

  Storage* _current;
};

}  // namespace detail

// Told of every firing on a bus after the firing's listeners, whether it had any or not. The
// debug console's trace watches every signal through this one pointer: a listener per signal
// type cost the game scene's first frame 70 subscriptions of cold code.
class ISignalWatcher {
 public:
  virtual ~ISignalWatcher() = default;
  virtual void Fired(const detail::SignalKey& key) = 0;
};

// What a component that listens sees of the bus.
class ISignalObservable {
 public:
  virtual ~ISignalObservable() = default;

  // Appends; subscribing the same listener twice delivers twice.
  template <SignalType T>
  void Subscribe(const SignalListener<T>& listener) {
    static_cast<detail::SignalListeners<T>&>(ListenersFor(detail::signalKey<T>)).Append(listener);
  }
  // Removes the first equal listener (same target, same method); unknown listeners are ignored.
  template <SignalType T>
  void Unsubscribe(const SignalListener<T>& listener) {
    if (auto* list = FindListeners(detail::signalKey<T>)) static_cast<detail::SignalListeners<T>*>(list)->RemoveFirst(listener);
  }
  // One watcher at a time: the latest stands; letting go of one that no longer stands does nothing.
  virtual void Watch(ISignalWatcher* watcher) = 0;
  virtual void Unwatch(ISignalWatcher* watcher) = 0;

 protected:
  // The keyed type's list, made on first use; it must have come from the key's factory.
  virtual detail::SignalListenersBase& ListenersFor(const detail::SignalKey& key) = 0;
  // The keyed type's list, or null when the type never had listeners here.
  virtual detail::SignalListenersBase* FindListeners(const detail::SignalKey& key) const = 0;
};

// What a component that publishes sees of the bus.
class ISignalFireable {
 public:
  virtual ~ISignalFireable() = default;

  // Calls every listener of T subscribed before this call, in order, each with its own copy.
  // A listener's exception reaches the caller and the remaining listeners are skipped.
  template <SignalType T>
  void Fire(const T& signal) {
    // Inline, no virtual call: a firing is an index into the implementer's table.
    const uint32_t index = detail::signalKey<T>.Index();
    if (index < fireCount_) {
      if (const detail::SignalListenersBase* list = fireTable_[index].get())
        static_cast<const detail::SignalListeners<T>*>(list)->Dispatch(signal);
    }
    if (watcher_) [[unlikely]]
      watcher_->Fired(detail::signalKey<T>);
  }

 protected:
  // The implementer's lists by signal type index (kept current as it adds types).
  void SetFireTable(const std::unique_ptr<detail::SignalListenersBase>* table, std::size_t count) {
    fireTable_ = table;
    fireCount_ = count;
  }
  void SetWatcher(ISignalWatcher* watcher) { watcher_ = watcher; }
  ISignalWatcher* watcher() const { return watcher_; }

 private:
  const std::unique_ptr<detail::SignalListenersBase>* fireTable_ = nullptr;
  std::size_t fireCount_ = 0;
  ISignalWatcher* watcher_ = nullptr;
};

// The shared bus asset. Main thread only; no locks.
class SignalBus final : public Object, public ISignalObservable, public ISignalFireable {
 public:
  SignalBus() = default;
  SignalBus(const SignalBus&) = delete;
  SignalBus& operator=(const SignalBus&) = delete;
  const char* TypeName() const override { return "SignalBus"; }

  // Listeners currently subscribed to T.
  template <SignalType T>
  std::size_t ListenerCount() const {
    const auto* list = FindListeners(detail::signalKey<T>);
    return list ? list->Count() : 0;
  }

  // Makes T's list now, so its first subscriber (say, on a heavy first frame) finds it made.
  template <SignalType T>
  void MakeList() {
    ListenersFor(detail::signalKey<T>);
  }

  void Watch(ISignalWatcher* watcher) override { SetWatcher(watcher); }
  void Unwatch(ISignalWatcher* watcher) override {
    if (this->watcher() == watcher) SetWatcher(nullptr);
  }

 protected:
  detail::SignalListenersBase& ListenersFor(const detail::SignalKey& key) override;
  detail::SignalListenersBase* FindListeners(const detail::SignalKey& key) const override {
    const uint32_t index = key.Index();
    return index < _subscribers.size() ? _subscribers[index].get() : nullptr;
  }

 private:
  // Indexed by signal type; a slot stays empty until its type is first subscribed here, and
  // lists are never dropped (they only shrink as components unsubscribe).
  std::vector<std::unique_ptr<detail::SignalListenersBase>> _subscribers;
};

}  // namespace gobble
