#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "frontend/options.h"
#include "platform/log/log.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/services.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

std::filesystem::path Golden() { return std::filesystem::path(GOBBLE_SOURCE_DIR) / "tests/analytics/golden/level1.jsonl"; }

int Play(const std::filesystem::path& data, int levels, const std::string& analytics = "") {
  GameOptions o;
  o.headless = true;
  o.levels = levels;
  o.dataDir = data;
  o.contentDir = testing::ShippedContent();
  o.analytics = analytics;
  std::ostringstream out, err;
  return RunHeadless(o, out, err);
}

std::string Param(const nlohmann::json& line, const std::string& key) {
  for (const auto& kv : line["callbackParameters"])
    if (kv[0] == key) return kv[1];
  return "";
}

TEST(AnalyticsFiles, EveryLevelStartsAndFinishesOnceInTheAttributionFile) {
  TempDir dir;
  ASSERT_EQ(Play(dir.path(), 3), 0);
  std::vector<std::string> names;
  for (const auto& line : ReadJournal(dir.path() / "analytics/attribution.jsonl"))
    if (line["call"] == "trackEvent" && line["token"] != "ad_impression")
      names.push_back(Param(line, "adjust_event_name") + ":" + Param(line, "level") + ":" + Param(line, "level_status") + "/" +
                      Param(line, "fail_reason"));
  // The run stops in the fourth level: quitting finishes it.
  EXPECT_EQ(names, (std::vector<std::string>{"level_started:1:/", "level_finished:1:Success/none", "level_started:2:/",
                                             "level_finished:2:Success/none", "level_started:3:/", "level_finished:3:Success/none",
                                             "level_started:4:/", "level_finished:4:Fail/quit"}));
  auto app = ReadJournal(dir.path() / "analytics/app_analytics.jsonl");
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.front()["name"], "level_start");
}

TEST(AnalyticsFiles, OffWritesNothingAndTornLinesAreSkippedThenCut) {
  TempDir dir;
  ASSERT_EQ(Play(dir.path() / "off", 1, "off"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "off/analytics"));

  // A run killed in the middle of a line: the reader skips it, the next run cuts it off.
  std::filesystem::path file = dir.path() / "torn/analytics/second_analytics.jsonl";
  std::filesystem::create_directories(file.parent_path());
  { std::ofstream(file) << "{\"call\":\"reportEvent\",\"name\":\"GameData\"}\n{\"call\":\"repo"; }
  EXPECT_EQ(ReadJournal(file).size(), 1u);
  ASSERT_EQ(Play(dir.path() / "torn", 1), 0);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("\"repo{"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(ReadJournal(file).size(), lines);  // every line reads
}

// One level's events, without frames and play times, against the file in golden/: any change
// of an event shows here. GOBBLE_UPDATE_GOLDEN=1 rewrites the file after a deliberate change.
TEST(AnalyticsFiles, TheFirstLevelSendsTheEventsOfTheGoldenFile) {
  TempDir dir;
  ASSERT_EQ(Play(dir.path(), 1), 0);
  std::string got;
  for (const char* service : {"attribution", "second_analytics", "app_analytics"})
    for (auto line : ReadJournal(dir.path() / "analytics" / (std::string(service) + ".jsonl"))) {
      line.erase("frame");
      if (line.contains("callbackParameters"))
        for (auto& kv : line["callbackParameters"])
          if (kv[0] == "level_play_time") kv[1] = "*";
      got += std::string(service) + " " + line.dump() + "\n";
    }
  if (std::getenv("GOBBLE_UPDATE_GOLDEN")) std::ofstream(Golden()) << got;
  std::ifstream in(Golden());
  std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, want) << "the analytics of level 1 changed; if on purpose, rerun with GOBBLE_UPDATE_GOLDEN=1";
}

// A long run keeps only the newest lines in memory, and only lines already written and handed to
// the upload may go: the file holds every line, in order.
TEST(AnalyticsFiles, AJournalKeepsItsNewestLinesInMemoryAndEveryLineInItsFile) {
  TempDir dir;
  AnalyticsJournal journal(dir.path() / "a.jsonl");
  size_t handed = 0;
  journal.SetSink([&](const std::vector<std::string>& lines) { handed += lines.size(); });
  const int total = static_cast<int>(kHistoryLimit) * 3;
  for (int i = 0; i < total; ++i) {
    journal.Append({{"n", i}});
    if (i % 100 == 99) journal.Flush();
  }
  // Unflushed lines never leave memory, however many there are.
  for (int i = total; i < total + static_cast<int>(kHistoryLimit) * 2; ++i) journal.Append({{"n", i}});
  EXPECT_GE(journal.lines().size(), kHistoryLimit * 2);
  journal.Flush();
  EXPECT_LE(journal.lines().size(), kHistoryLimit);
  EXPECT_EQ(journal.lines().back(), R"({"n":)" + std::to_string(total + kHistoryLimit * 2 - 1) + "}");
  EXPECT_EQ(handed, total + kHistoryLimit * 2);
  std::vector<nlohmann::json> written = ReadJournal(dir.path() / "a.jsonl");
  ASSERT_EQ(written.size(), total + kHistoryLimit * 2);
  for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i]["n"], i);
  // A second flush with nothing new writes nothing twice.
  journal.Flush();
  EXPECT_EQ(ReadJournal(dir.path() / "a.jsonl").size(), written.size());
}

// A journal's file readied ahead of its first flush (at once, on a thread or by the journals'
// writer) is there before any line is written, cut back to its last whole line; the first flush
// then appends after it, and says once that it cut a line.
TEST(AnalyticsFiles, AFileReadiedAheadIsMadeAndCutBeforeTheFirstFlushAppends) {
  enum class Ready { AtFlush, Now, OnAThread, OnTheWriter, AtFlushOnTheWriter };
  for (Ready ready : {Ready::AtFlush, Ready::Now, Ready::OnAThread, Ready::OnTheWriter, Ready::AtFlushOnTheWriter})
    for (bool torn : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(ready)) + (torn ? " torn" : " new"));
      TempDir dir;
      const std::filesystem::path file = dir.path() / "analytics/a.jsonl";
      if (torn) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "{\"n\":0}\n{\"n\":";
      }
      JournalWriter writer;
      const bool onWriter = ready == Ready::OnTheWriter || ready == Ready::AtFlushOnTheWriter;
      CaptureSink log;
      AnalyticsJournal journal(file, onWriter ? &writer : nullptr);
      if (ready == Ready::Now) journal.Prepare();
      if (ready == Ready::OnAThread || ready == Ready::OnTheWriter) journal.PrepareInBackground();
      if (ready == Ready::OnTheWriter) writer.Wait();
      journal.Append({{"n", 1}});
      if (ready == Ready::Now || ready == Ready::OnTheWriter) {
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(std::filesystem::file_size(file), torn ? 8u : 0u) << "made, or cut to its whole line, and nothing written";
      }
      if (onWriter)
        journal.FlushInBackground();
      else
        journal.Flush();
      EXPECT_EQ(log.Count(LogLevel::Warning), torn ? 1u : 0u) << "the cut is told by the flush, on its thread";
      journal.Flush();
      std::ifstream in(file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, torn ? "{\"n\":0}\n{\"n\":1}\n" : "{\"n\":1}\n");
    }
}

// The journal keeps its file open between flushes: one removed meanwhile (a person clearing the
// folder) is made again with the later lines, as a fresh open would, and one truncated gets the
// later lines at its end.
TEST(AnalyticsFiles, AJournalFileRemovedOrEmptiedBetweenFlushesGetsTheLaterLines) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "a.jsonl";
  AnalyticsJournal journal(file);
  journal.Append({{"n", 0}});
  journal.Flush();
  ASSERT_EQ(ReadJournal(file).size(), 1u);
  std::filesystem::remove(file);
  journal.Append({{"n", 1}});
  journal.Append({{"n", 2}});
  journal.Flush();
  auto lines = ReadJournal(file);
  ASSERT_EQ(lines.size(), 2u) << "a new file with what came after";
  EXPECT_EQ(lines[0]["n"], 1);
  EXPECT_EQ(lines[1]["n"], 2);
  std::filesystem::resize_file(file, 0);
  journal.Append({{"n", 3}});
  journal.Flush();
  lines = ReadJournal(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["n"], 3);
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"n\":3}\n") << "appended at the end, no hole before it";
}

// The frames hand their lines to the writer; a focus loss and the quit are the points at which
// every line made so far, between frames too, is in its file, byte for byte as in memory.
TEST(AnalyticsFiles, FocusLossAndQuitAreThePointsTheFilesHaveEveryLine) {
  TempDir dir;
  auto booted = testing::BootGame(testing::ShippedHeadless(dir));
  Game& game = *booted;
  for (int i = 0; i < 200; ++i) game.Step(1.0f / 60.0f);
  AnalyticsJournal& journal = game.services().secondAnalyticsJournal();
  auto inFile = [&] {
    std::ifstream in(journal.file(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto inMemory = [&] {
    std::string text;
    for (const std::string& line : journal.lines()) text += line + "\n";
    return text;
  };
  journal.Append({{"between", "frames"}});
  game.NotifyFocus(false);
  EXPECT_EQ(inFile(), inMemory()) << "a focus loss writes what the frames and the time since made";
  game.NotifyFocus(true);
  journal.Append({{"before", "quit"}});
  game.NotifyQuit();
  EXPECT_EQ(inFile(), inMemory());
  EXPECT_NE(inFile().find(R"({"before":"quit"})"), std::string::npos);
}

}  // namespace
}  // namespace gobble
