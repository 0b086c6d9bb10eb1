/*
 * Checks what the loader reports for the shipped content and for damaged copies of it. A table
 * pairs each kind of damage with the text it must produce: every case copies the content to a
 * folder of its own, damages it, loads it whole and searches the collected problems. The other
 * tests compare a level parsed from a kept document with one parsed from a document given up, and
 * hold the content check against the loader. The last one follows a stored level index through the
 * check and then a real start, in that order because the start repairs it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "frontend/game.h"
#include "platform/prefs/file_prefs_store.h"
#include "scenes/game_content.h"
#include "scenes/game_setup.h"
#include "scenes/level_data.h"
#include "scenes/track_kinds.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;
using Json = nlohmann::json;

// A missing or malformed file makes parse throw, which fails the test, so a case can't go on with
// a document it never read.
Json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}
// Writes the whole document out again, so the layout of the file changes along with the edited
// field. It can only produce well-formed JSON.
void WriteJson(const std::filesystem::path& p, const Json& j) { std::ofstream(p) << j.dump(2); }
// For contents a Json value can't hold or would not write: text that breaks off, an empty file, a
// key given twice, 1e400.
void WriteText(const std::filesystem::path& p, const std::string& s) { std::ofstream(p) << s; }

// Passes no fingerprint, so everything is read and checked. The loaded content is dropped and only
// the problems are returned.
ContentProblems Load(const std::filesystem::path& dir) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  ContentProblems problems;
  LoadGameContent(dir, kinds, problems);
  return problems;
}

// The table below leans on this: as the untouched content has no problems, what a case reports
// comes from its damage.
TEST(Content, ShippedContentHasNoProblems) {
  ContentProblems p = Load(testing::ShippedContent());
  EXPECT_TRUE(p.Empty()) << p.Text();
}

// The expected text is searched for anywhere in the joined problems, so it may also be the middle
// of a message, and further problems caused by the same damage are allowed.
struct BrokenCase {
  const char* name;
  std::function<void(const std::filesystem::path& dir)> breakIt;
  const char* expected;  // "FILE: PATH: message" or a prefix of it
};

TEST(Content, EveryBrokenFileIsReportedWithFileAndPath) {
  const BrokenCase cases[] = {
      {"unknown kind",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         j["objects"][0]["kind"] = "trampoline";
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[0].kind: unknown kind \"trampoline\""},
      {"missing field",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Picnic.json");
         j.erase("length");
         WriteJson(d / "levels/Picnic.json", j);
       },
       "levels/Picnic.json: $.length: missing field"},
      {"mistyped field",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         j["movement"]["speed"] = "fast";
         WriteJson(d / "game.json", j);
       },
       "game.json: $.movement.speed: expected a number, found string"},
      {"out of range",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         // The right type this time, so the case gets past the type check and reaches the range
         // check.
         j["movement"]["speed"] = -3;
         WriteJson(d / "game.json", j);
       },
       "game.json: $.movement.speed: value -3 out of range"},
      {"template name without a file",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         j["levels"]["templates"][1] = "Atlantis";
         WriteJson(d / "game.json", j);
       },
       "game.json: $.levels.templates[1]: no level template \"Atlantis\""},
      {"repeat start outside 0..count-2",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         // One past the highest value allowed: with 5 templates it writes 4, where 0 to 3 are
         // accepted. The expected text stops before the number because that depends on the length
         // of the list.
         j["levels"]["minLevelToRepeatFrom"] = static_cast<int>(j["levels"]["templates"].size()) - 1;
         WriteJson(d / "game.json", j);
       },
       "game.json: $.levels.minLevelToRepeatFrom: value"},
      {"malformed JSON", [](auto& d) { WriteText(d / "levels/Orchard.json", "{\"length\": 12,"); },
       "levels/Orchard.json: $: not valid JSON"},
      {"a subsystem's file that is gone", [](auto& d) { std::filesystem::remove(d / "camera.json"); },
       "camera.json: $: cannot open file"},
      {"an empty file", [](auto& d) { WriteText(d / "levels/Orchard.json", ""); },
       "levels/Orchard.json: $: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {"a folder where a level file goes", [](auto& d) { std::filesystem::create_directory(d / "levels/Folder.json"); },
       "levels/Folder.json: $: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {"number past the double range",
       [](auto& d) { WriteText(d / "levels/Orchard.json", "{\"length\": 1e400}"); },
       "levels/Orchard.json: $: not valid JSON: number overflow"},
      {"nesting deep enough to overflow the stack",
       [](auto& d) {
         // The brackets all match, so it is the depth of 200000 and not the syntax that must be
         // refused. The limit itself is left out of the expected text.
         WriteText(d / "levels/Orchard.json",
                   "{\"objects\": [{\"kind\": \"food\", \"params\": " + std::string(200000, '[') + std::string(200000, ']') + "}]}");
       },
       "levels/Orchard.json: $: not valid JSON: nested deeper than"},
      {"coordinate past the float range",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // A float ends near 3.4e38, so 1e39 is a valid JSON number and fits a double, but would
         // not survive being stored as a float.
         j["objects"][0]["position"] = Json::array({1e39, 0, 15});
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[0].position: coordinate 1e+39 out of range"},
      {"route point past any level",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // This is 2 to the power of 31, which a float holds easily, so a tighter limit than the
         // float range has to catch it. The message prints it with six digits, as 2.14748e+09.
         j["spline"]["knots"][1] = Json::array({0, 0, 2147483648.0});
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.spline.knots[1]: coordinate 2.14748e+09 out of range"},
      {"a thousand copies of one object",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // Has to be a copy: the next line replaces the array that the object lives in.
         Json copy = j["objects"][0];
         j["objects"] = Json::array();
         for (int i = 0; i < 1000; ++i) j["objects"].push_back(copy);
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects: 1000 entries, at most 400"},
      {"four hundred food objects of a hundred items each",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // Copied, because a reference into the array could dangle once push_back makes it grow.
         Json food = j["objects"][0];
         food["params"]["count"] = 100;
         // The 300 new objects spawn 300 * 100 = 30000 items and Meadow's own add 19, which gives
         // 30019. With Meadow's 12 objects the list has 312 entries, under the limit of 400, so
         // only the limit on items is passed.
         for (int i = 0; i < 300; ++i) j["objects"].push_back(food);
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects: the food and trash objects spawn 30019 items, at most 1000"},
      {"empty kind",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // An empty kind has a message of its own, apart from the one for an unknown kind.
         j["objects"][0]["kind"] = "";
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[0].kind: empty kind"},
      {"finish line behind the start",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // Looked up by kind, not by index, so the case still works when Meadow's objects are put
         // in another order.
         for (auto& o : j["objects"])
           if (o["kind"] == "finish_line") o["position"] = Json::array({0, 0, -20});
         WriteJson(d / "levels/Meadow.json", j);
       },
       "is not ahead of the start"},
      {"finish line beside the road",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // Moves the line sideways only. At x = 30 it is reported 24.00 m past the edge, so the
         // edge counts as 6 m out.
         for (auto& o : j["objects"])
           if (o["kind"] == "finish_line") o["position"][0] = 30;
         WriteJson(d / "levels/Meadow.json", j);
       },
       "the finish line lies beside the road (24.00 m past its edge): the run could never reach it"},
      {"finish line beside a turning road",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Harbour.json");
         for (auto& o : j["objects"])
           if (o["kind"] == "finish_line") o["position"][0] = o["position"][0].get<float>() + 20;
         WriteJson(d / "levels/Harbour.json", j);
       },
       "levels/Harbour.json: $.objects[9].position: the finish line lies beside the road (14.00 m past its edge)"},
      {"two stoves with no gap between them",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // Each stove is 3 m wide, so they cover x from -3 to 0 and from 0 to 3 and meet in the
         // middle. Meadow has 12 objects, so they become objects[12] and objects[13].
         for (float x : {-1.5f, 1.5f})
           j["objects"].push_back({{"kind", "fire_stove"}, {"position", {x, 0, 60}}, {"params", {{"width", 3.0}, {"depth", 1.0}}}});
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[12]: with objects[13] it leaves no way past (widest gap 0.00 m"},
      {"a hurdle beside another after a turn, too close to pass",
       [](auto& d) {
         // Harbour's objects[4] stands 1.8 m left of the road's middle after the first turn.
         Json j = ReadJson(d / "levels/Harbour.json");
         // Added at the end, this becomes objects[18], and the message names it from the side of
         // the earlier hurdle. The turn of 90 degrees sets it across the road, which no longer
         // runs along z here.
         j["objects"].push_back({{"kind", "hurdle"}, {"position", {47.9, 0, 46.443}}, {"rotation", {0, 90, 0}},
                                 {"params", {{"type", "Spikes"}, {"width", 3.5}, {"depth", 0.8}}}});
         WriteJson(d / "levels/Harbour.json", j);
       },
       "levels/Harbour.json: $.objects[4]: with objects[18] it leaves no way past (widest gap 0.15 m"},
      {"number past the float range",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         // The same float limit as for coordinates, here on a plain number field.
         j["startup"]["loadingDuration"] = 1e39;
         WriteJson(d / "game.json", j);
       },
       "game.json: $.startup.loadingDuration: value 1e+39 out of range"},
      {"a key given twice",
       [](auto& d) { WriteText(d / "game.json", "{\"levels\": {}, \"levels\": {}}"); },
       "game.json: $: not valid JSON: duplicate key \"levels\""},
      {"unknown field (a typo)",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         // Nothing else is wrong: speed is still there with its value, so an unknown field must be
         // a problem by itself.
         j["movement"]["sped"] = 3;
         WriteJson(d / "game.json", j);
       },
       "game.json: $.movement.sped: unknown field"},
      {"a long unknown name in a value: the message quotes only its start",
       [](auto& d) {
         Json j = ReadJson(d / "audio.json");
         // The message has to cut the name short and end it with dots; the size check in the loop
         // below would also fail if it were quoted whole.
         j["music"]["parts"][0]["wave"] = std::string(100000, 'w');
         WriteJson(d / "audio.json", j);
       },
       "audio.json: $.music.parts[0].wave: unknown wave \"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...\""},
      {"unknown field with a very long name: the message holds only its start",
       [](auto& d) {
         Json j = ReadJson(d / "game.json");
         // Here the long text is a key, so it would end up in the path and not in the message.
         // That has to be shortened as well.
         j["movement"][std::string(100000, 'q')] = 3;
         WriteJson(d / "game.json", j);
       },
       "game.json: $.movement.qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...: unknown field"},
      {"bad kind parameter",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // The expected text ends before the index, so it holds wherever the finish line stands in
         // the list.
         for (auto& o : j["objects"])
           if (o["kind"] == "finish_line") o["params"]["width"] = 0;
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects["},
      // Meadow's objects[4] offers a power-up, objects[5] a ramp.
      {"power-up spawner without spawn points",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         j["objects"][4]["params"]["spawnPoints"] = Json::array();
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[4].params.spawnPoints: a power-up spawner needs at least one spawn point"},
      {"unknown rewarded template",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // The name is looked up in another file, so this can only be checked with rewarded.json
         // read as well.
         j["objects"][4]["params"]["powerUps"][0] = "Jetpack";
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[4].params.powerUps[0]: no rewarded template \"Jetpack\" in rewarded.json"},
      {"a ramp offered as a power-up",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // This name does exist in rewarded.json, so finding it is not enough: what it stands for
         // has to be checked too.
         j["objects"][4]["params"]["powerUps"][0] = "HighDeck";
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[4].params.powerUps[0]: \"HighDeck\" is a ramp, not a power-up"},
      {"a ramp's further object that is not in the level",
       [](auto& d) {
         Json j = ReadJson(d / "levels/Meadow.json");
         // The names in this list must belong to objects of the same level.
         j["objects"][5]["params"]["further"][0] = "Finish Line";
         WriteJson(d / "levels/Meadow.json", j);
       },
       "levels/Meadow.json: $.objects[5].params.further[0]: no object named \"Finish Line\" in the level"},
      {"rewarded template of an unknown kind",
       [](auto& d) {
         Json j = ReadJson(d / "rewarded.json");
         j["templates"]["Rocket"]["kind"] = "jetpack";
         WriteJson(d / "rewarded.json", j);
       },
       "rewarded.json: $.templates.Rocket.kind: unknown kind \"jetpack\""},
  };
  for (const BrokenCase& c : cases) {
    // A new folder for each case, so no case sees the damage of the one before.
    TempDir dir("content");
    testing::CopyShippedContent(dir.path());
    c.breakIt(dir.path());
    ContentProblems p = Load(dir.path());
    // The printed text is cut at 2000 characters, since some cases can produce a great many
    // problems.
    EXPECT_NE(p.Text().find(c.expected), std::string::npos) << c.name << "\n" << p.Text().substr(0, 2000);
    // Checked on every problem of every case, not only the expected one, so no message may carry a
    // large piece of a broken file.
    for (const ContentProblem& one : p.All()) EXPECT_LT(one.Text().size(), 400u) << c.name << ": quotes the file at length";
  }
}

// The loader hands each level's document over, and the params move into the level instead of
// being copied: the level and the problems are the same either way, broken objects included.
TEST(Content, ALevelReadFromADocumentGivenUpIsTheLevelReadFromACopy) {
  TrackKindRegistry kinds;
  RegisterTrackKinds(kinds);
  std::vector<Json> docs;
  // The order of a directory listing is not specified, so a level number in a failure message may
  // mean another file on another machine.
  for (auto& e : std::filesystem::directory_iterator(testing::ShippedContent() / "levels")) docs.push_back(ReadJson(e.path()));
  ASSERT_GT(docs.size(), 20u);
  // A copy, so the sound level stays in the list and is compared as well.
  Json broken = docs.front();
  // Not objects, a params that is no object, an unknown kind, all before good objects; a
  // finish line off the road's middle that only its own width reaches.
  broken["objects"].insert(broken["objects"].begin(), {7, Json{{"kind", "food"}, {"position", {0, 0, 5}}, {"params", 3}},
                                                       Json{{"kind", "trampoline"}, {"position", {0, 0, 6}}, {"params", {{"a", 1}}}},
                                                       Json{{"kind", "finish_line"}, {"position", {20, 0, 60}}, {"params", {{"width", 40}}}}});
  docs.push_back(broken);
  for (size_t i = 0; i < docs.size(); ++i) {
    ContentProblems copied, moved;
    const LevelData a = ParseLevel(docs[i], "L", "levels/L.json", kinds, copied);
    // Json(docs[i]) is a temporary, so this call gets a document it may take apart, while the call
    // above gets one it must leave alone. Both use the same name and file, or the problem texts
    // would differ for that reason alone.
    const LevelData b = ParseLevel(Json(docs[i]), "L", "levels/L.json", kinds, moved);
    // A check that read params from the document after they had moved into the level would show up
    // here as a different text.
    EXPECT_EQ(copied.Text(), moved.Text()) << "level " << i;
    ASSERT_EQ(a.objects.size(), b.objects.size()) << "level " << i;
    for (size_t j = 0; j < a.objects.size(); ++j) {
      EXPECT_EQ(a.objects[j].kind + a.objects[j].name, b.objects[j].kind + b.objects[j].name);
      EXPECT_EQ(a.objects[j].params.dump(), b.objects[j].params.dump()) << "level " << i << " object " << j;
    }
  }
  ContentProblems p;
  ParseLevel(Json(broken), "L", "levels/L.json", kinds, p);
  // Two empty texts would also be equal, so this makes sure the broken objects are reported: the
  // number 7, put in first, is objects[0].
  EXPECT_NE(p.Text().find("$.objects[0]: expected an object, found number"), std::string::npos) << p.Text();
}

TEST(Content, EveryProblemIsListedNotJustTheFirst) {
  TempDir dir("content");
  testing::CopyShippedContent(dir.path());
  Json g = ReadJson(dir.path() / "game.json");
  // Three faults in two files: a wrong type, a value out of range and a whole document of the
  // wrong type. Finding all three shows that neither a bad field nor a bad file ends the check.
  g["movement"]["speed"] = "x";
  g["startup"]["loadingDuration"] = -1;
  WriteJson(dir.path() / "game.json", g);
  WriteText(dir.path() / "levels/Harbour.json", "[]");
  ContentProblems p = Load(dir.path());
  // At least 3, not exactly, as one fault may lead to others.
  EXPECT_GE(p.Count(), 3u) << p.Text();

  GameOptions o;
  o.contentDir = dir.path();
  // This folder is never created, so there is no stored progress that could add a problem, and the
  // two counts can be equal.
  o.dataDir = dir.path() / "data";
  std::ostringstream out;
  EXPECT_EQ(CheckContent(o, out), p.Count());
  EXPECT_NE(out.str().find("levels/Harbour.json: $: expected an object"), std::string::npos) << out.str();
}

TEST(Content, StoredTemplateIndexPastTheListIsReportedAndRepairedWithoutLosingProgress) {
  TempDir dir("content");
  std::filesystem::create_directories(dir.path() / "data");
  {
    FilePrefsStore prefs(dir.path() / "data/prefs.json");
    prefs.SetInt("CurrentLevel", 99);
    prefs.SetInt("LevelNumber", 41);
    ASSERT_TRUE(prefs.Save());
  }
  GameOptions o;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path() / "data";
  std::ostringstream out;
  // Exactly one, since the shipped content adds none. It has to run before the game boots, because
  // the start mends the stored index.
  EXPECT_EQ(CheckContent(o, out), 1u);
  EXPECT_NE(out.str().find("CurrentLevel: stored template index 99 is at or past the template count"), std::string::npos) << out.str();

  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  int count = static_cast<int>(game.setup().content.tuning.levels.size());
  // The repaired index must lie from minLevelToRepeatFrom up to count - 1, the part of the list
  // that is repeated, so 99 may not simply fall back to a template before it.
  EXPECT_LT(game.prefs().GetInt("CurrentLevel"), count);
  EXPECT_GE(game.prefs().GetInt("CurrentLevel"), game.setup().content.tuning.minLevelToRepeatFrom);
  EXPECT_EQ(game.prefs().GetInt("LevelNumber"), 41) << "the level number is progress: kept";
}

}  // namespace
}  // namespace gobble
