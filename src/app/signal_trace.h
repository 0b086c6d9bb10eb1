#pragma once
// The recent signals on the bus, newest last, a run of the same signal counted on one line.
// For the debug console; it listens after every gameplay listener and changes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class SignalTrace : public Component, public ISignalWatcher {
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

  // Makes every signal's name (once a run, a demangling each); OnEnable makes them if no one
  // did before, the game scene's build does it behind the splash.
  static void NameSignals();

  void OnEnable() override;
  void OnDisable() override;

  const std::vector<Entry>& entries() const { return _entries; }
  void Note(const char* name);
  // Notes the game's own signals; others are not traced.
  void Fired(const detail::SignalKey& key) override;

 private:
  // At most _capacity entries, oldest first; its room is taken once, so noting a signal never
  // allocates (a deque would, each time its front block empties).
  std::vector<Entry> _entries;
  ISignalObservable* _watched = nullptr;
};

}  // namespace gobble
