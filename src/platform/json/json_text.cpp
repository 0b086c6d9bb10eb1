#include "platform/json/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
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

// The content folder is read at every start, and the library's lexer goes through the text
// one character at a time behind an adapter, copying every token for its messages. This reader
// takes the forms well-formed files use in one pass and builds the same document the Builder
// would. Whatever it is not sure of (any error, an escaped code point, a number the library would
// widen or refuse, a byte-order mark) it leaves to the library: errors read as they always did.
class QuickReader {
 public:
  QuickReader(std::string_view text, int maxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth < kMaxNesting ? maxDepth : kMaxNesting) {}

  bool Read(json& out) {
    Space();
    if (!Value(out, 0)) return false;
    Space();
    return p_ == end_;
  }

 private:
  // Deeper documents go to the library's parser, which does not recurse.
  static constexpr int kMaxNesting = 256;

  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool Word(std::string_view w) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  bool Value(json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string s;
        if (!String(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return Word("true");
      case 'f':
        out = false;
        return Word("false");
      case 'n':
        out = nullptr;
        return Word("null");
      default: return Number(out);
    }
  }

  bool Object(json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    out = json::value_t::object;
    auto& object = out.get_ref<json::object_t&>();
    Space();
    if (Take('}')) return true;
    while (true) {
      std::string key;
      if (p_ == end_ || *p_ != '"' || !String(key)) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      auto [it, inserted] = object.emplace(std::move(key), nullptr);
      if (!inserted || !Value(it->second, depth)) return false;
      Space();
      if (Take('}')) return true;
      if (!Take(',')) return false;
      Space();
    }
  }

  // The elements wait on a stack shared by every array being read, so each array is made once
  // at its final size (most are [x, y, z] points).
  bool Array(json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    const size_t first = pending_.size();
    Space();
    if (!Take(']'))
      while (true) {
        json element;
        if (!Value(element, depth)) return false;
        pending_.push_back(std::move(element));
        Space();
        if (Take(']')) break;
        if (!Take(',')) return false;
        Space();
      }
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(first);
    out = json::array_t(std::make_move_iterator(from), std::make_move_iterator(pending_.end()));
    pending_.erase(from, pending_.end());
    return true;
  }

  // At the opening quote.
  bool String(std::string& out) {
    ++p_;
    const char* run = p_;
    while (p_ != end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ == end_) return false;
        switch (*p_) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          default: return false;  // a code point (u) or no escape at all
        }
        run = ++p_;
        continue;
      }
      if (c < 0x80) {
        ++p_;
        continue;
      }
      if (!Utf8()) return false;
    }
    return false;
  }

  // One well-formed UTF-8 sequence (no overlong forms, surrogates or code points past
  // U+10FFFF), the ranges the library accepts.
  bool Utf8() {
    const auto at = [&](ptrdiff_t i) { return end_ - p_ > i ? static_cast<unsigned char>(p_[i]) : 0u; };
    const auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
    const unsigned c = at(0);
    int n = 0;
    if (in(c, 0xC2, 0xDF))
      n = 2;
    else if (c == 0xE0)
      n = in(at(1), 0xA0, 0xBF) ? 3 : 0;
    else if (in(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF)
      n = in(at(1), 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xED)
      n = in(at(1), 0x80, 0x9F) ? 3 : 0;
    else if (c == 0xF0)
      n = in(at(1), 0x90, 0xBF) ? 4 : 0;
    else if (in(c, 0xF1, 0xF3))
      n = in(at(1), 0x80, 0xBF) ? 4 : 0;
    else if (c == 0xF4)
      n = in(at(1), 0x80, 0x8F) ? 4 : 0;
    if (n == 0) return false;
    for (int i = n == 2 ? 1 : 2; i < n; ++i)
      if (!in(at(i), 0x80, 0xBF)) return false;
    p_ += n;
    return true;
  }

  // The library's grammar and types: a plain non-negative integer is unsigned, a negative one
  // signed, anything with a fraction or an exponent a double.
  bool Number(json& out) {
    const char* start = p_;
    Take('-');
    if (Take('0')) {
    } else if (p_ != end_ && *p_ >= '1' && *p_ <= '9') {
      Digits();
    } else {
      return false;
    }
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (!Digits()) return false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      integer = false;
      ++p_;
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    if (integer && *start == '-') {
      json::number_integer_t v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc()) return false;
      out = v;
    } else if (integer) {
      json::number_unsigned_t v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc()) return false;
      out = v;
    } else {
      json::number_float_t v = 0;
      if (std::from_chars(start, p_, v).ec != std::errc() || !std::isfinite(v)) return false;
      out = v;
    }
    return true;
  }
  bool Digits() {
    const char* from = p_;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != from;
  }

  const char* p_;
  const char* end_;
  int maxDepth_;
  std::vector<json> pending_;
};

}  // namespace

JsonTextResult ParseJsonText(std::string_view text, int maxDepth) {
  JsonTextResult r;
  try {
    json quick;
    if (QuickReader(text, maxDepth).Read(quick)) {
      r.value = std::move(quick);
      return r;
    }
  } catch (const std::exception&) {
    // Out of memory: the library's parser reports it.
  }
  return ParseJsonTextWithLibrary(text, maxDepth);
}

JsonTextResult ParseJsonTextWithLibrary(std::string_view text, int maxDepth) {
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
