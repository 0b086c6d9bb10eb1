/*
 * Checks how screens.json becomes a ScreensTuning, both by calling the reader directly and by
 * loading a whole content folder. Good input is compared field by field and must leave the problem
 * list empty; broken input goes through the full load, and the collected problems must name the
 * file and the path of the value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

ContentProblems LoadWithScreens(const std::string& screensJson) {
  testing::TempDir dir;
  testing::CopyShippedContent(dir.path());
  // Opening for output empties the copied file, so only the given text is left. The stream is a
  // temporary that closes at the end of this statement, so the text is written out before
  // LoadGameContent reads it.
  std::ofstream(dir.path() / "screens.json") << screensJson;
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir.path(), kinds, problems);
  return problems;
}

TEST(ScreensContent, ShippedFileReadsAsTheTuningItSays) {
  ContentProblems problems;
  auto json = ReadJsonFile(testing::ShippedContent() / "screens.json", "screens.json", problems);
  ASSERT_TRUE(json.has_value()) << problems.Text();
  ScreensTuning t = ReadScreensTuning(ContentReader(*json, "screens.json", "$", problems));
  EXPECT_TRUE(problems.Empty()) << problems.Text();
  // The expected values come from the raw JSON, so retuning the shipped file does not break this
  // test.
  EXPECT_FLOAT_EQ(t.hurtFlashAlpha, json->at("hurtFlashAlpha").get<float>());
  EXPECT_FLOAT_EQ(t.hurtFlashDuration, json->at("hurtFlashDuration").get<float>());
  EXPECT_FLOAT_EQ(t.losePopScale, json->at("losePopScale").get<float>());
  EXPECT_FLOAT_EQ(t.losePopDuration, json->at("losePopDuration").get<float>());
}

TEST(ScreensContent, ReadsTheValuesWritten) {
  // The four values all differ, so a field read from the wrong key would show.
  Json json = Json::parse(R"({"hurtFlashAlpha": 0.7, "hurtFlashDuration": 1.25, "losePopScale": 0.5, "losePopDuration": 0.9})");
  ContentProblems problems;
  ScreensTuning t = ReadScreensTuning(ContentReader(json, "screens.json", "$", problems));
  EXPECT_TRUE(problems.Empty()) << problems.Text();
  EXPECT_FLOAT_EQ(t.hurtFlashAlpha, 0.7f);
  EXPECT_FLOAT_EQ(t.hurtFlashDuration, 1.25f);
  EXPECT_FLOAT_EQ(t.losePopScale, 0.5f);
  EXPECT_FLOAT_EQ(t.losePopDuration, 0.9f);
}

TEST(ScreensContent, EveryBrokenValueIsReportedWithFileAndPath) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"hurtFlashAlpha": 2, "hurtFlashDuration": 0.3, "losePopScale": 0.8, "losePopDuration": 0.3})",
       "screens.json: $.hurtFlashAlpha: value 2 out of range [0, 1]"},
      {R"({"hurtFlashAlpha": 0.4, "losePopScale": 0.8, "losePopDuration": 0.3})", "screens.json: $.hurtFlashDuration: missing field"},
      {R"({"hurtFlashAlpha": 0.4, "hurtFlashDuration": "fast", "losePopScale": 0.8, "losePopDuration": 0.3})",
       "screens.json: $.hurtFlashDuration: expected a number"},
      {R"({"hurtFlashAlpha": 0.4, "hurtFlashDuration": 0.3, "losePopScale": 0.8, "losePopDuration": 0.3, "flashColour": 1})",
       "screens.json: $.flashColour: unknown field"},
      {R"({"hurtFlashAlpha": 0.4,)", "screens.json: $:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ContentProblems p = LoadWithScreens(c.json);
    // Only a substring is matched. For the truncated JSON that pins the file and the root path,
    // not the wording of the parse error.
    EXPECT_NE(p.Text().find(c.expected), std::string::npos) << p.Text();
  }
}

}  // namespace
}  // namespace gobble
