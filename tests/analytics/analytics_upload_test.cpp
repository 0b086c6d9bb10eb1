// The upload against a collector on the loopback address, run by the test: down for the first
// run, up for the second; every line arrives once, in order, after the restart in between.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/analytics_outbox.h"
#include "platform/sdk/services.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

// An HTTP server on its own thread. The handler and the test share the fields below the mutex and
// take it while the server runs. A batch answered with 503 is counted but not stored, so the ids
// and lines are those of acknowledged batches only.
struct Collector {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  bool down = true;
  int refused = 0;
  std::vector<int64_t> ids;
  std::map<std::string, std::vector<std::string>> lines;  // by service, in arrival order

  Collector() {
    server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex);
      if (down) {
        ++refused;
        res.status = 503;
        return;
      }
      auto batch = nlohmann::json::parse(req.body);
      for (const auto& l : batch["lines"]) {
        ids.push_back(l["id"].get<int64_t>());
        lines[l["service"].get<std::string>()].push_back(l["line"].dump());
      }
      res.status = 200;
    });
    // The system picks a free port before the thread starts, so the test can write the number into
    // its services file.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~Collector() {
    // Stopping makes the listening call return; without that the join would wait forever.
    server.stop();
    thread.join();
  }
};

// One level headless, then waits (bounded) for the outbox to empty when the collector is up.
void PlayOneLevel(const std::filesystem::path& data, const std::filesystem::path& services, bool waitForUpload) {
  GameOptions o;
  o.headless = true;
  o.dataDir = data;
  o.contentDir = testing::ShippedContent();
  o.servicesFile = services;
  std::ostringstream err, out;
  Game game(o);
  ASSERT_TRUE(game.Boot(err)) << err.str();
  LevelCycleTracker tracker(game, out);
  Autopilot autopilot;
  World& world = game.world();
  // The frame limit ends the loop if the level never finishes; 20000 frames are about 333 seconds
  // of game time.
  while (world.time().frameCount < 20000 && tracker.EndedCycles() < 1) {
    autopilot.BeforeFrame(world);
    game.Step(1.0f / 60);
    tracker.AfterFrame();
  }
  game.NotifyQuit();
  AnalyticsOutbox* box = game.services().outbox();
  ASSERT_NE(box, nullptr);
  // Waits at most 300 times 20 ms, about 6 seconds. Running out of time is no failure here; the
  // missing lines show when the test compares.
  if (waitForUpload)
    for (int i = 0; i < 300 && box->Pending() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Parses and dumps each line just as the collector does, so both sides have the same key order and
// spacing.
std::vector<std::string> JournalLines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  for (const auto& j : ReadJournal(file)) out.push_back(j.dump());
  return out;
}

TEST(AnalyticsUpload, EveryLineArrivesOnceInOrderAcrossACollectorOutageAndARestart) {
  TempDir dir;
  Collector collector;
  ASSERT_GT(collector.port, 0);
  std::filesystem::path services = dir.path() / "services.json";
  std::ofstream(services) << nlohmann::json{{"analytics",
                                             {{"mode", "upload"},
                                              {"collector", "http://127.0.0.1:" + std::to_string(collector.port) + "/collect"},
                                              {"uploadBatch", 7},
                                              {"retryMilliseconds", 10}}}}
                                 .dump();
  PlayOneLevel(dir.path() / "data", services, false);
  {
    std::lock_guard<std::mutex> lock(collector.mutex);
    // Shows that the first run did try to upload, not merely that nothing arrived.
    EXPECT_GT(collector.refused, 0);
    EXPECT_TRUE(collector.ids.empty());
    collector.down = false;
  }
  // The same data folder as before, so this run also finds the lines the first one couldn't
  // deliver.
  PlayOneLevel(dir.path() / "data", services, true);

  // Declared after the collector and so released before its destructor joins the server thread.
  std::lock_guard<std::mutex> lock(collector.mutex);
  // Strictly rising ids across both runs rule out repeats as well as swaps.
  for (size_t i = 1; i < collector.ids.size(); ++i) ASSERT_LT(collector.ids[i - 1], collector.ids[i]) << "out of order or twice";
  for (const char* service : {"attribution", "second_analytics", "app_analytics"}) {
    SCOPED_TRACE(service);
    // The file holds the lines of both runs, so those refused during the outage are expected here
    // too.
    auto want = JournalLines(dir.path() / "data/analytics" / (std::string(service) + ".jsonl"));
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(collector.lines[service], want);
  }
}

}  // namespace
}  // namespace gobble
