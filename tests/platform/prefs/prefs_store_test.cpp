// Behaviour every preference store shares, run against each implementation.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/prefs/prefs_store.h"
#include "prefs_test_util.h"

namespace gobble {
namespace {

using prefs_test::Describe;
using prefs_test::SameMap;
using prefs_test::TempDir;

// Each maker offers the same Make(), which is all the fixture needs to run one set of tests on a
// different store.
struct MemoryMaker {
  std::unique_ptr<PrefsStore> Make() { return std::make_unique<MemoryPrefsStore>(); }
};
// The directory is a member, so it lasts as long as the maker and each fixture gets its own file
// path.
struct FileMaker {
  TempDir dir;
  std::unique_ptr<PrefsStore> Make() { return std::make_unique<FilePrefsStore>(dir.Path() / "prefs.json"); }
};

template <class Maker>
class PrefsStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before store: the initialiser of store calls it, and reverse destruction
  // then ends the store while the maker and its directory still exist.
  Maker maker;
  std::unique_ptr<PrefsStore> store = maker.Make();
};
using Makers = ::testing::Types<MemoryMaker, FileMaker>;
// Every TYPED_TEST below is instantiated once per maker, with a new fixture and so a new store for
// each run.
TYPED_TEST_SUITE(PrefsStoreTest, Makers);

enum class Type { Int, Float, String };

// The stored values differ from every default the caller asks for, so a default can't be mistaken
// for a stored value.
void SetAs(PrefsStore& s, Type t, const std::string& key) {
  switch (t) {
    case Type::Int: s.SetInt(key, 42); break;
    case Type::Float: s.SetFloat(key, 2.5f); break;
    case Type::String: s.SetString(key, "text"); break;
  }
}

TYPED_TEST(PrefsStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  // The this-> is required because the base class depends on the template parameter.
  PrefsStore& s = *this->store;
  for (Type stored : {Type::Int, Type::Float, Type::String}) {
    SCOPED_TRACE(static_cast<int>(stored));
    // Starts each round from an empty store, so nothing left by the previous type can answer a
    // read.
    s.DeleteAll();
    SetAs(s, stored, "K");
    EXPECT_TRUE(s.HasKey("K"));
    // No conversion takes place between types: with 2.5f stored, GetInt gives -7 rather than 2,
    // and GetString gives "dflt".
    EXPECT_EQ(s.GetInt("K", -7), stored == Type::Int ? 42 : -7);
    EXPECT_EQ(s.GetFloat("K", -7.5f), stored == Type::Float ? 2.5f : -7.5f);
    EXPECT_EQ(s.GetString("K", "dflt"), stored == Type::String ? "text" : "dflt");
  }
  // Missing keys give the default too, and built-in defaults are zero/empty.
  EXPECT_EQ(s.GetInt("Missing", 9), 9);
  EXPECT_EQ(s.GetInt("Missing"), 0);
  EXPECT_EQ(s.GetFloat("Missing"), 0.0f);
  EXPECT_EQ(s.GetString("Missing"), "");
}

TYPED_TEST(PrefsStoreTest, SettingAnotherTypeReplacesTheValue) {
  PrefsStore& s = *this->store;
  s.SetInt("K", 1);
  s.SetString("K", "now a string");
  EXPECT_EQ(s.GetInt("K", -1), -1);
  EXPECT_EQ(s.GetString("K"), "now a string");
  // A key holds one value of one type, so the string took the place of the int instead of sitting
  // beside it.
  EXPECT_EQ(s.Snapshot().size(), 1u);
}

TYPED_TEST(PrefsStoreTest, DirtyTracksRealChangesOnly) {
  PrefsStore& s = *this->store;
  // A fixed bit pattern, so that setting it twice really is the same value even though NaN never
  // equals itself.
  const float nan = std::bit_cast<float>(0x7fc00001u);
  struct Step {
    const char* what;
    std::function<void(PrefsStore&)> act;
    bool dirtyAfter;
  };
  // The steps run in order on one store, so each expected flag depends on the rows before it;
  // moving or removing a row can change later results. The zero and NaN rows need changes to be
  // detected by bits: with ==, -0 would look unchanged and a repeated NaN would look new.
  const std::vector<Step> steps = {
      {"fresh store", [](PrefsStore&) {}, false},
      {"delete a missing key", [](PrefsStore& p) { p.DeleteKey("Nope"); }, false},
      {"delete all of nothing", [](PrefsStore& p) { p.DeleteAll(); }, false},
      {"set int", [](PrefsStore& p) { p.SetInt("Level", 3); }, true},
      {"save", [](PrefsStore& p) { EXPECT_TRUE(p.Save()); }, false},
      {"same int again", [](PrefsStore& p) { p.SetInt("Level", 3); }, false},
      {"same int as a float", [](PrefsStore& p) { p.SetFloat("Level", 3.0f); }, true},
      {"save", [](PrefsStore& p) { EXPECT_TRUE(p.Save()); }, false},
      {"set +0", [](PrefsStore& p) { p.SetFloat("Zero", 0.0f); }, true},
      {"save", [](PrefsStore& p) { EXPECT_TRUE(p.Save()); }, false},
      {"-0 replaces +0", [](PrefsStore& p) { p.SetFloat("Zero", -0.0f); }, true},
      {"set NaN", [nan](PrefsStore& p) { p.SetFloat("NaN", nan); }, true},
      {"save", [](PrefsStore& p) { EXPECT_TRUE(p.Save()); }, false},
      {"same NaN again", [nan](PrefsStore& p) { p.SetFloat("NaN", nan); }, false},
      {"same string again", [](PrefsStore& p) {
         p.SetString("S", "a");
         // Saves inside the step because the first SetString is a real change; only the repeat
         // after it is being judged.
         EXPECT_TRUE(p.Save());
         p.SetString("S", "a");
       }, false},
      {"delete a key", [](PrefsStore& p) { p.DeleteKey("Level"); }, true},
      {"save", [](PrefsStore& p) { EXPECT_TRUE(p.Save()); }, false},
      {"delete all", [](PrefsStore& p) { p.DeleteAll(); }, true},
  };
  for (const Step& step : steps) {
    step.act(s);
    EXPECT_EQ(s.Dirty(), step.dirtyAfter) << "after: " << step.what;
  }
  // The last step still had "Zero", "NaN" and "S" to remove, which is why it counts as a change.
  EXPECT_TRUE(s.Snapshot().empty());
}

TYPED_TEST(PrefsStoreTest, EnumeratesInKeyOrderWhateverTheInsertionOrder) {
  PrefsStore& s = *this->store;
  s.SetString("b", "2");
  s.SetInt("c", 3);
  s.SetFloat("a", 1.0f);
  // Upper-case "B" must come before "a" (0x42 against 0x61), so the order is by byte value and not
  // alphabetical.
  s.SetInt("B", 0);
  std::vector<std::string> keys;
  std::vector<std::string> types;
  s.ForEach([&](const std::string& k, const PrefValue& v) {
    keys.push_back(k);
    types.push_back(PrefTypeName(v));
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "c"}));
  EXPECT_EQ(types, (std::vector<std::string>{"int", "float", "string", "int"}));
  EXPECT_TRUE(SameMap(s.Snapshot(), {{"B", 0}, {"a", 1.0f}, {"b", std::string("2")}, {"c", 3}}))
      << Describe(s.Snapshot());
}

// JSON can't carry these bytes, so they are refused up front rather than failing every
// later save.
TYPED_TEST(PrefsStoreTest, RefusesInvalidUtf8AndKeepsTheOldValue) {
  PrefsStore& s = *this->store;
  const std::vector<std::string> bad = {
      "\x80",              // lone continuation byte
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // UTF-16 surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xE2\x82",          // cut short
      "ok\xFF",            // never valid
  };
  s.SetString("K", "before");
  // Leaves the store clean, so a dirty flag inside the loop could only come from a refused write.
  ASSERT_TRUE(s.Save());
  for (const std::string& b : bad) {
    SCOPED_TRACE(::testing::PrintToString(b));
    // A new sink for each string starts the count at zero. The two errors expected below are one
    // for the bad value and one for the bad key.
    CaptureSink log;
    s.SetString("K", b);
    s.SetInt(b, 1);
    EXPECT_EQ(s.GetString("K"), "before");
    EXPECT_FALSE(s.HasKey(b));
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  }
  // The strictest valid sequences are accepted and survive a save.
  s.SetString("K", "\xF4\x8F\xBF\xBF \xEF\xBF\xBF \xF0\x90\x80\x80 \xE0\xA0\x80");
  // That string holds U+10FFFF, U+FFFF, U+10000 and U+0800, the outer ends of the four-byte and
  // three-byte ranges.
  EXPECT_TRUE(s.Dirty());
  EXPECT_TRUE(s.Save());
}

TEST(MemoryPrefsStore, FailingSaveKeepsDirty) {
  MemoryPrefsStore s;
  s.SetInt("Level", 2);
  s.SetFailSaves(true);
  EXPECT_FALSE(s.Save());
  // The change stays pending after a failed save, so a later Save can still write it. The counter
  // moves only on success: 0 here, then 1.
  EXPECT_TRUE(s.Dirty());
  EXPECT_EQ(s.SaveCount(), 0);
  s.SetFailSaves(false);
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.Dirty());
  EXPECT_EQ(s.SaveCount(), 1);
}

TEST(Utf8, ValidatorAgreesWithTheJsonWriter) {
  // Every 1-3 byte sequence over a spread of lead bytes: what we accept must serialise.
  for (int a = 0x80; a < 0x100; ++a) {
    // Steps through ASCII, continuation and lead bytes. With the third byte this gives whole
    // three-byte characters (E2 82 80), a two-byte character followed by a letter (C2 82 41), and
    // many broken forms.
    for (int b = 0x70; b < 0xD0; b += 3) {
      for (int c : {0x80, 0xBF, 0x41}) {
        // The casts are needed because narrowing an int variable to char inside braces does not
        // compile.
        const std::string s = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        const bool ours = IsValidUtf8(s);
        bool json = true;
        // With its default error handler, dump() throws type_error on invalid UTF-8, so the
        // exception serves as the library's verdict.
        try {
          (void)nlohmann::json(s).dump();
        } catch (const nlohmann::json::type_error&) {
          json = false;
        }
        // Stops at the first disagreement instead of reporting thousands of similar strings.
        ASSERT_EQ(ours, json) << ::testing::PrintToString(s);
      }
    }
  }
}

}  // namespace
}  // namespace gobble
