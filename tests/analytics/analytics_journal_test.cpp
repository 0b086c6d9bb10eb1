// Journal lines written in place against the JSON library's dump of the same document, and the
// journals' writer thread: order across journals and bursts, and what the file holds at the
// flush point.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/json_line.h"
#include "platform/sdk/local_analytics.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;
using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> OddTexts() {
  std::vector<std::string> texts = {"",
                                    "plain words",
                                    R"({"LVL_1":"Start"})",
                                    "back\\slash \\\" mixed",
                                    "tab\tnew\nline\rfeed\fbell\bend",
                                    std::string("nul\0inside", 10),
                                    "\x7f delete is not escaped",
                                    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x94",
                                    "\xff lone byte",
                                    "cut \xc3",
                                    "cut three \xe2\x82",
                                    "overlong \xc0\xaf",
                                    "surrogate \xed\xa0\x80 half",
                                    "past the range \xf4\x90\x80\x80",
                                    "quote \" then bad \xfe then \\"};
  for (int c = 0; c < 0x20; ++c) texts.push_back(std::string("c") + static_cast<char>(c) + "c");
  return texts;
}

TEST(JsonLine, WritesEveryTextAndNumberAsTheLibraryDumpsThem) {
  for (const std::string& text : OddTexts()) {
    SCOPED_TRACE(Dump(Json(text)));
    std::string got;
    JsonLine(got).Field(text, text).Field("n", int64_t{-42}).End();
    EXPECT_EQ(got, Dump(Json{{text, text}, {"n", -42}}));
  }
  const int64_t ints[] = {0, 1, -1, 1403, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
  for (int64_t n : ints) {
    std::string got;
    JsonLine(got).Field("frame", n).End();
    EXPECT_EQ(got, Dump(Json{{"frame", n}}));
  }
  const double doubles[] = {0.0, -0.0, 1.0, 0.002, 1e-7, 123456789.125, 1e21, 21.64984f, std::numeric_limits<double>::quiet_NaN()};
  for (double d : doubles) {
    std::string got;
    JsonLine(got).Field("revenue", d).End();
    EXPECT_EQ(got, Dump(Json{{"revenue", d}}));
  }
}

struct Rig {
  AnalyticsJournal journal;
  int64_t frame = 1669;
  LocalAttribution attribution{journal, [this] { return frame; }};
  LocalSecondAnalytics second{journal, [this] { return frame; }};
};

// The services' lines against the document the services built before.
TEST(JsonLine, TheServicesLinesAreTheBytesOfTheirDocuments) {
  for (const std::string& odd : OddTexts()) {
    SCOPED_TRACE(Dump(Json(odd)));
    Rig rig;
    AttributionEvent event("gbl3vt");
    event.AddCallbackParameter("adjust_event_name", "level_finished");
    event.AddCallbackParameter(odd, odd);
    event.AddCallbackParameter("level_play_time", "21.64984");
    rig.attribution.TrackEvent(event);
    rig.attribution.TrackEvent(AttributionEvent(odd));
    rig.attribution.TrackAdRevenue({"applovin_max_sdk", 0.002, "USD", odd, "Banner_" + odd});
    rig.second.ReportEvent("GameData", R"({"LVL_1":{")" + odd + R"(":"Lose"}})");
    rig.second.ReportAdRevenue({1e-5, "USD", RevenueAdType::Rewarded, odd, "unit", std::nullopt});
    rig.second.ReportAdRevenue({0.25, "USD", RevenueAdType::Banner, "net", odd, odd});

    Json params = Json::array();
    for (const auto& [k, v] : event.callbackParameters) params.push_back({k, v});
    const std::vector<std::string> want = {
        Dump({{"frame", 1669}, {"call", "trackEvent"}, {"token", "gbl3vt"}, {"callbackParameters", params}}),
        Dump({{"frame", 1669}, {"call", "trackEvent"}, {"token", odd}, {"callbackParameters", Json::array()}}),
        Dump({{"frame", 1669},
              {"call", "trackAdRevenue"},
              {"source", "applovin_max_sdk"},
              {"revenue", 0.002},
              {"currency", "USD"},
              {"network", odd},
              {"unit", "Banner_" + odd}}),
        Dump({{"frame", 1669}, {"call", "reportEvent"}, {"name", "GameData"}, {"json", R"({"LVL_1":{")" + odd + R"(":"Lose"}})"}}),
        Dump({{"frame", 1669},
              {"call", "reportAdRevenue"},
              {"revenue", 1e-5},
              {"currency", "USD"},
              {"adType", "Rewarded"},
              {"adNetwork", odd},
              {"adUnitId", "unit"}}),
        Dump({{"frame", 1669},
              {"call", "reportAdRevenue"},
              {"revenue", 0.25},
              {"currency", "USD"},
              {"adType", "Banner"},
              {"adNetwork", "net"},
              {"adUnitId", odd},
              {"adPlacementName", odd}}),
    };
    EXPECT_EQ(rig.journal.lines(), want);
  }
}

// Three journals on one writer, lines made in bursts and handed over frame by frame: each file
// has its lines in the order they were made, once each, when the flush point returns; what a
// journal handed over is written even when it goes right after.
TEST(AnalyticsJournal, AWriterKeepsEachFilesOrderAndFlushIsThePointTheFileHasIt) {
  TempDir dir;
  JournalWriter writer;
  std::vector<std::unique_ptr<AnalyticsJournal>> journals;
  for (const char* name : {"a", "b", "c"}) {
    journals.push_back(std::make_unique<AnalyticsJournal>(dir.path() / "analytics" / (std::string(name) + ".jsonl"), &writer));
    journals.back()->PrepareInBackground();
  }
  // Each line is handed over on its own, so the writer gets several of one file at a time.
  std::vector<std::vector<std::pair<int, int>>> made(journals.size());
  int n = 0;
  for (int frame = 1; frame <= 300; ++frame) {
    for (size_t j = 0; j < journals.size(); ++j) {
      const int burst = (frame * 7 + static_cast<int>(j) * 3) % 5;  // none to four lines a frame
      for (int i = 0; i < burst; ++i, ++n) {
        journals[j]->AppendLine([&](JsonLine& line) { line.Field("frame", frame).Field("n", n).Field("text", "a \"quoted\" word"); });
        journals[j]->FlushInBackground();
        made[j].emplace_back(frame, n);
      }
    }
  }
  std::vector<std::string> want(journals.size());
  for (size_t j = 0; j < journals.size(); ++j)
    for (auto [frame, k] : made[j]) want[j] += Dump({{"frame", frame}, {"n", k}, {"text", "a \"quoted\" word"}}) + "\n";
  journals[0]->Flush();
  EXPECT_EQ(ReadFile(journals[0]->file()), want[0]);
  journals[1]->Flush();
  EXPECT_EQ(ReadFile(journals[1]->file()), want[1]);
  // Handed over, then the journal goes: the writer still writes it, before the journal is gone.
  journals[2]->AppendLine([](JsonLine& line) { line.Field("last", 1); });
  want[2] += "{\"last\":1}\n";
  journals[2]->FlushInBackground();
  const std::filesystem::path last = journals[2]->file();
  journals[2].reset();
  EXPECT_EQ(ReadFile(last), want[2]);
}

// On the writer, a file that can't be appended to is reported once, on the caller's thread, by
// the flush that learns of it; the lines stay in memory and later flushes write nothing.
TEST(AnalyticsJournal, AWriterThatCannotAppendIsReportedOnceAndTheLinesStay) {
  TempDir dir;
  const std::filesystem::path file = dir.path() / "analytics/a.jsonl";
  std::filesystem::create_directories(file);  // a folder where the file should be
  JournalWriter writer;
  AnalyticsJournal journal(file, &writer);
  CaptureSink log;
  journal.Append({{"n", 0}});
  journal.FlushInBackground();
  journal.Append({{"n", 1}});
  journal.Flush();
  journal.Append({{"n", 2}});
  journal.Flush();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_NE(log.Entries().back().message.find("can't append"), std::string::npos) << log.Entries().back().message;
  EXPECT_EQ(journal.lines(), (std::vector<std::string>{R"({"n":0})", R"({"n":1})", R"({"n":2})"}));
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
}  // namespace gobble
