/*
 * Converts boxed defaults to text and reads text back as a boolean, integer or floating-point
 * number. The typed getters share one rule: empty text gives false or zero, while other text must
 * parse as a whole or ConfigValueError is thrown. The error message carries a shortened, one-line
 * copy of the text.
 */
#include "platform/sdk/remote_config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gobble {

const char* LastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

std::string BoxedText(const BoxedValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) {
    char buf[32];
    // Nine significant digits are enough to get the same float back: 0.1f becomes "0.100000001".
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
    return buf;
  }
  return std::get<std::string>(v);
}

namespace {
// Served text is outside input: a message shows its start and its length, never all of it.
std::string Quoted(const std::string& text) {
  // A text of 50 characters shows its first 40, then "..." and "(50 characters)".
  constexpr size_t kShown = 40;
  std::string shown = text.substr(0, kShown);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';  // one log line, whatever was served
  if (text.size() <= kShown) return "\"" + shown + "\"";
  return "\"" + shown + "...\" (" + std::to_string(text.size()) + " characters)";
}

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
  // the unsigned cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool ConfigValue::BooleanValue() const {
  if (text_.empty()) return false;
  // Case is ignored but spaces are not: "TRUE" reads as true, " true" throws.
  std::string t = Lower(text_);
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  throw ConfigValueError(Quoted(text_) + " is not a boolean");
}

int64_t ConfigValue::LongValue() const {
  if (text_.empty()) return 0;
  int64_t v = 0;
  const char* end = text_.data() + text_.size();
  auto [p, ec] = std::from_chars(text_.data(), end, v);
  // Parsing "12abc" succeeds with 12 but stops at "a", so the end check rejects it, as it does
  // "3.0". A number beyond 64 bits sets ec.
  if (ec != std::errc() || p != end) throw ConfigValueError(Quoted(text_) + " is not a 64-bit integer");
  return v;
}

double ConfigValue::DoubleValue() const {
  if (text_.empty()) return 0.0;
  double v = 0;
  const char* end = text_.data() + text_.size();
  auto [p, ec] = std::from_chars(text_.data(), end, v);
  if (ec != std::errc() || p != end) throw ConfigValueError(Quoted(text_) + " is not a number");
  // from_chars reads "nan" and "inf": no setting can hold them.
  if (!std::isfinite(v)) throw ConfigValueError(Quoted(text_) + " is not a finite number");
  return v;
}

}  // namespace gobble
