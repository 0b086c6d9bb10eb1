/*
 * Tests each stored entry that has a rule for type, then finiteness, then range, stopping at its
 * first failure, so an entry yields at most one problem.
 */
#include "platform/prefs/prefs_rules.h"

#include <cmath>
#include <sstream>

namespace gobble {
namespace {

const char* TypeName(size_t type) {
  switch (type) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

std::string Number(double v) {
  std::ostringstream os;
  // Ten digits print the largest int in full, 2147483647; the default six would give 2.14748e+09.
  os.precision(10);
  os << v;
  return os.str();
}

}  // namespace

std::vector<PrefProblem> CheckPrefs(const PrefsMap& entries, const PrefsRules& rules) {
  std::vector<PrefProblem> out;
  for (const auto& [key, value] : entries) {
    auto rule = rules.find(key);
    if (rule == rules.end()) continue;
    const PrefRule& r = rule->second;
    const std::string where = "entry '" + key + "': ";
    if (value.index() != r.type) {
      out.push_back({key, where + "holds " + PrefTypeName(value) + ", expected " + TypeName(r.type)});
      continue;
    }
    double v;
    if (const int* i = std::get_if<int>(&value))
      v = *i;
    else if (const float* f = std::get_if<float>(&value))
      v = *f;
    else
      continue;
    // Must come before the range test: both comparisons with a NaN are false, so it would pass as
    // in range.
    if (!std::isfinite(v)) {
      out.push_back({key, where + "value " + Number(v) + " is not a finite number"});
      continue;
    }
    if (v < r.min || v > r.max) out.push_back({key, where + "value " + Number(v) + " outside " + Number(r.min) + ".." + Number(r.max)});
  }
  return out;
}

}  // namespace gobble
