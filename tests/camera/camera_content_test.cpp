// The camera's and the themes' content files: every broken value is named by file and path.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using Json = nlohmann::json;

// A missing or malformed file makes parse throw, which fails the test before anything is changed.
Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}
// The temporary stream is flushed and closed at the end of the statement, so a load that follows
// reads the complete file.
void WriteJson(const std::filesystem::path& p, const Json& j) { std::ofstream(p) << j.dump(2); }

// Loads the whole content directory, not just the file a test has changed, and keeps only the
// problems. The track kinds are registered first because the loader is handed the registry.
ContentProblems Load(const std::filesystem::path& dir) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir, kinds, problems);
  return problems;
}

// One damaged value: the file to edit, the edit itself, and text that must appear somewhere in the
// combined report.
struct Break {
  const char* file;
  std::function<void(Json&)> change;
  const char* expected;
};

TEST(CameraContent, BrokenValuesAreReportedWithFileAndPath) {
  // The cases cover values out of range, a wrong type, unknown words, a misspelt field and missing
  // fields. Setting lookAt to the position leaves the camera no direction to look in, so the two
  // must differ. Where the expected text stops after the path, the wording of the message is left
  // open.
  const Break cases[] = {
      {"camera.json", [](Json& j) { j["rig"]["followFactor"] = 0; }, "camera.json: $.rig.followFactor: value 0 out of range"},
      {"camera.json", [](Json& j) { j["rig"]["lookAt"] = j["rig"]["position"]; }, "camera.json: $.rig.lookAt: must differ"},
      {"camera.json", [](Json& j) { j["rig"]["position"] = "high"; }, "camera.json: $.rig.position:"},
      {"camera.json", [](Json& j) { j["shake"].erase("duration"); }, "camera.json: $.shake.duration: missing field"},
      {"camera.json", [](Json& j) { j["drunk"]["ghostOpacity"] = 2; }, "camera.json: $.drunk.ghostOpacity: value 2 out of range"},
      {"camera.json", [](Json& j) { j["drunk"]["blurr"] = 0.1; }, "camera.json: $.drunk.blurr: unknown field"},
      {"camera.json", [](Json& j) { j.erase("rig"); }, "camera.json: $.rig: missing field"},
      {"themes.json", [](Json& j) { j["changeAfterLevels"] = 0; }, "themes.json: $.changeAfterLevels: value 0 out of range"},
      {"themes.json", [](Json& j) { j["themes"][1]["trackPattern"] = "waves"; },
       "themes.json: $.themes[1].trackPattern: expected none, stripes, checker or dots"},
      {"themes.json", [](Json& j) { j["themes"][0]["background"]["scenery"] = "ocean"; },
       "themes.json: $.themes[0].background.scenery: expected hills, candy, city or peaks"},
      {"themes.json", [](Json& j) { j["themes"][3].erase("props"); }, "themes.json: $.themes[3].props: missing field"},
      {"themes.json", [](Json& j) { j["themes"][2].erase("trackMarks"); }, "themes.json: $.themes[2].trackMarks: missing field"},
  };
  for (const Break& c : cases) {
    // Every case starts from an untouched copy of the shipped content, so the break it makes is
    // the only difference and the shipped files are never written to.
    testing::TempDir dir("camera-content");
    testing::CopyShippedContent(dir.path());
    Json j = ReadJson(dir.path() / c.file);
    c.change(j);
    WriteJson(dir.path() / c.file, j);
    ContentProblems p = Load(dir.path());
    // Searches the text for the expected part, so further problems from the same break do no harm.
    // On failure the full report is printed.
    EXPECT_NE(p.Text().find(c.expected), std::string::npos) << c.expected << "\n" << p.Text();
  }
}

}  // namespace
}  // namespace gobble
