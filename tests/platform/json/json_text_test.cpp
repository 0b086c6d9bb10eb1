#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json/json_text.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using nlohmann::json;

// Equal documents of equal types: the library calls 1, 1u and 1.0 equal, and 0.0 equal to -0.0,
// but the game's readers (is_number_integer, the state hash) tell them apart.
bool Same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !Same(*i, *j)) return false;
      return true;
    }
    case json::value_t::array:
      for (size_t i = 0; i < a.size(); ++i)
        if (i >= b.size() || !Same(a[i], b[i])) return false;
      return a.size() == b.size();
    case json::value_t::number_float:
      return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
    default: return a == b;
  }
}

// Whatever ParseJsonText makes of a text, the library's parser alone makes the same: the same
// document, or no document and the same message.
void ExpectAsTheLibraryReadsIt(const std::string& text, const std::string& what) {
  const JsonTextResult quick = ParseJsonText(text);
  const JsonTextResult library = ParseJsonTextWithLibrary(text);
  ASSERT_EQ(quick.value.has_value(), library.value.has_value())
      << what << ": " << (quick.value ? "read, the library says " + library.error : "refused: " + quick.error);
  if (quick.value)
    EXPECT_TRUE(Same(*quick.value, *library.value)) << what << ": " << quick.value->dump() << " vs " << library.value->dump();
  else
    EXPECT_EQ(quick.error, library.error) << what;
}

TEST(JsonText, DocumentsReadAsTheLibraryReadsThemTypesAndBitsIncluded) {
  const std::string cases[] = {
      "0", "-0", "7", "-7", "1.5", "-0.0", "0.1", "1e3", "1E-2", "2.5e+10", "-1.25e-7",
      "9223372036854775807", "-9223372036854775808", "18446744073709551615",
      // Past 64 bits the library reads a double.
      "18446744073709551616", "-9223372036854775809", "123456789012345678901234567890",
      "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308", "1e-400",
      "true", "false", "null", R"("")", R"("plain")",
      R"("\" \\ \/ \b \f \n \r \t")", R"("\u00e9 \ud83c\udf54 \u0000")",
      "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\x94 \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"",
      "\xEF\xBB\xBF{\"bom\": 1}",
      // The library ends the text at a NUL byte.
      std::string("{}\0 what follows", 17),
      "{}", "[]", " \t\r\n{ } \n", "[[[]]]", R"([1, -2, 3.0, "x", true, null, {}, []])",
      R"({"b": 1, "a": {"z": [0, {"y": null}], "c": "d"}, "": 2})",
      R"({"objects": [{"kind": "food", "position": [0, 0, 15], "params": {"count": 5, "spacing": 2.0}}]})",
  };
  for (const std::string& text : cases) {
    ExpectAsTheLibraryReadsIt(text, text);
    // And as the library's own parser reads it (an oracle that is not ours).
    const JsonTextResult r = ParseJsonText(text);
    ASSERT_TRUE(r.value) << text << ": " << r.error;
    EXPECT_TRUE(Same(*r.value, json::parse(text))) << text;
  }
  EXPECT_TRUE(ParseJsonText("7").value->is_number_unsigned());
  EXPECT_TRUE(ParseJsonText("-7").value->is_number_integer() && !ParseJsonText("-7").value->is_number_unsigned());
  EXPECT_TRUE(ParseJsonText("7.0").value->is_number_float());
}

TEST(JsonText, EveryMalformedTextGetsTheLibrarysMessage) {
  std::string deep;
  for (int i = 0; i < kJsonMaxDepth + 1; ++i) deep += "[";
  const std::string cases[] = {
      "", " ", "{", "}", "[1,]", R"({"a": 1,})", R"({"a" 1})", R"({"a": 1 "b": 2})", "{1: 2}", "[1 2]",
      "01", "-01", "1.", "1.e5", "1e", "1e+", "-", "+1", ".5", "0x10", "1e400", "-1e400", "NaN", "Infinity",
      "tru", "nul", "falsey", "{} x", "{}{}", "[]]", std::string("\"a\0b\"", 5),
      R"("abc)", "\"a\x01\"", "\"a\tb\"", R"("\x")", R"("\u12")", R"("\ud800")", "\"\\",
      "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xE2\x82\"",
      "\"\x80\"", "\"\xE0\x9F\xBF\"", "\"\xF0\x8F\xBF\xBF\"", "\xEF\xBB{}",
      R"({"a": 1, "a": 2})", R"({"x": {"k": [], "k": {}}})", deep + "]",
      "// comment\n{}", "{/* no */}",
  };
  for (const std::string& text : cases) {
    ExpectAsTheLibraryReadsIt(text, "\"" + text + "\"");
    EXPECT_FALSE(ParseJsonText(text).value) << text;
  }
  // The limit is the one asked for, in both readers.
  std::string nested = "[[[[1]]]]";
  EXPECT_TRUE(ParseJsonText(nested, 4).value);
  EXPECT_EQ(ParseJsonText(nested, 3).error, "nested deeper than 3 levels");
}

std::vector<std::pair<std::string, std::string>> ShippedContentTexts() {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(testing::ShippedContent())) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.emplace_back(e.path().filename().string(), ss.str());
  }
  return out;
}

TEST(JsonText, ShippedContentAndEveryOneByteDamageToItReadAsTheLibraryReadsThem) {
  const auto files = ShippedContentTexts();
  ASSERT_GT(files.size(), 40u);
  // Bytes that change what a text means: structure, number and string parts, bad UTF-8.
  const std::string bytes = std::string("{}[],:\"\\ -+.0159eE\x01\x7F\x80\xC3\xE2\xED\xF0\xFF") + 'u' + 'x' + std::string(1, '\0');
  std::mt19937 random(20261226);
  int damaged = 0;
  for (const auto& [name, text] : files) {
    ExpectAsTheLibraryReadsIt(text, name);
    for (int i = 0; i < 12 && !text.empty(); ++i) {
      std::string broken = text;
      const size_t at = std::uniform_int_distribution<size_t>(0, broken.size() - 1)(random);
      const char b = bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)];
      switch (i % 3) {
        case 0: broken[at] = b; break;
        case 1: broken.insert(broken.begin() + static_cast<std::ptrdiff_t>(at), b); break;
        default: broken.erase(at, 1); break;
      }
      ExpectAsTheLibraryReadsIt(broken, name + " damaged at byte " + std::to_string(at));
      damaged += !ParseJsonTextWithLibrary(broken).value;
      if (HasFailure()) return;
    }
  }
  // Most damage breaks the file: the comparison covered the error path too.
  EXPECT_GT(damaged, static_cast<int>(files.size()) * 4);
}

}  // namespace
}  // namespace gobble
