#pragma once
// Bounds of the stored counters. The loader refuses stored values outside them, and the
// counters stop at them instead of overflowing (the level label shows the number plus two).
#include <algorithm>
#include <climits>
#include <cstdint>

namespace gobble {

inline constexpr int kMaxLevelNumber = 999'999'999;
inline constexpr int kMaxCoins = INT_MAX;

// a + b clamped to [lo, hi].
inline int SaturatingAdd(int a, int64_t b, int lo = INT_MIN, int hi = INT_MAX) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, lo, hi));
}

}  // namespace gobble
