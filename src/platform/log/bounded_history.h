#pragma once
// In-memory records of what a local service or output did (for tests, the debug overlay and
// the report) keep only their newest entries, so a run of thousands of levels stays flat.
#include <cstddef>
#include <vector>

namespace gobble {

inline constexpr size_t kHistoryLimit = 4096;

// Past `limit` entries, drops the oldest tenth of them at once (one move per many appends).
// Returns how many it dropped from the front.
template <class T>
size_t TrimToNewest(std::vector<T>& entries, size_t limit = kHistoryLimit) {
  if (entries.size() <= limit) return 0;
  const size_t drop = entries.size() - limit + limit / 10;
  entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
  return drop;
}

}  // namespace gobble
