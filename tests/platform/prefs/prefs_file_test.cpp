/*
 * Pins down the text form of a prefs map: the hash, the exact serialised bytes, the round trip of
 * floats, and what the parser says about bad and borderline documents. Doc wraps an entries object
 * in an envelope with a matching checksum, so the rejection and acceptance tables can get past the
 * checksum and exercise the checks on single entries. The tests share no state and may run in any
 * order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_file.h"
#include "prefs_test_util.h"

namespace gobble {
namespace {

using prefs_test::Describe;
using prefs_test::SameMap;

TEST(PrefsFile, Fnv1a64MatchesPublishedVectors) {
  // With no input the loop over bytes never runs, so the result is the FNV-1a 64-bit offset basis
  // itself.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

// Saves already on players' disks depend on this exact layout.
TEST(PrefsFile, LayoutIsSortedIndentedJsonWithChecksumOfCompactEntries) {
  // X is listed first on purpose: the expected text has it last, so the order must come from
  // sorting by key. 0.5 is exact in binary, which keeps its decimal form short.
  const PrefsMap m = {{"X", std::string("a")}, {"CurrentLevel", 3}, {"Hunger", 0.5f}};
  // The checksum covers this whitespace-free form, while the file holds the indented one.
  // Indentation therefore does not affect the sum, but any change to a key, type tag or number
  // does.
  const std::string compact = R"({"CurrentLevel":{"int":3},"Hunger":{"float":0.5},"X":{"string":"a"}})";
  // Sixteen hex digits plus the terminator. The zero padding in the format keeps the width fixed
  // when the hash has leading zero digits.
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Fnv1a64(compact)));
  const std::string expected = std::string("{\n") +
                               "  \"checksum\": \"" + sum + "\",\n"
                               "  \"entries\": {\n"
                               "    \"CurrentLevel\": {\n      \"int\": 3\n    },\n"
                               "    \"Hunger\": {\n      \"float\": 0.5\n    },\n"
                               "    \"X\": {\n      \"string\": \"a\"\n    }\n"
                               "  },\n"
                               "  \"version\": 1\n"
                               "}\n";
  EXPECT_EQ(SerializePrefs(m), expected);
}

TEST(PrefsFile, EveryFloatBitPatternRoundTrips) {
  // Hand-picked edges: both zeros, subnormals, the largest finite values, both infinities, several
  // NaN payloads, and values one bit away from a round number, such as 0x4b000001, which is
  // 8388609.
  std::vector<uint32_t> bits = {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x7f7fffffu, 0xff7fffffu,
                                0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u, 0x7f800001u, 0x3dcccccdu,
                                0x3f800001u, 0x4b000001u};
  // A fixed seed gives the same patterns on every run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  for (int i = 0; i < 20000; ++i) bits.push_back(static_cast<uint32_t>(rng()));
  PrefsMap m;
  // Keys are built from the index, not the bits, so a pattern drawn twice still gets its own
  // entry.
  for (size_t i = 0; i < bits.size(); ++i) m["f" + std::to_string(i)] = std::bit_cast<float>(bits[i]);
  const PrefsParseResult r = ParsePrefs(SerializePrefs(m));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.entries.size(), m.size());
  for (size_t i = 0; i < bits.size(); ++i) {
    const PrefValue& v = r.entries.at("f" + std::to_string(i));
    ASSERT_TRUE(std::holds_alternative<float>(v));
    // Compares bits because float equality would fail for every NaN and would let -0 pass as +0.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(v)), bits[i]);
  }
}

// A document with a correct checksum over the given entries, so the entry checks are reached.
std::string Doc(const std::string& entriesJson) {
  // Parsing and dumping again sorts the keys and drops spaces, so the sum and the embedded text
  // come from one form. It also merges duplicate keys and throws on bad JSON, which is why those
  // cases below are written out as raw text.
  const nlohmann::json entries = nlohmann::json::parse(entriesJson);
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(Fnv1a64(entries.dump())));
  return R"({"version":1,"checksum":")" + std::string(sum) + R"(","entries":)" + entries.dump() + "}";
}

TEST(PrefsFile, MalformedDocumentsAreRejectedNamingTheField) {
  struct Case {
    std::string text;
    std::string error;  // expected at the start of the message
  };
  // Rows with a version or shape error carry a checksum that does not match their entries, so they
  // also fix the order of the checks: envelope fields come before the checksum. The range rows sit
  // just outside int, at 2147483648 and -2147483649, and 18446744073709551615 would turn into -1
  // if it were simply narrowed. 1e39 fits a double but not a float, and "0x7fc0000" is one hex
  // digit short.
  const std::vector<Case> cases = {
      {"", "not valid JSON"},
      {"{\"version\":1,", "not valid JSON"},
      {"\"just a string\"", "top level is not an object"},
      // A number past the double range, nesting that would overflow the stack, a key given
      // twice (the checksum would cover only the last one): refused as text, never thrown.
      {R"({"version":1,"checksum":"0","entries":{"X":{"float":1e400}}})", "not valid JSON (number overflow"},
      {R"({"version":1,"checksum":"0","entries":{"X":)" + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "not valid JSON (nested deeper than"},
      {R"({"version":1,"checksum":"0","entries":{"X":{"int":1},"X":{"int":2}}})", "not valid JSON (duplicate key \"X\""},
      {R"({"checksum":"cbf29ce484222325","entries":{}})", "field 'version' missing or not an integer"},
      {R"({"version":"1","checksum":"cbf29ce484222325","entries":{}})", "field 'version' missing or not an integer"},
      {R"({"version":0,"checksum":"cbf29ce484222325","entries":{}})", "field 'version': unsupported version 0"},
      {R"({"version":1,"entries":{}})", "field 'checksum' missing or not a string"},
      {R"({"version":1,"checksum":12,"entries":{}})", "field 'checksum' missing or not a string"},
      {R"({"version":1,"checksum":"cbf29ce484222325","entries":[]})", "field 'entries' missing or not an object"},
      {R"({"version":1,"checksum":"0000000000000000","entries":{}})", "checksum mismatch"},
      {Doc(R"({"X":5})"), "entry 'X': expected an object"},
      {Doc(R"({"X":{}})"), "entry 'X': expected an object"},
      {Doc(R"({"X":{"int":1,"float":2.0}})"), "entry 'X': expected an object"},
      {Doc(R"({"X":{"int":1.5}})"), "entry 'X': \"int\" is not an integer"},
      {Doc(R"({"X":{"int":"1"}})"), "entry 'X': \"int\" is not an integer"},
      {Doc(R"({"X":{"int":2147483648}})"), "entry 'X': \"int\" is out of range"},
      {Doc(R"({"X":{"int":-2147483649}})"), "entry 'X': \"int\" is out of range"},
      {Doc(R"({"X":{"int":18446744073709551615}})"), "entry 'X': \"int\" is out of range"},
      {Doc(R"({"X":{"float":1e39}})"), "entry 'X': \"float\" is out of range"},
      {Doc(R"({"X":{"float":true}})"), "entry 'X': \"float\" is not a number"},
      {Doc(R"({"X":{"float":"0x7fc0000"}})"), "entry 'X': \"float\" string is not a bit pattern"},
      {Doc(R"({"X":{"float":"nan"}})"), "entry 'X': \"float\" string is not a bit pattern"},
      {Doc(R"({"X":{"string":3}})"), "entry 'X': \"string\" is not a string"},
      {Doc(R"({"X":{"bool":true}})"), "entry 'X': unknown type \"bool\""},
      // One bad entry rejects the whole file, good entries included.
      {Doc(R"({"A":{"int":1},"B":{"int":null},"C":{"int":3}})"), "entry 'B': \"int\" is not an integer"},
  };
  for (const Case& c : cases) {
    // Cuts the label, since the nesting case is over 200,000 characters long.
    SCOPED_TRACE(c.text.substr(0, 100));
    const PrefsParseResult r = ParsePrefs(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.entries.empty()) << Describe(r.entries);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // Details after the prefix, such as the nesting limit, may change freely.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
  }
}

TEST(PrefsFile, AcceptsBoundaryValuesAndHandEditedNumbers) {
  struct Case {
    std::string entries;
    PrefValue expected;
  };
  // Whole numbers and short decimals are accepted as floats: 1 becomes 1.0f and 0.1 becomes the
  // nearest float. The long decimal is the largest float written with double precision and must
  // not be taken as out of range. Infinity has no JSON number, so it travels as a string of bits.
  const std::vector<Case> cases = {
      {R"({"X":{"int":2147483647}})", std::numeric_limits<int>::max()},
      {R"({"X":{"int":-2147483648}})", std::numeric_limits<int>::min()},
      {R"({"X":{"float":1}})", 1.0f},
      {R"({"X":{"float":0.1}})", 0.1f},
      {R"({"X":{"float":3.4028234663852886e38}})", std::numeric_limits<float>::max()},
      {R"({"X":{"float":"0x7f800000"}})", std::numeric_limits<float>::infinity()},
      {R"({"X":{"string":"\u00e9\ud83c\udfae"}})", std::string("\xC3\xA9\xF0\x9F\x8E\xAE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    const PrefsParseResult r = ParsePrefs(Doc(c.entries));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(SameMap(r.entries, {{"X", c.expected}})) << Describe(r.entries);
  }
}

}  // namespace
}  // namespace gobble
