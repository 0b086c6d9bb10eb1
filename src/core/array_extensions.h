#pragma once
// A uniformly random element of an array or list, drawn from the world's random source (there
// is no global generator). Misuse is logged and answered with the element type's default.
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/log/log.h"
#include "platform/random/random.h"

namespace gobble::ArrayExtensions {

template <class T, std::size_t Extent>
std::remove_cv_t<T> Random(std::span<T, Extent> array, ::gobble::Random& random) {
  if (array.data() == nullptr || array.empty()) {
    Log::Error("Array is null or empty.");
    return {};
  }
  return array[static_cast<std::size_t>(random.Range(0, static_cast<int>(array.size())))];
}

template <class T, std::size_t N>
T Random(const std::array<T, N>& array, ::gobble::Random& random) {
  return ArrayExtensions::Random(std::span<const T>(array.data(), N), random);
}

template <class T, std::size_t N>
T Random(const T (&array)[N], ::gobble::Random& random) {
  return ArrayExtensions::Random(std::span<const T>(array, N), random);
}

template <class T, class A>
T Random(const std::vector<T, A>& list, ::gobble::Random& random) {
  if (list.empty()) {
    Log::Error("List is null or empty.");
    return {};
  }
  return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
}

// A list that may be missing.
template <class T, class A>
T Random(const std::vector<T, A>* list, ::gobble::Random& random) {
  if (!list) {
    Log::Error("List is null or empty.");
    return {};
  }
  return ArrayExtensions::Random(*list, random);
}

}  // namespace gobble::ArrayExtensions
