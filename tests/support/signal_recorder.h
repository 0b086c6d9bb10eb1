/*
 * The constructor subscribes one listener per listed type, and each listener appends its type's
 * bare name to one common list and overwrites that type's last signal. The destructor unsubscribes
 * them, so the bus must outlive the recorder.
 */
#pragma once
// Records the signals of the listed types fired on a bus, in firing order, by type name.
//   SignalRecorder<LevelStartSignal, LevelLoseSignal> rec(bus);
//   ... ; EXPECT_EQ(rec.Names(), (std::vector<std::string>{"LevelStartSignal"}));
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "core/signal_bus.h"

namespace gobble::testing {

template <class... Signals>
class SignalRecorder {
 public:
  explicit SignalRecorder(SignalBus& bus) : bus_(bus) { (Add<Signals>(), ...); }
  ~SignalRecorder() { (Remove<Signals>(), ...); }
  // The listeners capture this, so a copy would hold listeners that write into the first recorder.
  SignalRecorder(const SignalRecorder&) = delete;
  SignalRecorder& operator=(const SignalRecorder&) = delete;

  const std::vector<std::string>& Names() const { return names_; }
  template <class S>
  int Count() const {
    return static_cast<int>(std::count(names_.begin(), names_.end(), Name<S>()));
  }
  // The last fired signal of type S (default-constructed when none).
  template <class S>
  const S& Last() const {
    return std::get<S>(last_);
  }
  // Names and counts start over, but Last still returns what was fired before.
  void Clear() { names_.clear(); }

 private:
  template <class S>
  static std::string Name() {
    int status = 0;
    // The demangled name comes from malloc and must be freed; when it is null the raw name is
    // used.
    char* d = abi::__cxa_demangle(typeid(S).name(), nullptr, nullptr, &status);
    std::string n = d ? d : typeid(S).name();
    std::free(d);
    // Cuts "gobble::SoundSignal" down to "SoundSignal".
    size_t colon = n.rfind("::");
    return colon == std::string::npos ? n : n.substr(colon + 2);
  }
  template <class S>
  void Add() {
    // Stored in the tuple first, so that Remove can hand the same listener back to the bus.
    std::get<SignalListener<S>>(listeners_) = SignalListener<S>::From([this](S s) {
      names_.push_back(Name<S>());
      std::get<S>(last_) = s;
    });
    bus_.Subscribe(std::get<SignalListener<S>>(listeners_));
  }
  template <class S>
  void Remove() {
    bus_.Unsubscribe(std::get<SignalListener<S>>(listeners_));
  }

  SignalBus& bus_;
  std::vector<std::string> names_;
  std::tuple<SignalListener<Signals>...> listeners_;
  std::tuple<Signals...> last_;
};

}  // namespace gobble::testing
