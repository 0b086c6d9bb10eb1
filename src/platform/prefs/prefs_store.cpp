/*
 * Keeps preferences in a sorted map with a flag for unsaved changes. The typed setters share one
 * path that checks the text, ignores a write of the same value, stores, marks the table dirty and
 * then calls the change hook; the getters look up a key and fall back to the caller's default.
 * Saving is left to the derived store, and the in-memory one here only clears the flag and counts.
 */
#include "platform/prefs/prefs_store.h"

#include <bit>
#include <cstdint>

#include "platform/log/log.h"

namespace gobble {

const char* PrefTypeName(const PrefValue& value) {
  switch (value.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

bool SamePrefValue(const PrefValue& a, const PrefValue& b) {
  // Equal indexes also guarantee that the std::get<float>(b) below can't throw.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

bool IsValidUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len = 0;
    uint32_t cp = 0;
    // Smallest code point this length may encode: C0 80 decodes to 0, below 0x80, and is rejected
    // as overlong.
    uint32_t minCp = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, minCp = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, minCp = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, minCp = 0x10000;
    } else {
      return false;
    }
    // i < n here, so the subtraction can't wrap; the test keeps the loop below from reading past
    // the end.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < minCp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

int BasicPrefsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float BasicPrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string BasicPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void BasicPrefsStore::SetInt(const std::string& key, int value) { Set(key, value); }
void BasicPrefsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void BasicPrefsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void BasicPrefsStore::Set(const std::string& key, PrefValue value) {
  // The file is JSON: bytes that are not UTF-8 could not be written back, and failing at
  // save time would hold every other change hostage.
  if (!IsValidUtf8(key)) {
    Log::Error("prefs: key is not valid UTF-8; value not stored");
    return;
  }
  if (const std::string* s = std::get_if<std::string>(&value); s && !IsValidUtf8(*s)) {
    Log::Error("prefs: key '" + key + "': string value is not valid UTF-8; not stored");
    return;
  }
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (SamePrefValue(it->second, value)) return;
    // May change the type as well: after SetFloat over a stored int, GetInt returns its default.
    it->second = std::move(value);
  } else {
    entries_.emplace(key, std::move(value));
  }
  // Set before the hook, so that a Save made inside Changed isn't followed by the flag coming back
  // on.
  dirty_ = true;
  Changed(key);
}

bool BasicPrefsStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

void BasicPrefsStore::DeleteKey(const std::string& key) {
  if (entries_.erase(key) == 0) return;
  dirty_ = true;
  Changed(key);
}

void BasicPrefsStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

void BasicPrefsStore::ForEach(const std::function<void(const std::string&, const PrefValue&)>& fn) const {
  for (const auto& [key, value] : entries_) fn(key, value);
}

bool MemoryPrefsStore::Save() {
  // Returns before touching the flag or the counter, so a failed save stays dirty and uncounted.
  if (failSaves_) return false;
  SetDirty(false);
  ++saveCount_;
  return true;
}

}  // namespace gobble
