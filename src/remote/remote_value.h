#pragma once
// A typed remote look-up's answer: the value and where it came from.
#include <cstdint>

namespace gobble {

// Numbered as the remote-configuration service's source codes, copied across by number.
enum class FetchSource : int32_t { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

template <class T>
struct RemoteValue {
  RemoteValue(T value, FetchSource source) : Value(value), Source(source) {}
  T Value;
  FetchSource Source;
};

}  // namespace gobble
