#pragma once
// The small interfaces the stack is reached through: a list others may change, a list others
// may watch, and the judge that decides how much food the stack shows.
#include <cstddef>
#include <vector>

#include "core/enums.h"
#include "platform/engine/delegate.h"

namespace gobble {

// A list of listeners invoked in order. Unlike MulticastDelegate it never copies itself to
// invoke, so a change to the stack costs no allocation; listeners may add or remove listeners
// while it runs (removed ones are skipped, added ones wait for the next invocation).
template <class... Args>
class CallbackList {
 public:
  using Callback = Delegate<void(Args...)>;

  void Add(const Callback& callback) { _items.push_back(callback); }
  // Removes the last equal listener, as a "-=" on a combined callback does.
  void Remove(const Callback& callback) {
    for (std::size_t i = _items.size(); i-- > 0;) {
      if (!_items[i] || !(_items[i] == callback)) continue;
      if (_depth > 0) {
        _items[i] = Callback();
        _dirty = true;
      } else {
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
      }
      return;
    }
  }
  CallbackList& operator+=(const Callback& callback) {
    Add(callback);
    return *this;
  }
  CallbackList& operator-=(const Callback& callback) {
    Remove(callback);
    return *this;
  }

  void Invoke(Args... args) {
    const Depth depth(*this);
    const std::size_t n = _items.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!_items[i]) continue;
      const Callback callback = _items[i];  // stays alive if it removes itself
      callback(args...);
    }
  }

  std::size_t Count() const {
    std::size_t n = 0;
    for (const Callback& c : _items) n += c ? 1 : 0;
    return n;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Depth {
    explicit Depth(CallbackList& l) : list(l) { ++list._depth; }
    ~Depth() {
      if (--list._depth == 0 && list._dirty) list.Compact();
    }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    CallbackList& list;
  };
  void Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (_items[i]) _items[out++] = _items[i];
    _items.resize(out);
    _dirty = false;
  }

  std::vector<Callback> _items;
  int _depth = 0;
  bool _dirty = false;
};

template <class T>
class IListModifiable {
 public:
  virtual ~IListModifiable() = default;
  virtual void Add(T item) = 0;
  virtual void Remove(T item) = 0;
  virtual void Insert(int index, T item) = 0;
  virtual void Clear() = 0;
};

// The three notifications of a list, each a stored callback that listeners add their handler
// to and remove it from again.
template <class T>
class IListObservable {
 public:
  virtual ~IListObservable() = default;
  virtual CallbackList<T>& ItemAdded() = 0;
  virtual CallbackList<T>& ItemRemoved() = 0;
  virtual CallbackList<>& ItemsCleared() = 0;
};

class IValidator {
 public:
  virtual ~IValidator() = default;
  // Counts one collected pickup and tells whether the stack shows it.
  virtual bool CanAcceptPickup() = 0;
  // The number of food items the stack must show after a gate.
  virtual int Evaluate(Operation operation, int amount) = 0;
};

}  // namespace gobble
