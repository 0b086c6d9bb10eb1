/*
 * Watches the signal bus while enabled and keeps a bounded list of what fired. Fired turns a key's
 * index into a name through a table shared by all traces, and Note adds the name or lengthens the
 * current run. NameSignals must have filled the table first, as signals without a name are
 * dropped.
 */
#include "app/signal_trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {

// The name is built once per type and lives in a static string, so the returned pointer stays
// valid. Everything up to the last "::" is cut: gobble::SoundSignal becomes SoundSignal.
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

// The game's signals' names by their keys' index (0 and gaps: not one of ours).
std::vector<const char*> signalNames;
std::once_flag signalsNamed;

}  // namespace

void SignalTrace::NameSignals() {
  std::call_once(signalsNamed, [] {
    AllSignals::ForEach([]<class T>() {
      const uint32_t index = detail::signalKey<T>.EnsureIndex();
      if (index >= signalNames.size()) signalNames.resize(index + 1, nullptr);
      signalNames[index] = SignalName<T>();
    });
  });
}

void SignalTrace::OnEnable() {
  auto* bus = Cast<ISignalObservable>(_signalBus);
  if (!bus) return;
  NameSignals();  // now, not on the frame a signal first fires
  bus->Watch(this);
  _watched = bus;
}

void SignalTrace::OnDisable() {
  if (_watched) _watched->Unwatch(this);
  _watched = nullptr;
}

void SignalTrace::Fired(const detail::SignalKey& key) {
  const uint32_t index = key.Index();
  if (index < signalNames.size() && signalNames[index]) Note(signalNames[index]);
}

void SignalTrace::Note(const char* name) {
  const int64_t frame = world().time().frameCount;
  // Comparing pointers is enough, since each signal type has a single name string.
  if (!_entries.empty() && _entries.back().name == name) {
    ++_entries.back().count;
    _entries.back().frame = frame;
    return;
  }
  if (_entries.capacity() < _capacity) _entries.reserve(_capacity);
  if (_capacity == 0) return;
  // Makes room for one entry: with 32 held and a capacity of 32, 32 - 32 + 1 = 1 goes from the
  // front.
  if (_entries.size() >= _capacity) _entries.erase(_entries.begin(), _entries.begin() + static_cast<std::ptrdiff_t>(_entries.size() - _capacity + 1));
  _entries.push_back({frame, name, 1});
}

}  // namespace gobble
