/*
 * Plays whole games headless and judges them by exit status and printed text. The usual path is
 * options from Fresh, passed to Headless, which returns a RunOutput to check; two tests step a
 * Game by hand instead, to look inside it between frames. The status is 0 for a finished run, 1
 * when progress could not be saved, and 2 when content, a replay or a recording stops it. Progress
 * lives in the data folder, so runs that must start alike each need their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

#include "core/prefs_variable.h"
#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "frontend/invariant_checker.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_file.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

struct RunOutput {
  int code = -1;
  std::string out, err;
};

// Works on its own copy of the options, so a caller can reuse its set for another run. The shipped
// content is filled in only when no folder was given, which lets a test pass a damaged copy.
RunOutput Headless(GameOptions o) {
  o.headless = true;
  if (o.contentDir.empty()) o.contentDir = testing::ShippedContent();
  std::ostringstream out, err;
  RunOutput r;
  r.code = RunHeadless(o, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Only names the folder and does not create it, so a test that plants files there must make it
// first. The same dir and sub given twice make the second run go on from what the first one
// stored.
GameOptions Fresh(const TempDir& dir, const std::string& sub = "data") {
  GameOptions o;
  o.dataDir = dir.path() / sub;
  return o;
}

TEST(Program, PlaysFromTheSplashThroughThreeLevels) {
  TempDir dir;
  RunOutput r = Headless(Fresh(dir));
  ASSERT_EQ(r.code, 0) << r.err;
  // Only the first level is pinned down: Meadow, won, with the cannon minigame. The later two may
  // end in other ways, so the third line leaves even its level number open.
  std::regex line(R"(^level=1 template=Meadow result=won frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01] minigame=cannon ads=\d+/\d+\n)"
                  R"(level=2 template=\w+ result=\w+ frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01] minigame=(cannon|-) ads=\d+/\d+\n)"
                  R"(level=\d template=\w+ result=\w+ frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01] minigame=(cannon|-) ads=\d+/\d+\n)");
  EXPECT_TRUE(std::regex_search(r.out, line)) << r.out;
  std::regex hash(R"(\nhash=[0-9a-f]{16}\n$)");
  EXPECT_TRUE(std::regex_search(r.out, hash)) << r.out;
  // The accepted policy is stored.
  std::ifstream prefs(dir.path() / "data/prefs.json");
  std::stringstream ss;
  ss << prefs.rdbuf();
  EXPECT_NE(ss.str().find("\"Privacy\""), std::string::npos);
}

// The three runs use separate data folders a, b and c; in a shared one the later runs would start
// from the progress of the first. The whole output is compared, so the level lines must match as
// well as the hash.
TEST(Program, SameSeedGivesTheSameOutputAndAReplayTheSameHash) {
  TempDir dir;
  GameOptions a = Fresh(dir, "a");
  a.recordFile = dir.path() / "run.rec";
  RunOutput first = Headless(a);
  RunOutput second = Headless(Fresh(dir, "b"));
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  GameOptions c = Fresh(dir, "c");
  c.replayFile = a.recordFile;
  RunOutput replay = Headless(c);
  ASSERT_EQ(replay.code, 0) << replay.err;
  EXPECT_EQ(replay.out, first.out);
}

TEST(Program, AnEmptyOrExhaustedReplayStopsWithStatusTwoInsteadOfIdling) {
  TempDir dir;
  GameOptions rec = Fresh(dir, "rec");
  rec.levels = 1;
  rec.recordFile = dir.path() / "one.rec";
  ASSERT_EQ(Headless(rec).code, 0);
  std::ofstream(dir.path() / "blank.rec") << "\n  \n\n";
  // One press at frame 3 and nothing after it: the replay has input, but runs out before a level
  // is finished.
  std::ofstream(dir.path() / "early.rec") << R"({"frame":3,"events":[{"kind":"down","x":1,"y":1,"id":-1}]})" << "\n";
  struct Case {
    const char* file;
    std::optional<int> levels;
    const char* says;
    int linesBefore;
  };
  // Without a level count the run wants three, hence "0 of 3". The last case records one level and
  // asks for three, so one level line is printed before the recording runs out.
  const Case cases[] = {
      {"blank.rec", std::nullopt, "holds no recorded frames", 0},
      {"early.rec", std::nullopt, "ended at frame 3 with 0 of 3 level(s) played", 0},
      {"one.rec", 3, "with 1 of 3 level(s) played", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameOptions o = Fresh(dir, std::string("play-") + c.file);
    o.replayFile = dir.path() / c.file;
    o.levels = c.levels;
    RunOutput r = Headless(o);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    size_t lines = 0;
    // Each level line holds "level=" once, so counting the matches counts the finished levels.
    for (size_t p = r.out.find("level="); p != std::string::npos; p = r.out.find("level=", p + 1)) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(c.linesBefore)) << r.out;
  }
}

// A recording the disk refuses is a lost recording: the run stops at once instead of ending 0.
TEST(Program, ARecordingThatCannotBeWrittenStopsTheRunWithStatusTwo) {
  TempDir dir;
  // The first path opens but refuses the data as a full disk would; the second cannot even be
  // opened, as its folder does not exist.
  for (const char* file : {"/dev/full", "/nonexistent/folder/run.rec"}) {
    SCOPED_TRACE(file);
    // The character is turned into its numeric code: 'd' is 100 and 'n' is 110, so the folders are
    // rec100 and rec110 and the two runs share nothing.
    GameOptions o = Fresh(dir, std::string("rec") + std::to_string(file[1]));
    o.levels = 1;
    o.recordFile = file;
    RunOutput r = Headless(o);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("gobble: cannot write record file ") + file + "\n");
  }
}

TEST(Program, WhenSavingIsImpossibleItSaysSoOnceKeepsPlayingAndExitsOne) {
  TempDir dir;
  // The target is relative to the link's own folder, so the link leads back to itself and can
  // never be resolved.
  std::filesystem::create_directory_symlink("loop", dir.path() / "loop");
  std::ofstream(dir.path() / "a-file") << "not a folder";
  std::filesystem::create_directories(dir.path() / "folder-main/prefs.json");
  const std::filesystem::path dataDirs[] = {
      "/dev/null",                    // a folder that can never be made
      dir.path() / "loop",            // a symlink to itself
      dir.path() / "a-file",          // a file where the folder should be
      dir.path() / "folder-main",     // the main file's name taken by a folder
  };
  for (const auto& data : dataDirs) {
    SCOPED_TRACE(data.string());
    GameOptions o;
    o.dataDir = data;
    // Made anew for each folder, so the count of errors below starts from zero every time.
    CaptureSink log;
    RunOutput r = Headless(o);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("level=3 "), std::string::npos) << "the game kept playing\n" << r.out;
    EXPECT_NE(r.err.find("gobble: progress was not saved: "), std::string::npos) << r.err;
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one line for one unchanging failure";
  }
}

// The player hears of it too, once: a toast the first time a save fails, none for every later one.
TEST(Program, TheFirstFailedSaveShowsOneToast) {
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = "/dev/null";
  CaptureSink log;
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  for (int i = 0; i < 300; ++i) {
    game.prefs().SetInt("Privacy", i % 2);  // something to save every frame
    game.Step(1.0f / 60.0f);
  }
  // A save may still be under way when the loop ends. Waiting for it and stepping once more gives
  // its result a frame to show up before the error and the toasts are read.
  game.WaitForSaves();
  game.Step(1.0f / 60.0f);
  ASSERT_FALSE(game.SaveError().empty());
  size_t shown = 0;
  // The comparison yields 0 or 1, so the sum is the number of toasts with this text.
  for (const ToastRecord& t : game.world().device().toasts()) shown += t.message.find("can't be saved") != std::string::npos;
  EXPECT_EQ(shown, 1u);
}

std::string PrefsText(const PrefsMap& entries) { return SerializePrefs(entries); }

// Each case plants a prefs.json, and a backup where one is given, then plays two levels. A stored
// LevelNumber of 4 is played as level 5, so the first line tells which file was used: level=5
// means the backup, level=1 a fresh start.
TEST(Program, StoredValuesThatCannotBeRightNeitherOverflowNorCostTheBackup) {
  TempDir dir;
  struct Case {
    const char* name;
    PrefsMap main;
    std::optional<PrefsMap> backup;
    const char* firstLine;  // prefix of the first level line
  };
  const PrefsMap played = {{"Privacy", 1}, {"CurrentLevel", 4}, {"LevelNumber", 4}, {"Coins", 40}};
  const Case cases[] = {
      {"level number of the wrong type, backup at level 5",
       {{"Privacy", 1}, {"CurrentLevel", 4}, {"LevelNumber", std::string("4")}}, played, "level=5 "},
      {"level number at the int limit", {{"Privacy", 1}, {"LevelNumber", INT_MAX}}, std::nullopt, "level=1 "},
      {"negative level number", {{"Privacy", 1}, {"LevelNumber", -4}}, std::nullopt, "level=1 "},
      {"NaN hunger", {{"Privacy", 1}, {"Hunger", std::numeric_limits<float>::quiet_NaN()}}, std::nullopt, "level=1 "},
      {"coins just below the int limit", {{"Privacy", 1}, {"Coins", INT_MAX - 3}}, std::nullopt, "level=1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameOptions o = Fresh(dir, c.name);
    // An output stream does not create missing folders, so without this the planted files would
    // silently not be written.
    std::filesystem::create_directories(o.dataDir);
    std::ofstream(o.dataDir / "prefs.json") << PrefsText(c.main);
    if (c.backup) std::ofstream(o.dataDir / "prefs.json.bak") << PrefsText(*c.backup);
    o.levels = 2;
    RunOutput r = Headless(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.firstLine, 0), 0u) << r.out;
    // A minus sign here or after "coins=" would betray a wrapped or negative number. Coins start
    // at INT_MAX - 3 in the last case, so a gain of 4 is already too much for an int.
    EXPECT_EQ(r.out.find("level=-"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("coins=-"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
  }
}

TEST(Program, BadContentStopsWithStatusTwoAndNamesTheFile) {
  TempDir dir;
  // The damage is done to a copy, which leaves the shipped content whole for the other tests.
  testing::CopyShippedContent(dir.path() / "content");
  std::ofstream(dir.path() / "content/levels/Meadow.json") << "{ not json";
  GameOptions o = Fresh(dir);
  o.contentDir = dir.path() / "content";
  RunOutput r = Headless(o);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("levels/Meadow.json: $: not valid JSON"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << "nothing half-loads";
}

TEST(Program, CorruptPreferencesNeverStopTheGameAndKeepTheBackup) {
  TempDir dir;
  ASSERT_EQ(Headless(Fresh(dir)).code, 0);
  auto main = dir.path() / "data/prefs.json";
  // The first run may have left a backup already, and copy_file fails on an existing target unless
  // told to overwrite it.
  auto backup = dir.path() / "data/prefs.json.bak";
  // A good main file becomes the backup on the next save.
  std::filesystem::copy_file(main, backup, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(main, std::ios::trunc) << "garbage";
  CaptureSink log;
  // Uses the same data folder as the first run on purpose, so it meets the garbage main file and
  // the good backup.
  RunOutput r = Headless(Fresh(dir));
  EXPECT_EQ(r.code, 0) << r.err;
  bool warned = false;
  for (auto& e : log.Entries()) warned |= e.level == LogLevel::Warning && e.message.find(main.string()) != std::string::npos;
  EXPECT_TRUE(warned) << "the log names the bad file";
  EXPECT_NE(r.out.find("result=won"), std::string::npos);
  std::ifstream b(backup);
  std::stringstream ss;
  ss << b.rdbuf();
  EXPECT_NE(ss.str().find("\"Privacy\""), std::string::npos) << "the corrupt main never overwrote the backup";
}

TEST(Program, TheLogIsKeptInTheDataFolder) {
  TempDir dir;
  GameOptions o = Fresh(dir);
  std::filesystem::create_directories(o.dataDir);
  // Unreadable preferences are a sure way to get a warning, which the log file must then hold.
  std::ofstream(o.dataDir / "prefs.json") << "garbage";
  o.levels = 1;
  ASSERT_EQ(Headless(o).code, 0);
  std::ifstream log(o.dataDir / "gobble.log");
  std::stringstream ss;
  ss << log.rdbuf();
  EXPECT_NE(ss.str().find("[warning] prefs: " + (o.dataDir / "prefs.json").string()), std::string::npos) << ss.str();
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

TEST(Program, BotsWithLowSkillAndMoodsReachEveryEndingAndKeepTheInvariants) {
  TempDir dir;
  GameOptions o = Fresh(dir);
  o.levels = 8;
  o.autopilotSkill = 0.5f;
  o.autopilotMood = "random";
  o.checkInvariants = true;
  // The run is repeatable for a given seed, and all four endings have to turn up within these
  // eight levels. A change in how the game or the bots play can call for another seed here.
  o.seed = 10;
  RunOutput first = Headless(o);
  ASSERT_EQ(first.code, 0) << first.err;
  for (const char* result : {"result=won", "result=lost", "result=restarted", "result=home"})
    EXPECT_NE(first.out.find(result), std::string::npos) << result << "\n" << first.out;
  // Deterministic under the seed: a shorter run prints the same first lines.
  GameOptions again = o;
  again.levels = 3;
  // With the first run's folder this one would go on from its saved progress instead of starting
  // at the same level.
  again.dataDir = dir.path() / "again";
  std::string lines = Headless(again).out;
  // The hash is cut off because a run of three levels need not share it with one of eight. If no
  // hash were printed, find would give npos and resize would throw.
  lines.resize(lines.find("hash="));
  EXPECT_EQ(first.out.rfind(lines, 0), 0u) << lines;
}

TEST(Program, ABrokenRuleStopsTheRunNamingTheFrameAndTheRule) {
  TempDir dir;
  GameOptions o = Fresh(dir);
  o.levels = 1;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  InvariantChecker checker(game);
  for (int i = 0; i < 120; ++i) {
    game.Step(1.0f / 60.0f);
    ASSERT_EQ(checker.AfterFrame(), "");
  }
  // A rise is allowed, even a jump to 5. The checker has to see the 5 in AfterFrame before the
  // value drops, or it could not report a fall from 5.
  game.setup().assets.levelNumber->SetValue(5);
  game.Step(1.0f / 60.0f);
  EXPECT_EQ(checker.AfterFrame(), "");
  game.setup().assets.levelNumber->SetValue(2);
  game.Step(1.0f / 60.0f);
  // 120 steps in the loop, one with the value at 5 and one at 2 make frame 122.
  EXPECT_EQ(checker.AfterFrame(), "frame 122: level number: went down from 5 to 2");
  game.world().Roots().front()->transform().SetPosition({std::nanf(""), 0, 0});
  // No step is needed in between: the checker looks at the world as it stands when called.
  EXPECT_NE(checker.AfterFrame().find("is not at a finite position"), std::string::npos);
}

}  // namespace
}  // namespace gobble
