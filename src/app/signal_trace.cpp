#include "app/signal_trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {

template <class T>
const char* SignalName() {
  static const std::string name = [] {
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string n = d ? d : typeid(T).name();
    std::free(d);
    size_t colon = n.rfind("::");
    return colon == std::string::npos ? n : n.substr(colon + 2);
  }();
  return name.c_str();
}

}  // namespace

void SignalTrace::NameSignals() {
  AllSignals::ForEach([]<class T>() { SignalName<T>(); });
}

void SignalTrace::OnEnable() {
  auto* bus = Cast<ISignalObservable>(_signalBus);
  if (!bus) return;
  NameSignals();  // now, not on the frame a signal first fires
  AllSignals::ForEach([&]<class T>() {
    auto listener = SignalListener<T>::From([this](T) { Note(SignalName<T>()); });
    bus->Subscribe(listener);
    _unsubscribe.push_back([bus, listener] { bus->Unsubscribe(listener); });
  });
}

void SignalTrace::OnDisable() {
  for (auto& u : _unsubscribe) u();
  _unsubscribe.clear();
}

void SignalTrace::Note(const char* name) {
  const int64_t frame = world().time().frameCount;
  if (!_entries.empty() && _entries.back().name == name) {
    ++_entries.back().count;
    _entries.back().frame = frame;
    return;
  }
  if (_entries.capacity() < _capacity) _entries.reserve(_capacity);
  if (_capacity == 0) return;
  if (_entries.size() >= _capacity) _entries.erase(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(_entries.size() - _capacity + 1));
  _entries.push_back({frame, name, 1});
}

}  // namespace gobble
