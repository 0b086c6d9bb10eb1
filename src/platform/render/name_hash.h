#pragma once
// Stable identifiers from names (shader properties, animator parameters and states).
// FNV-1a over the bytes: the same name gives the same id on every run and every build, so ids
// can be computed once at construction and compared later.
#include <cstdint>
#include <string_view>

namespace gobble {

constexpr int32_t NameHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace gobble
