#pragma once
// The preference file's text:
//   {"checksum":"<16 hex digits>","entries":{"Level":{"int":3},"Hunger":{"float":0.5}},"version":1}
// Keys are sorted, so the same entries always give the same bytes. The checksum is 64-bit
// FNV-1a of the compact entries object text. Finite floats are written as the shortest decimal
// that reads back to the same bits; infinities and NaNs, which JSON can't hold as numbers, as
// their bit pattern, e.g. {"float":"0x7fc00000"}.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"

namespace gobble {

inline constexpr int kPrefsFileVersion = 1;

uint64_t Fnv1a64(std::string_view bytes);
std::string SerializePrefs(const PrefsMap& entries);

struct PrefsParseResult {
  bool ok = false;
  PrefsMap entries;
  std::string error;  // what was wrong, naming the field; empty when ok
};
// All or nothing: one bad entry rejects the whole file.
PrefsParseResult ParsePrefs(std::string_view text);

}  // namespace gobble
