/*
 * Checks the content files for the end of a level: the shipped heads, minigames and themes must
 * read without problems, and damaged copies must be reported with file, field and reason. Most of
 * the work goes through a table of small edits, each applied to a freshly parsed file and passed
 * to that file's reader, which writes its findings into a ContentProblems collector. One test
 * sends a damaged file through the full content loading from a temporary folder. The last covers
 * the repair of a stored face index that is out of range.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/prefs_variable.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "scenes/end_part.h"
#include "scenes/head_part.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// Parses the file anew on each call, so a test can edit the result without affecting another case.
Json Shipped(const std::string& file) {
  std::ifstream in(testing::ShippedContent() / file);
  return Json::parse(in);
}

// Runs one reader on the JSON root, named "$" in the reported paths, and returns the text of each
// problem. The tuning the reader builds is dropped, since just the reports matter here.
template <class Read>
std::vector<std::string> Problems(const std::string& file, const Json& json, Read read) {
  ContentProblems problems;
  read(ContentReader(json, file, "$", problems));
  std::vector<std::string> out;
  for (const ContentProblem& p : problems.All()) out.push_back(p.Text());
  return out;
}

TEST(EndContent, TheShippedFilesHaveSixFacesFourThemesAndFourMinigameCards) {
  // The three readers share this collector, so the single Empty check covers all of them, and a
  // failure prints their problems together.
  ContentProblems problems;
  HeadsTuning heads = ReadHeadsTuning(ContentReader(Shipped("heads.json"), "heads.json", "$", problems));
  MinigamesTuning minigames = ReadMinigamesTuning(ContentReader(Shipped("minigames.json"), "minigames.json", "$", problems));
  ThemesTuning themes = ReadThemesTuning(ContentReader(Shipped("themes.json"), "themes.json", "$", problems));
  EXPECT_TRUE(problems.Empty()) << problems.Text();
  EXPECT_GE(heads.faces.size(), 6u);
  // Compares with the number of Paint values, so a new paint without a burst color fails here.
  EXPECT_EQ(heads.burstColors.size(), static_cast<size_t>(EnumCount<Paint>)) << "a burst for every paint";
  EXPECT_EQ(themes.themes.size(), 4u);
  // An ASSERT, because the loop below indexes four cards and would read past the end of a shorter
  // list.
  ASSERT_EQ(minigames.minigames.size(), 4u);
  // Every card can be chosen: the cannon at once, the later three from their unlock level on
  // (they play the cannon until their templates exist).
  const char* order[] = {"cannon", "catch", "mukbang", "stack"};
  for (size_t i = 0; i < 4; ++i) {
    const MinigameSpec& m = minigames.minigames[i];
    EXPECT_EQ(m.id, order[i]);
    EXPECT_NE(m.status, MinigameStatus::Upcoming) << m.id;
    EXPECT_FALSE(m.templateName.empty()) << m.id;
  }
  // The first card must be Available; the others may also be Rewarded, as the loop rules out just
  // Upcoming.
  EXPECT_EQ(minigames.minigames[0].status, MinigameStatus::Available);
}

// One way to damage a shipped file: breakIt edits the parsed JSON in place, and expected is the
// beginning of the problem text that must result.
struct Broken {
  const char* file;
  std::function<void(Json&)> breakIt;
  const char* expected;
};

TEST(EndContent, EveryFaultNamesItsFileAndField) {
  // Indices count from 0 in the shipped order. Renaming card 3 to "catch" therefore clashes with
  // card 1, while erasing card 3 leaves "stack" without a card. Entries ending right after the
  // field path, such as maxAmmo, leave the wording of the reason open.
  const Broken cases[] = {
      {"minigames.json", [](Json& j) { j["minigames"][1].erase("template"); }, "minigames.json: $.minigames[1].template: missing field"},
      {"minigames.json", [](Json& j) { j["minigames"][0]["status"] = "Upcoming"; },
       "minigames.json: $.minigames[0].status: the cannon ends every level without a choice: it can't be Upcoming"},
      {"minigames.json", [](Json& j) { j["minigames"][2]["status"] = "Soon"; },
       "minigames.json: $.minigames[2].status: unknown status \"Soon\" (expected Available, Rewarded or Upcoming)"},
      {"minigames.json", [](Json& j) { j["minigames"][3]["id"] = "catch"; },
       "minigames.json: $.minigames[3].id: minigame \"catch\" is listed twice"},
      {"minigames.json", [](Json& j) { j["minigames"].erase(3); }, "minigames.json: $.minigames: no card for minigame \"stack\""},
      {"minigames.json", [](Json& j) { j["cannon"]["maxAmmo"] = 0; }, "minigames.json: $.cannon.maxAmmo: "},
      {"minigames.json", [](Json& j) { j["cannon"]["fireRate"] = 3; }, "minigames.json: $.cannon.fireRate: unknown field"},
      {"heads.json", [](Json& j) { j["faces"]["list"][2]["skin"] = {1.2, 0.5, 0.5}; },
       "heads.json: $.faces.list[2].skin: expected [r, g, b] or [r, g, b, a] with each channel in 0..1"},
      {"heads.json", [](Json& j) { j["faces"]["list"][4]["name"] = "Sunny"; },
       "heads.json: $.faces.list[4].name: face \"Sunny\" is listed twice"},
      {"heads.json", [](Json& j) { j["splashes"]["bursts"].erase("Purple"); }, "heads.json: $.splashes.bursts.Purple: missing field"},
      {"heads.json", [](Json& j) { j["splashes"]["bursts"]["Teal"] = {0, 1, 1}; },
       "heads.json: $.splashes.bursts.Teal: unknown paint"},
      {"heads.json", [](Json& j) { j["coins"]["amountCurve"][1] = {10, 0.5}; },
       "heads.json: $.coins.amountCurve[1]: coins 0.500000 below 1: every award needs a coin to carry it"},
      {"heads.json", [](Json& j) { j["coins"]["amountCurve"][2] = {4, 8}; },
       "heads.json: $.coins.amountCurve[2]: amounts must increase from key to key"},
      {"heads.json", [](Json& j) { j["faces"]["list"] = Json::array({j["faces"]["list"][0]}); },
       "heads.json: $.faces.list: needs at least two faces"},
      {"themes.json", [](Json& j) { j["themes"] = Json::array(); }, "themes.json: $.themes: needs at least one theme"},
      {"themes.json", [](Json& j) { j["screen"]["displayAfterLevels"] = -2; }, "themes.json: $.screen.displayAfterLevels: "},
  };
  for (const Broken& c : cases) {
    // Adds the expected text to a failure message, which shows which table entry failed.
    SCOPED_TRACE(c.expected);
    Json j = Shipped(c.file);
    c.breakIt(j);
    std::vector<std::string> found;
    std::string file = c.file;
    // The file name selects the reader. A name matching none of the three leaves found empty, so
    // the entry fails instead of passing unnoticed.
    if (file == "heads.json") found = Problems(file, j, [](const ContentReader& r) { ReadHeadsTuning(r); });
    if (file == "minigames.json") found = Problems(file, j, [](const ContentReader& r) { ReadMinigamesTuning(r); });
    if (file == "themes.json") found = Problems(file, j, [](const ContentReader& r) { ReadThemesTuning(r); });
    // rfind with position 0 tests for a prefix. One matching problem is enough, because a single
    // edit may cause further reports.
    bool hit = std::any_of(found.begin(), found.end(), [&](const std::string& p) { return p.rfind(c.expected, 0) == 0; });
    EXPECT_TRUE(hit) << ::testing::PrintToString(found);
  }
}

TEST(EndContent, TheGameRefusesToLoadABrokenEndFile) {
  testing::TempDir dir;
  // Works on a full copy, subfolders included, so the shipped files stay untouched and the sky
  // edited below is the one difference from them.
  std::filesystem::copy(testing::ShippedContent(), dir.path() / "content", std::filesystem::copy_options::recursive);
  Json j = Shipped("themes.json");
  j["themes"][1]["sky"] = "blue";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadGameContent reads it.
  std::ofstream(dir.path() / "content/themes.json") << j.dump(2);
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir.path() / "content", kinds, problems);
  // Searches within the text instead of matching its start, since Text covers the problems of the
  // whole load.
  EXPECT_NE(problems.Text().find("themes.json: $.themes[1].sky: expected [r, g, b]"), std::string::npos) << problems.Text();
}

// A stored face index past the faces of this build (a release with fewer faces) wraps onto
// an existing face, with a warning; an index in range is left alone.
TEST(RepairFaceIndex, AnIndexPastTheFacesWrapsOntoAnExistingOne) {
  struct Case {
    int stored, faces, shown;
    bool warned;
  };
  // The fields are stored index, face count, expected index and whether a warning is due. With 6
  // faces, 14 wraps to 14 - 2 * 6 = 2 and -1 wraps to -1 + 6 = 5; a plain % would leave -1
  // negative in C++.
  for (const Case& c : {Case{3, 6, 3, false}, Case{0, 6, 0, false}, Case{14, 6, 2, true}, Case{-1, 6, 5, true}}) {
    MemoryPrefsStore prefs;
    prefs.SetInt("HeadIndex", c.stored);
    ObservableIntPrefsVariable index(&prefs, "HeadIndex");
    // Created before the repair so that it catches the warning, and new for each case so that an
    // earlier warning can't count for a later one.
    CaptureSink log;
    RepairFaceIndex(index, c.faces);
    EXPECT_EQ(index.Value(), c.shown) << c.stored;
    // The repaired index must also reach the store, not just the variable, or the next start would
    // read the old value again.
    EXPECT_EQ(prefs.GetInt("HeadIndex"), c.shown) << c.stored;
    bool warned = std::any_of(log.Entries().begin(), log.Entries().end(), [](const LogEntry& e) {
      return e.level == LogLevel::Warning && e.message.find("outside the 6 faces") != std::string::npos;
    });
    EXPECT_EQ(warned, c.warned) << c.stored;
  }
}

}  // namespace
}  // namespace gobble
