#pragma once
// Parsing of JSON that comes from outside the program (content files, the preference file,
// recordings). Never throws: a number too large for a double, nesting deeper than the limit
// (the library's dump and our readers recurse) and a key given twice in one object are all
// errors, like bad syntax, so nothing half-read or silently overwritten reaches the game.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gobble {

inline constexpr int kJsonMaxDepth = 64;

struct JsonTextResult {
  std::optional<nlohmann::json> value;
  std::string error;  // empty when `value` holds the document
};

JsonTextResult ParseJsonText(std::string_view text, int maxDepth = kJsonMaxDepth);
// The same through the library's parser alone, which ParseJsonText leaves to whatever its own
// quick reader is not sure of (errors above all); for tests that hold the two together.
JsonTextResult ParseJsonTextWithLibrary(std::string_view text, int maxDepth = kJsonMaxDepth);

// A short form of a value for error messages: untrusted input is never copied whole into a
// message (and never dumped deeper than the parse limit allows).
std::string JsonExcerpt(const nlohmann::json& value, size_t maxChars = 48);
// The same for a piece of text that came from outside, e.g. an object key: its first
// `maxChars` bytes, then "..." when cut.
std::string TextExcerpt(std::string_view text, size_t maxChars = 40);

}  // namespace gobble
