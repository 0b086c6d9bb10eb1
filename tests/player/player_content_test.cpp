/*
 * Copies the shipped content to a temporary folder, changes player.json as parsed JSON and loads
 * the result. One group of tests compares the reported problems with exact texts, and the last
 * reads the tuning back to show that edited values arrive.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/player_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using Json = nlohmann::json;

// Problems that player.json gives, after `edit` changed a copy of the shipped file.
std::vector<std::string> PlayerProblems(const std::function<void(Json&)>& edit) {
  testing::TempDir dir;
  testing::CopyShippedContent(dir.path());
  Json j;
  {
    // The inner scope closes the reader before the same file is opened for writing.
    std::ifstream in(dir.path() / "player.json");
    j = Json::parse(in);
  }
  edit(j);
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed before
  // the loader reads it.
  std::ofstream(dir.path() / "player.json") << j.dump(2);
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir.path(), kinds, problems);
  std::vector<std::string> out;
  // Problems from other content files are left out, so they can't upset a count made for
  // player.json.
  for (const auto& p : problems.All())
    if (p.file == "player.json") out.push_back(p.Text());
  return out;
}

// This is also the control for the broken cases: parsing and dumping the file adds no problem of
// its own.
TEST(PlayerContent, TheShippedFileIsClean) {
  EXPECT_TRUE(PlayerProblems([](Json&) {}).empty());
}

struct BrokenCase {
  const char* name;
  std::function<void(Json&)> edit;
  const char* problem;
};

class BrokenPlayerContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPlayerContent, NamesTheFileAndTheField) {
  auto problems = PlayerProblems(GetParam().edit);
  // One bad field must give exactly one problem, with no follow-up errors. The assertion also
  // guards the index below.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0], GetParam().problem);
}

// EmptyRange puts the maximum at -3.0, below the shipped minimum of -2.5. That minimum is part of
// the expected text, so changing it in the shipped file means changing this case too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPlayerContent,
    ::testing::Values(BrokenCase{"EmptyRange", [](Json& j) { j["swerve"]["maxRange"] = -3.0; },
                                 "player.json: $.swerve.maxRange: must be greater than minRange (-2.500000)"},
                      BrokenCase{"Typo", [](Json& j) { j["fall"]["fallSped"] = 1; },
                                 "player.json: $.fall.fallSped: unknown field"},
                      BrokenCase{"MissingDelay", [](Json& j) { j["idleStop"].erase("delay"); },
                                 "player.json: $.idleStop.delay: missing field"},
                      BrokenCase{"NotANumber", [](Json& j) { j["rocket"]["damping"] = "soft"; },
                                 "player.json: $.rocket.damping: expected a number, found string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerContent, TheTuningComesFromTheFileNotFromDefaults) {
  testing::TempDir dir;
  testing::CopyShippedContent(dir.path());
  Json j;
  {
    std::ifstream in(dir.path() / "player.json");
    j = Json::parse(in);
  }
  // The new numbers are exact in binary floating point, so plain equality works after the
  // conversion to float.
  j["swerve"]["minRange"] = -1.25;
  j["swerve"]["maxRange"] = 1.75;
  j["idleStop"]["delay"] = 2.5;
  j["poison"]["localPosition"] = {0.5, 3, -1};
  std::ofstream(dir.path() / "player.json") << j.dump(2);
  ContentProblems problems;
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  GameContent content = LoadGameContent(dir.path(), kinds, problems);
  // A separate collector makes the last check speak for reading this section alone.
  ContentProblems scratch;
  PlayerTuning t = ReadPlayerTuning(SectionReader(content, "player.json", scratch));
  EXPECT_EQ(t.minRange, -1.25f);
  EXPECT_EQ(t.maxRange, 1.75f);
  EXPECT_EQ(t.idleStopDelay, 2.5f);
  EXPECT_EQ(t.poisonLocalPosition, (Vec3{0.5f, 3, -1}));
  EXPECT_TRUE(scratch.Empty());
}

}  // namespace
}  // namespace gobble
