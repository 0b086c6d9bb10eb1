// The preference file: parsing, the stored-value rules, and the round trip of what parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/prefs/prefs_file.h"
#include "platform/prefs/prefs_rules.h"
#include "scenes/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gobble;
  static const PrefsRules rules = StoredValueRules(GameTuning{});
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PrefsParseResult r = ParsePrefs(text);
  if (!r.ok) {
    if (r.error.empty() || r.error.size() > 400) __builtin_trap();  // a short reason, never the input
    return 0;
  }
  (void)CheckPrefs(r.entries, rules);
  // What was read is written back bit for bit.
  PrefsParseResult again = ParsePrefs(SerializePrefs(r.entries));
  if (!again.ok || again.entries.size() != r.entries.size()) __builtin_trap();
  for (auto a = r.entries.begin(), b = again.entries.begin(); a != r.entries.end(); ++a, ++b)
    if (a->first != b->first || !SamePrefValue(a->second, b->second)) __builtin_trap();
  return 0;
}
