// A start over the content the build checked reads what the start needs and each level when
// it is first asked for; any other content is checked whole, with the same problems.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "checked_content.h"
#include "frontend/game.h"
#include "platform/log/log.h"
#include "platform/prefs/file_prefs_store.h"
#include "scenes/content_files.h"
#include "scenes/content_sections.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/track_kinds.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

// Opened in binary mode, so the bytes come back as stored and two reads can be compared exactly. A
// file that can't be opened reads as an empty string, not as an error.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the next line reads the folder.
void WriteText(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The size checks are ASSERTs because the loops below index both lists by the length of the first.
// In a helper they leave only the helper: the calling test goes on with its next level.
void ExpectSameLevel(const LevelData& a, const LevelData& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.file, b.file);
  EXPECT_EQ(a.length, b.length) << a.name;
  EXPECT_EQ(a.width, b.width) << a.name;
  ASSERT_EQ(a.splineKnots.size(), b.splineKnots.size()) << a.name;
  for (size_t i = 0; i < a.splineKnots.size(); ++i) {
    EXPECT_EQ(a.splineKnots[i].x, b.splineKnots[i].x);
    EXPECT_EQ(a.splineKnots[i].z, b.splineKnots[i].z);
  }
  ASSERT_EQ(a.objects.size(), b.objects.size()) << a.name;
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const TrackObjectData &x = a.objects[i], &y = b.objects[i];
    // Kind and name are joined so that one failed comparison prints both.
    EXPECT_EQ(x.kind + "/" + x.name, y.kind + "/" + y.name) << a.name << " object " << i;
    // The first pair is spelled out so that the list's element type can be deduced; the two braced
    // pairs then convert to it.
    for (auto [p, q] : {std::pair{x.position, y.position}, {x.rotation, y.rotation}, {x.scale, y.scale}}) {
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(p.z, q.z);
    }
    EXPECT_EQ(x.params.dump(), y.params.dump()) << a.name << " object " << i;
  }
}

// Each test gets a fixture of its own, so the registry is filled anew and nothing registered in
// one test reaches another.
class CheckedContent : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTrackKinds(kinds); }
  TrackKindRegistry kinds;
};

TEST_F(CheckedContent, TheBuildCheckedTheShippedContent) {
  // Else every start would check everything again, and only the start-up time would tell.
  EXPECT_NE(kCheckedContentFingerprint, 0u);
  // The fingerprint is worked out again from the files as they are now, so content edited after
  // the build's check fails here.
  EXPECT_EQ(kCheckedContentFingerprint, ContentFingerprint(ReadContentFiles(testing::ShippedContent())));
}

TEST_F(CheckedContent, ReadsWhatAFullCheckReads) {
  ContentProblems fullProblems, checkedProblems;
  GameContent full = LoadGameContent(testing::ShippedContent(), kinds, fullProblems);
  const uint64_t fingerprint = ContentFingerprint(ReadContentFiles(testing::ShippedContent()));
  // Only this load is given a fingerprint, and it matches the folder, so this one puts off reading
  // the levels, sections and puzzles.
  GameContent checked = LoadGameContent(testing::ShippedContent(), kinds, checkedProblems, fingerprint);
  ASSERT_TRUE(fullProblems.Empty()) << fullProblems.Text();
  EXPECT_TRUE(checkedProblems.Empty()) << checkedProblems.Text();
  // These three checks have to come before the first call of Section, StackLevels or Level below,
  // since those calls are what read the files.
  EXPECT_TRUE(checked.levels.empty()) << "no level is read before it is asked for";
  EXPECT_TRUE(checked.sections.empty()) << "nor a subsystem file";
  EXPECT_TRUE(checked.stackLevels.empty()) << "nor a puzzle";

  EXPECT_EQ(checked.tuning.levels, full.tuning.levels);
  EXPECT_EQ(checked.tuning.levelNumberKey, full.tuning.levelNumberKey);
  EXPECT_EQ(checked.tuning.speed, full.tuning.speed);
  EXPECT_EQ(checked.tuning.playerWidth, full.tuning.playerWidth);
  // The sink is in place before the first late read, so the count of errors further down covers
  // all of them.
  CaptureSink log;
  // Without this, a full load that came back with few or no sections would let the loop below pass
  // having compared little.
  ASSERT_EQ(full.sections.size(), ContentSections().size());
  for (const auto& [file, json] : full.sections) {
    const Json* read = checked.Section(file);
    ASSERT_NE(read, nullptr) << file;
    EXPECT_EQ(read->dump(), json.dump()) << file;
    // The same address shows that the second call handed back the stored document instead of
    // parsing again.
    EXPECT_EQ(checked.Section(file), read) << file << ": read once";
  }
  EXPECT_EQ(checked.Section("nothing.json"), nullptr);
  const std::vector<StackLevelData>& puzzles = checked.StackLevels();
  ASSERT_EQ(puzzles.size(), full.StackLevels().size());
  // Keeps the comparison from passing on an empty or nearly empty list.
  ASSERT_GT(puzzles.size(), 10u);
  for (size_t i = 0; i < puzzles.size(); ++i) {
    EXPECT_EQ(puzzles[i].file, full.stackLevels[i].file);
    EXPECT_EQ(puzzles[i].puzzle.rows, full.stackLevels[i].puzzle.rows);
    EXPECT_EQ(puzzles[i].puzzle.start.x, full.stackLevels[i].puzzle.start.x);
    EXPECT_EQ(puzzles[i].puzzle.start.y, full.stackLevels[i].puzzle.start.y);
    EXPECT_EQ(puzzles[i].puzzle.finish.x, full.stackLevels[i].puzzle.finish.x);
    EXPECT_EQ(puzzles[i].puzzle.finish.y, full.stackLevels[i].puzzle.finish.y);
  }
  ASSERT_EQ(checked.LevelNames(), full.LevelNames());
  for (const std::string& name : full.LevelNames()) {
    const LevelData* level = checked.Level(name, kinds);
    ASSERT_NE(level, nullptr) << name;
    // The full load has each level in its map already. If a name were missing, at() would throw
    // and fail the test instead of adding an empty level.
    ExpectSameLevel(*level, full.levels.at(name));
    EXPECT_EQ(checked.Level(name, kinds), level) << "read once";
  }
  // Counted before the two lookups of an unknown level, so whatever those might log stays out of
  // it.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(checked.Level("Atlantis", kinds), nullptr);
  EXPECT_EQ(full.Level("Atlantis", kinds), nullptr);
}

struct Change {
  const char* name;
  // The cases pass lambdas with an auto& parameter; called through this type, d is the const path
  // of the temporary copy.
  std::function<void(const std::filesystem::path& dir)> apply;
  const char* expected;  // a problem of the full check, or "" for content that is still sound
};

// Whatever changed, the start checks the whole folder and finds what `--check-content` finds.
TEST_F(CheckedContent, ContentThatChangedIsCheckedWhole) {
  // Stands for the build's fingerprint in each case below: it fits the copy until the change is
  // applied.
  const uint64_t shipped = ContentFingerprint(ReadContentFiles(testing::ShippedContent()));
  const Change changes[] = {
      {"a field of a level",
       [](auto& d) {
         std::string t = ReadText(d / "levels/Picnic.json");
         // The 8 characters replaced are the word with its two quotes. If the text were not there,
         // find would give npos and replace would throw, so the case can't pass without having
         // changed anything.
         t.replace(t.find("\"length\""), 8, "\"lenght\"");
         WriteText(d / "levels/Picnic.json", t);
       },
       "levels/Picnic.json: $.length: missing field"},
      {"a new level file",
       [](auto& d) { WriteText(d / "levels/Extra.json", "[]"); },
       "levels/Extra.json: $: expected an object"},
      {"a puzzle",
       [](auto& d) { WriteText(d / "stack_levels/level_02.json", R"({"rows": ["#####", "#.z.#", "#####"], "start": [1, 1], "finish": [3, 1]})"); },
       "stack_levels/level_02.json: $.rows[1]: ingredient 'z' is not in minigames.json stack.ingredients"},
      {"a subsystem file gone",
       [](auto& d) { std::filesystem::remove(d / "camera.json"); },
       "camera.json: $: cannot open file"},
      {"the level list",
       [](auto& d) {
         std::string t = ReadText(d / "game.json");
         // Again 8 characters with the quotes, though the new name is longer. Only the first
         // mention changes, which is entry 0 of the templates in the expected message.
         t.replace(t.find("\"Meadow\""), 8, "\"Atlantis\"");
         WriteText(d / "game.json", t);
       },
       "game.json: $.levels.templates[0]: no level template \"Atlantis\""},
      {"one space more in a level", [](auto& d) { WriteText(d / "levels/Meadow.json", ReadText(d / "levels/Meadow.json") + " "); }, ""},
  };
  for (const Change& c : changes) {
    TempDir dir("checked-content");
    testing::CopyShippedContent(dir.path());
    // The fingerprint must not depend on where the folder lies. If it did, every case would be
    // checked whole because of the copying, and the change itself would prove nothing.
    EXPECT_EQ(ContentFingerprint(ReadContentFiles(dir.path())), shipped) << c.name << ": a copy is the same content";
    c.apply(dir.path());
    ContentProblems atStart, full;
    GameContent content = LoadGameContent(dir.path(), kinds, atStart, shipped);
    LoadGameContent(dir.path(), kinds, full);
    // Compares the complete text, so a problem that only one of the two loads finds fails even
    // when the expected one is there.
    EXPECT_EQ(atStart.Text(), full.Text()) << c.name;
    // Tests the first character: an empty string marks a change that alters the fingerprint but
    // leaves the content sound, such as the added space.
    if (*c.expected)
      EXPECT_NE(atStart.Text().find(c.expected), std::string::npos) << c.name << ":\n" << atStart.Text();
    else
      EXPECT_TRUE(atStart.Empty()) << c.name << ":\n" << atStart.Text();
    EXPECT_TRUE(content.unreadLevels.empty() && content.unreadSections.empty() && content.unreadStackLevels.empty())
        << c.name << ": every file was read and checked";
    EXPECT_EQ(content.levels.size(), content.LevelNames().size()) << c.name;
  }
}

// The program trusts the build's fingerprint; a broken file in a folder that once matched it
// still stops the start with the file and field, and the stored progress stays as it was.
TEST_F(CheckedContent, ABrokenFileStopsTheStartAndKeepsTheProgress) {
  TempDir dir("checked-start");
  testing::CopyShippedContent(dir.path() / "content");
  std::filesystem::create_directories(dir.path() / "data");
  {
    FilePrefsStore prefs(dir.path() / "data/prefs.json");
    prefs.SetInt("LevelNumber", 12);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string stored = ReadText(dir.path() / "data/prefs.json");
  // Taken before the level is broken, so the start finds a fingerprint that fits the sound folder.
  // It is shared by the whole program, so up to the reset below only EXPECTs are used: an ASSERT
  // would return early and leave it set for later tests.
  SetCheckedContentFingerprint(ContentFingerprint(ReadContentFiles(dir.path() / "content")));
  // The length and the spline are well formed, and only objects has the wrong type, so the problem
  // has to name that field.
  WriteText(dir.path() / "content/levels/Summit.json", "{\"length\": 90, \"spline\": {\"knots\": [[0,0,0],[0,0,90]]}, \"objects\": 3}");
  GameOptions o;
  o.contentDir = dir.path() / "content";
  o.dataDir = dir.path() / "data";
  std::ostringstream err;
  {
    // The game is gone before the prefs file is compared, so a write on its way out would be
    // noticed too.
    Game game(o);
    EXPECT_FALSE(game.Boot(err));
  }
  SetCheckedContentFingerprint(0);
  EXPECT_NE(err.str().find("levels/Summit.json: $.objects: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("not starting"), std::string::npos) << err.str();
  EXPECT_EQ(ReadText(dir.path() / "data/prefs.json"), stored);
}

// A file that can't be read when it is asked for (the fingerprint can't tell every change
// apart) reads as empty, with the problems in the log, never a crash.
TEST_F(CheckedContent, ALevelBrokenAfterAllIsLoggedWhenAskedFor) {
  GameContent content;
  // The unread texts are put in by hand, as a load with a matching fingerprint would leave them.
  // They cover JSON that breaks off, and valid JSON of the wrong type.
  content.unreadLevels["Crumbs"] = "{\"length\": ";
  content.unreadLevels["Flat"] = "[]";
  content.unreadSections["camera.json"] = "{";
  content.unreadStackLevels.push_back({"stack_levels/level_01.json", true, "{\"rows\": 1}"});
  CaptureSink log;
  // This pointer is used again after the next level is read, so a later read must not move or free
  // an earlier level.
  const LevelData* crumbs = content.Level("Crumbs", kinds);
  const LevelData* flat = content.Level("Flat", kinds);
  // A broken section gives null, unlike a broken level or puzzle, which gives an empty one.
  EXPECT_EQ(content.Section("camera.json"), nullptr);
  ASSERT_EQ(content.StackLevels().size(), 1u);
  EXPECT_TRUE(content.StackLevels()[0].puzzle.rows.empty());
  ASSERT_NE(crumbs, nullptr);
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(crumbs->objects.empty());
  EXPECT_EQ(flat->file, "levels/Flat.json");
  // rfind from position 0 can only match at the very start, so this tests for a prefix. The rest
  // of the message, such as the parser's own words, is left open.
  auto logged = [&](const std::string& start) {
    return std::any_of(log.Entries().begin(), log.Entries().end(),
                       [&](const LogEntry& e) { return e.level == LogLevel::Error && e.message.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(logged("levels/Crumbs.json: $: not valid JSON: "));
  EXPECT_TRUE(logged("levels/Flat.json: $: expected an object"));
  EXPECT_TRUE(logged("camera.json: $: not valid JSON: "));
  EXPECT_TRUE(logged("stack_levels/level_01.json: $.rows: "));
}

}  // namespace
}  // namespace gobble
