/*
 * Turns a preferences map into JSON text and back, guarded by a version and a checksum over the
 * entries. SerializePrefs tags each value with its type and hashes the compact dump of the
 * entries; ParsePrefs dumps what it read the same way and compares hashes before converting a
 * single entry. The checksum therefore covers content, not layout: re-indenting a file keeps it
 * valid, changing a value does not. Parsing stops at the first problem and then hands back its
 * message without any entries.
 */
#include "platform/prefs/prefs_file.h"

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/json/json_text.h"

namespace gobble {
namespace {

using nlohmann::json;

// Zero padding gives a fixed 16 digits (255 becomes "00000000000000ff"), so checksums can be
// compared as text; the 17th byte is the terminator.
std::string Hex64(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

std::string FloatBitsText(float f) {
  char buf[11];
  std::snprintf(buf, sizeof buf, "0x%08" PRIx32, std::bit_cast<uint32_t>(f));
  return buf;
}

// Accepts just the form FloatBitsText writes, lower-case digits included: "0x7f800000" gives
// infinity, "0x7F800000" is refused. `out` is untouched on failure.
bool ParseFloatBits(const std::string& s, float* out) {
  if (s.size() != 10 || s[0] != '0' || s[1] != 'x') return false;
  uint32_t bits = 0;
  for (size_t i = 2; i < s.size(); ++i) {
    const char c = s[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else return false;
    // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out.
    bits = (bits << 4) | d;
  }
  *out = std::bit_cast<float>(bits);
  return true;
}

json EntriesJson(const PrefsMap& entries) {
  json out = json::object();
  for (const auto& [key, value] : entries) {
    if (const int* i = std::get_if<int>(&value)) {
      out[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no number for infinity or NaN, so those go out as bit patterns in a string.
      // Finite values widen to double without loss, and the cast in ParseEntry gives the same
      // float back.
      if (std::isfinite(*f))
        out[key] = {{"float", static_cast<double>(*f)}};
      else
        out[key] = {{"float", FloatBitsText(*f)}};
    } else {
      out[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  return out;
}

// Returns an empty string on success and sets `out` only then; otherwise returns the message for
// the user of the file.
std::string ParseEntry(const std::string& key, const json& entry, PrefValue* out) {
  const std::string where = "entry '" + key + "': ";
  if (!entry.is_object() || entry.size() != 1) return where + "expected an object with one of \"int\", \"float\", \"string\"";
  const auto only = entry.begin();
  const std::string& type = only.key();
  const json& v = only.value();
  if (type == "int") {
    if (!v.is_number_integer()) return where + "\"int\" is not an integer";
    // The library stores non-negative integers as unsigned, and one above the int64_t range would
    // turn negative if read as signed, hence the two branches. Without the check 4294967297 would
    // be cut down to 1.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : (v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                  v.get<int64_t>() > std::numeric_limits<int>::max()))
      return where + "\"int\" is out of range";
    *out = static_cast<int>(v.get<int64_t>());
    return {};
  }
  if (type == "float") {
    if (v.is_string()) {
      float f;
      if (!ParseFloatBits(v.get<std::string>(), &f)) return where + "\"float\" string is not a bit pattern like \"0x7fc00000\"";
      *out = f;
      return {};
    }
    if (!v.is_number()) return where + "\"float\" is not a number";
    const double d = v.get<double>();
    // Checked before narrowing, because casting a double beyond float's range, such as 1e39, is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return where + "\"float\" is out of range";
    *out = static_cast<float>(d);
    return {};
  }
  if (type == "string") {
    if (!v.is_string()) return where + "\"string\" is not a string";
    *out = v.get<std::string>();
    return {};
  }
  return where + "unknown type \"" + type + "\"";
}

}  // namespace

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  // The unsigned type matters: a byte like 0xc3 held in a signed char would sign-extend and
  // disturb the upper bits of the hash. The multiplication wraps modulo 2^64 by design.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string SerializePrefs(const PrefsMap& entries) {
  json entriesJson = EntriesJson(entries);
  json doc = json::object();
  doc["version"] = kPrefsFileVersion;
  // Must run before the move below empties entriesJson. The dump here has to stay in the same
  // compact form as the one in ParsePrefs, or existing files stop matching.
  doc["checksum"] = Hex64(Fnv1a64(entriesJson.dump()));
  doc["entries"] = std::move(entriesJson);
  return doc.dump(2) + "\n";
}

PrefsParseResult ParsePrefs(std::string_view text) {
  PrefsParseResult r;
  JsonTextResult parsedText = ParseJsonText(text);
  if (!parsedText.value) {
    r.error = "not valid JSON (" + parsedText.error + ")";
    return r;
  }
  const json& doc = *parsedText.value;
  if (!doc.is_object()) {
    r.error = "top level is not an object";
    return r;
  }
  auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer()) {
    r.error = "field 'version' missing or not an integer";
    return r;
  }
  // Tested ahead of the checksum, so a file in another format is reported as such and not as
  // damaged.
  if (version->get<int64_t>() != kPrefsFileVersion) {
    r.error = "field 'version': unsupported version " + JsonExcerpt(*version) + " (this build reads " +
              std::to_string(kPrefsFileVersion) + ")";
    return r;
  }
  auto checksum = doc.find("checksum");
  if (checksum == doc.end() || !checksum->is_string()) {
    r.error = "field 'checksum' missing or not a string";
    return r;
  }
  auto entries = doc.find("entries");
  if (entries == doc.end() || !entries->is_object()) {
    r.error = "field 'entries' missing or not an object";
    return r;
  }
  // Objects keep their keys sorted, so the order of entries in the file doesn't affect the hash.
  const std::string actual = Hex64(Fnv1a64(entries->dump()));
  if (checksum->get<std::string>() != actual) {
    r.error = "checksum mismatch (file says " + JsonExcerpt(*checksum) + ", entries give \"" + actual + "\")";
    return r;
  }
  PrefsMap parsed;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    PrefValue value;
    if (std::string err = ParseEntry(it.key(), it.value(), &value); !err.empty()) {
      r.error = err;
      return r;
    }
    parsed.emplace(it.key(), std::move(value));
  }
  r.entries = std::move(parsed);
  r.ok = true;
  return r;
}

}  // namespace gobble
