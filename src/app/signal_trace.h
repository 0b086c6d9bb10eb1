#pragma once
// The recent signals on the bus, newest last, a run of the same signal counted on one line.
// For the debug console; it listens after every gameplay listener and changes nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace gobble {

class SignalTrace : public Component {
  GOBBLE_COMPONENT(SignalTrace)
 public:
  struct Entry {
    int64_t frame = 0;  // of the last one
    const char* name = "";
    int count = 1;
  };

  // Scene data.
  Object* _signalBus = nullptr;
  size_t _capacity = 32;

  SignalTrace() = default;
  SignalTrace(const SignalTrace& other) : Component(other), _signalBus(other._signalBus), _capacity(other._capacity) {}

  void OnEnable() override;
  void OnDisable() override;

  const std::deque<Entry>& entries() const { return _entries; }
  void Note(const char* name);

 private:
  std::deque<Entry> _entries;
  std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace gobble
