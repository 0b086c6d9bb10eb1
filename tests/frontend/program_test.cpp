#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "frontend/headless/headless_runner.h"
#include "platform/log/log.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

struct RunOutput {
  int code = -1;
  std::string out, err;
};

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

GameOptions Fresh(const TempDir& dir, const std::string& sub = "data") {
  GameOptions o;
  o.dataDir = dir.path() / sub;
  return o;
}

TEST(Program, PlaysFromTheSplashThroughThreeLevels) {
  TempDir dir;
  RunOutput r = Headless(Fresh(dir));
  ASSERT_EQ(r.code, 0) << r.err;
  std::regex line(R"(^level=1 template=Meadow result=won frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01]\n)"
                  R"(level=2 template=\w+ result=\w+ frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01]\n)"
                  R"(level=\d template=\w+ result=\w+ frames=\d+ stack=\d+ coins=\d+ hunger=[0-9.]+ face=\d+ extra=\w+ took=[01]\n)");
  EXPECT_TRUE(std::regex_search(r.out, line)) << r.out;
  std::regex hash(R"(\nhash=[0-9a-f]{16}\n$)");
  EXPECT_TRUE(std::regex_search(r.out, hash)) << r.out;
  // The accepted policy is stored.
  std::ifstream prefs(dir.path() / "data/prefs.json");
  std::stringstream ss;
  ss << prefs.rdbuf();
  EXPECT_NE(ss.str().find("\"Privacy\""), std::string::npos);
}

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

TEST(Program, AnEmptyReplayPlaysNothing) {
  TempDir dir;
  std::ofstream(dir.path() / "empty.rec") << "";
  GameOptions o = Fresh(dir);
  o.replayFile = dir.path() / "empty.rec";
  o.maxFrames = 600;
  RunOutput r = Headless(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("level="), std::string::npos) << "nobody accepted the policy: no level ran";
}

TEST(Program, BadContentStopsWithStatusTwoAndNamesTheFile) {
  TempDir dir;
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
  auto backup = dir.path() / "data/prefs.json.bak";
  // A good main file becomes the backup on the next save.
  std::filesystem::copy_file(main, backup, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(main, std::ios::trunc) << "garbage";
  CaptureSink log;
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

}  // namespace
}  // namespace gobble
