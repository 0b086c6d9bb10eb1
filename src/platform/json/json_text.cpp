#include "platform/json/json_text.h"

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

// One pass that builds the document and checks it as it goes. The library's SAX parser is
// iterative, so depth is bounded here before any recursive code sees the document, and a key
// given twice is caught on the object being built (no set of keys on the side).
class Builder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}
  json root;
  std::string error;

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(number_integer_t v) { return Put(v); }
  bool number_unsigned(number_unsigned_t v) { return Put(v); }
  bool number_float(number_float_t v, const string_t&) { return Put(v); }
  bool string(string_t& v) { return Put(std::move(v)); }
  bool binary(binary_t& v) { return Put(json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    if (!Put(json::value_t::object)) return false;
    stack_.push_back(last_);
    return Deeper();
  }
  bool key(string_t& k) {
    auto& object = stack_.back()->get_ref<json::object_t&>();
    auto [it, inserted] = object.emplace(std::move(k), nullptr);
    if (!inserted) {
      error = "duplicate key \"" + Shorten(it->first, 40) + "\"";
      return false;
    }
    slot_ = &it->second;
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    if (!Put(json::value_t::array)) return false;
    stack_.push_back(last_);
    return Deeper();
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    std::string msg = ex.what();
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (auto p = msg.find("] "); msg.rfind("[json.", 0) == 0 && p != std::string::npos) msg.erase(0, p + 2);
    error = Shorten(msg, 160);
    if (error.find("byte") == std::string::npos && error.find("line") == std::string::npos)
      error += " at byte " + std::to_string(position);
    return false;
  }

 private:
  template <class V>
  bool Put(V&& value) {
    if (stack_.empty()) {
      root = json(std::forward<V>(value));
      last_ = &root;
    } else if (stack_.back()->is_array()) {
      auto& array = stack_.back()->get_ref<json::array_t&>();
      array.emplace_back(std::forward<V>(value));
      last_ = &array.back();
    } else {
      *slot_ = json(std::forward<V>(value));
      last_ = slot_;
    }
    return true;
  }
  bool Deeper() {
    if (static_cast<int>(stack_.size()) > maxDepth_) {
      error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    return true;
  }
  int maxDepth_;
  std::vector<json*> stack_;  // the open objects and arrays, innermost last
  json* slot_ = nullptr;      // the open object's value for the key just read
  json* last_ = nullptr;      // the value just put
};

}  // namespace

JsonTextResult ParseJsonText(std::string_view text, int maxDepth) {
  JsonTextResult r;
  try {
    Builder builder(maxDepth);
    if (!json::sax_parse(text, &builder) || !builder.error.empty()) {
      r.error = builder.error.empty() ? "not valid JSON" : builder.error;
      return r;
    }
    json doc = std::move(builder.root);
    r.value = std::move(doc);
  } catch (const std::exception& e) {
    // Belt and braces: the builder refuses what the library would throw on.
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
