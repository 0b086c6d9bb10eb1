#include "platform/json/json_text.h"

#include <set>
#include <vector>

namespace gobble {
namespace {

using nlohmann::json;

std::string Shorten(std::string text, size_t maxChars) {
  if (text.size() > maxChars) {
    text.resize(maxChars);
    text += "...";
  }
  return text;
}

// First pass: structure only. The library's own SAX parser is iterative, so depth is bounded
// here before any recursive code sees the document.
class Checker final : public nlohmann::json_sax<json> {
 public:
  explicit Checker(int maxDepth) : maxDepth_(maxDepth) {}
  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    keys_.emplace_back();
    isObject_.push_back(true);
    return Deeper();
  }
  bool key(string_t& k) override {
    if (!keys_.back().insert(k).second) {
      error = "duplicate key \"" + Shorten(k, 40) + "\"";
      return false;
    }
    return true;
  }
  bool end_object() override {
    keys_.pop_back();
    isObject_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    isObject_.push_back(false);
    return Deeper();
  }
  bool end_array() override {
    isObject_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string msg = ex.what();
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (auto p = msg.find("] "); msg.rfind("[json.", 0) == 0 && p != std::string::npos) msg.erase(0, p + 2);
    error = Shorten(msg, 160);
    if (error.find("byte") == std::string::npos && error.find("line") == std::string::npos)
      error += " at byte " + std::to_string(position);
    return false;
  }

 private:
  bool Deeper() {
    if (static_cast<int>(isObject_.size()) > maxDepth_) {
      error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    return true;
  }
  int maxDepth_;
  std::vector<std::set<std::string>> keys_;
  std::vector<bool> isObject_;
};

}  // namespace

JsonTextResult ParseJsonText(std::string_view text, int maxDepth) {
  JsonTextResult r;
  try {
    Checker checker(maxDepth);
    if (!json::sax_parse(text, &checker) || !checker.error.empty()) {
      r.error = checker.error.empty() ? "not valid JSON" : checker.error;
      return r;
    }
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
      r.error = "not valid JSON";
      return r;
    }
    r.value = std::move(doc);
  } catch (const std::exception& e) {
    // Belt and braces: the checker should have refused anything the DOM parser throws on.
    r.error = Shorten(e.what(), 160);
  }
  return r;
}

std::string JsonExcerpt(const json& value, size_t maxChars) {
  switch (value.type()) {
    case json::value_t::object: return value.empty() ? "{}" : "an object";
    case json::value_t::array: return value.empty() ? "[]" : "an array";
    default: return Shorten(value.dump(), maxChars);
  }
}

std::string TextExcerpt(std::string_view text, size_t maxChars) { return Shorten(std::string(text.substr(0, maxChars + 1)), maxChars); }

}  // namespace gobble
