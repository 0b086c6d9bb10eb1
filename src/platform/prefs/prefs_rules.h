#pragma once
// What a stored value may hold, per key: its type and its range. A file can pass its
// checksum and still hold a level number that overflows on the next win, a negative coin
// balance or a NaN meter (hand edits, an old build's bug); such a value is unusable and the
// loader prefers the backup, else drops the value so its default applies.
#include <map>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace gobble {

struct PrefRule {
  size_t type = 0;  // index into PrefValue: 0 int, 1 float, 2 string
  double min = 0;   // numbers only; floats must also be finite
  double max = 0;
};

inline PrefRule IntRule(int min, int max) { return {0, static_cast<double>(min), static_cast<double>(max)}; }
inline PrefRule FloatRule(float min, float max) { return {1, min, max}; }
inline PrefRule StringRule() { return {2, 0, 0}; }

using PrefsRules = std::map<std::string, PrefRule>;

struct PrefProblem {
  std::string key;
  std::string message;  // "entry 'Coins': value -5 outside 0..2147483647"
};

// Keys without a rule are not checked.
std::vector<PrefProblem> CheckPrefs(const PrefsMap& entries, const PrefsRules& rules);

}  // namespace gobble
