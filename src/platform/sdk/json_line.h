#pragma once
// Writes one JSON object straight into a text buffer, byte for byte as the JSON library's
// compact dump of the same document (ensure_ascii off, invalid UTF-8 replaced): an analytics
// line is made without building a document and taking it down again.
#include <cstdint>
#include <string>
#include <string_view>

namespace gobble {

// `text` as a quoted JSON string, escaped as the library escapes it.
void AppendJsonString(std::string& out, std::string_view text);
// A number as the library writes a double (shortest round trip, "x.0" for a whole one).
void AppendJsonNumber(std::string& out, double value);

class JsonLine {
 public:
  explicit JsonLine(std::string& out) : out_(out) { out_ += '{'; }
  JsonLine(const JsonLine&) = delete;
  JsonLine& operator=(const JsonLine&) = delete;

  JsonLine& Field(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(out_, value);
    return *this;
  }
  JsonLine& Field(std::string_view key, const char* value) { return Field(key, std::string_view(value)); }
  JsonLine& Field(std::string_view key, const std::string& value) { return Field(key, std::string_view(value)); }
  JsonLine& Field(std::string_view key, int64_t value);
  JsonLine& Field(std::string_view key, int value) { return Field(key, static_cast<int64_t>(value)); }
  JsonLine& Field(std::string_view key, double value) {
    Key(key);
    AppendJsonNumber(out_, value);
    return *this;
  }
  // "key":[ ... ] of string pairs, each ["first","second"].
  JsonLine& BeginArray(std::string_view key) {
    Key(key);
    out_ += '[';
    firstInArray_ = true;
    return *this;
  }
  JsonLine& Pair(std::string_view first, std::string_view second) {
    Separate();
    out_ += '[';
    AppendJsonString(out_, first);
    out_ += ',';
    AppendJsonString(out_, second);
    out_ += ']';
    return *this;
  }
  // An object element of the open array; its fields follow until EndObject.
  JsonLine& BeginObject() {
    Separate();
    out_ += '{';
    first_ = true;
    return *this;
  }
  JsonLine& EndObject() {
    out_ += '}';
    first_ = false;
    return *this;
  }
  JsonLine& EndArray() {
    out_ += ']';
    first_ = false;
    return *this;
  }
  void End() { out_ += '}'; }

 private:
  void Key(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    AppendJsonString(out_, key);
    out_ += ':';
  }
  void Separate() {
    if (!firstInArray_) out_ += ',';
    firstInArray_ = false;
  }

  std::string& out_;
  bool first_ = true;
  bool firstInArray_ = true;
};

}  // namespace gobble
