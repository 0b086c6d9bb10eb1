/*
 * Checks the path of the services settings from a JSON file to a running game, and the queue that
 * delivers service answers on a later frame. A settings file is picked by precedence, loaded into
 * a list of problems, and split into sections that the services read. The settings tests write
 * small files into a temporary folder and look for message fragments that name the file and the
 * JSON path. The queue tests step a World by hand, so delivery is measured in frame counts and not
 * in wall time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend/game.h"
#include "platform/engine/world.h"
#include "platform/sdk/local_remote_config.h"
#include "platform/sdk/review_service.h"
#include "platform/sdk/service_queue.h"
#include "platform/sdk/services_settings.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

// Creates the parent folders first, because an ofstream does not create them and would write
// nothing. The unnamed stream closes at the end of the statement, so the text is on disk before
// the next line reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Joins the problems into one text, so a test can search it for a fragment without knowing how
// many problems there are or in which order they came.
std::string Problems(const SettingsProblems& problems) {
  std::string s;
  for (auto& p : problems) s += p.Text() + "\n";
  return s;
}

// Each case matches a fragment, so an expected text may stop early, as "expected one of" does. The
// two cases with keys of 100000 characters expect the key cut to a short prefix and an ellipsis,
// and the size limit at the end of the loop fails if a message echoes it whole.
TEST(ServicesSettings, RefusesBadSettingsNamingFileAndPath) {
  struct Case {
    std::string json;
    const char* expected;
  } cases[] = {
      {R"({"remoteConfg": {}})", "services.json: $.remoteConfg: unknown key (no service has this section)"},
      {R"({"remoteConfig": {"fetchLatency": 3}})", "services.json: $.remoteConfig.fetchLatency: unknown key"},
      {R"({"remoteConfig": {"fetchLatencyFrames": "30"}})", "services.json: $.remoteConfig.fetchLatencyFrames: expected a whole number"},
      {R"({"remoteConfig": {"fetchLatencyFrames": 0}})", "services.json: $.remoteConfig.fetchLatencyFrames: value 0 outside 1..1000000"},
      {R"({"remoteConfig": {"fetchOutcome": "late"}})",
       "services.json: $.remoteConfig.fetchOutcome: expected one of \"success\", \"failure\", \"throttled\", \"pending\""},
      {R"({"remoteConfig": {"dependencyStatus": 3}})", "services.json: $.remoteConfig.dependencyStatus: expected one of"},
      {R"({"remoteConfig": {"values": "http://host:99999/x"}})", "services.json: $.remoteConfig.values: bad port"},
      {R"({"remoteConfig": 5})", "services.json: $.remoteConfig: expected an object"},
      {R"({"review": {"playerStars": 6}})", "services.json: $.review.playerStars: value 6 outside 1..5"},
      {R"({"review": {"stars": 4}})", "services.json: $.review.stars: unknown key"},
      {R"({"review": {")" + std::string(100000, 's') + R"(": 4}})", "services.json: $.review.ssssssssssssssssssssssssssssssssssssssss...: unknown key"},
      {R"({")" + std::string(100000, 'r') + R"(": {}})", "services.json: $.rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr...: unknown key"},
      {R"([1, 2])", "services.json: $: expected an object"},
      {R"({"remoteConfig": )", "services.json: $: not valid JSON"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Write(dir.path() / "services.json", c.json);
    SettingsProblems problems;
    ::testing::internal::CaptureStderr();
    // The returned settings are ignored, since only the problems matter here. Stderr is captured
    // around the call and dropped, so whatever the load prints stays out of the test output.
    LoadServicesSettings(dir.path() / "services.json", problems);
    ::testing::internal::GetCapturedStderr();
    std::string text = Problems(problems);
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.json.substr(0, 80) << "\n" << text.substr(0, 400);
    EXPECT_LT(text.size(), 400u) << "the message holds no whole copy of the input";
  }
}

TEST(ServicesSettings, ShippedFileIsValidAndEveryKeyIsRead) {
  SettingsProblems problems;
  ServicesSettings s = LoadServicesSettings(testing::ShippedContent() / "services.json", problems);
  EXPECT_TRUE(problems.empty()) << Problems(problems);
  SettingsProblems scratch;
  // The section lookup reports into its own list, which tells a problem with reading the section
  // apart from one with loading the file.
  RemoteConfigSettings r = ReadRemoteConfigSettings(s.Section("remoteConfig", scratch));
  EXPECT_TRUE(scratch.empty());
  EXPECT_EQ(r.fetchOutcome, FetchOutcome::Success);
  EXPECT_EQ(r.dependencyStatus, 0);
}

// The store's review service behaves as the file in the data folder says.
TEST(ServicesSettings, TheReviewServiceTakesItsSection) {
  TempDir dir;
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path() / "data";
  // The file has to exist before Boot, and it lies in the data folder while the content folder
  // still points at the shipped one. Values read back as 7 and 3 therefore show that the data
  // folder's file won.
  Write(o.dataDir / "services.json", R"({"review": {"latencyFrames": 7, "requestError": "PLAY_STORE_NOT_FOUND", "playerStars": 3}})");
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  const ReviewSettings& r = game.reviewService().settings();
  EXPECT_EQ(r.latencyFrames, 7);
  EXPECT_EQ(r.requestError, "PLAY_STORE_NOT_FOUND");
  EXPECT_EQ(r.launchError, "");
  EXPECT_EQ(r.playerStars, 3);
}

// Each step adds a stronger candidate and leaves the weaker ones in place, so the result shows
// preference and not mere absence. The flag's mine.json is never created, so the flag's path is
// returned even when no such file exists.
TEST(ServicesSettings, FlagBeatsDataFolderBeatsShippedFile) {
  TempDir dir;
  auto data = dir.path() / "data", content = dir.path() / "content";
  Write(content / "services.json", "{}");
  EXPECT_EQ(ChooseServicesFile(data, content, ""), content / "services.json");
  Write(data / "services.json", "{}");
  EXPECT_EQ(ChooseServicesFile(data, content, ""), data / "services.json");
  EXPECT_EQ(ChooseServicesFile(data, content, dir.path() / "mine.json"), dir.path() / "mine.json");
}

// CheckContent returns the number of problems and writes their text to the stream. The first call
// finds none, which makes each later count of 1 the work of the services file alone.
TEST(ServicesSettings, CheckContentReportsTheServicesFileInUse) {
  TempDir dir;
  GameOptions o;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path() / "data";
  std::ostringstream clean;
  EXPECT_EQ(CheckContent(o, clean), 0u) << clean.str();

  Write(o.dataDir / "services.json", R"({"remoteConfig": {"fetchOutcome": true}})");
  std::ostringstream out;
  EXPECT_EQ(CheckContent(o, out), 1u);
  EXPECT_NE(out.str().find((o.dataDir / "services.json").string() + ": $.remoteConfig.fetchOutcome: expected one of"), std::string::npos)
      << out.str();

  // The bad file from the step above is still in the data folder. A count of 1 that names
  // missing.json shows that a file given by option replaces the other candidates, with no fallback
  // when it does not exist.
  o.servicesFile = dir.path() / "missing.json";
  std::ostringstream missing;
  EXPECT_EQ(CheckContent(o, missing), 1u);
  EXPECT_NE(missing.str().find("missing.json: $: file not found"), std::string::npos) << missing.str();
}

TEST(ServiceQueue, CompletesOnTheMainThreadAtTheScriptedFrameNeverInsideTheCall) {
  World world;
  ServiceQueue queue(world);
  std::vector<std::pair<int, int64_t>> done;
  // The loop variable is captured by copy because the callbacks run after the loop has ended.
  // Delays of 0 and 1 both land on frame 1, in the order they were queued, and a delay of 3 lands
  // on frame 3.
  for (int frames : {0, 1, 3}) queue.After(frames, [&, frames] { done.push_back({frames, world.time().frameCount}); });
  EXPECT_TRUE(done.empty());
  world.Step(1.0f / 60, 5);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0], (std::pair<int, int64_t>{0, 1}));
  EXPECT_EQ(done[1], (std::pair<int, int64_t>{1, 1}));
  EXPECT_EQ(done[2], (std::pair<int, int64_t>{3, 3}));
}

TEST(ServiceQueue, DropsCompletionsOfAQueueThatIsGone) {
  World world;
  bool ran = false;
  {
    // The queue dies after one of the two frames its callback waits for, while the world lives on
    // and steps past the due frame. The callback must be dropped with the queue.
    ServiceQueue queue(world);
    queue.After(2, [&] { ran = true; });
    world.Step(1.0f / 60);
  }
  world.Step(1.0f / 60, 3);
  EXPECT_FALSE(ran);
}

TEST(ServiceQueue, DeterministicQueueWaitsForASlowWorkerAtTheDueFrame) {
  for (bool deterministic : {true, false}) {
    World world;
    ServiceQueue queue(world);
    queue.SetDeterministic(deterministic);
    std::atomic<bool> release{false};
    int64_t deliveredAt = -1;
    std::thread::id workerThread, deliveryThread;
    queue.OnWorker<int>(
        2,
        [&] {
          // Plain variables are enough for the thread ids, since they are compared only after
          // delivery, which follows the worker's return. The release flag is atomic because both
          // threads use it while the worker runs.
          workerThread = std::this_thread::get_id();
          if (deterministic) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          while (!deterministic && !release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return 7;
        },
        [&](int v) {
          EXPECT_EQ(v, 7);
          deliveryThread = std::this_thread::get_id();
          deliveredAt = world.time().frameCount;
        });
    // In the deterministic case four frames pass far quicker than the worker's 50 ms sleep, so
    // delivery at frame 2 means that Step waited for it. In the other case the worker cannot
    // finish before release is set, so nothing may arrive yet.
    world.Step(1.0f / 60, 4);
    if (deterministic) {
      EXPECT_EQ(deliveredAt, 2);  // whatever the wall clock did
    } else {
      EXPECT_EQ(deliveredAt, -1);  // a window keeps drawing while the answer is out
      // Lets the worker return, then steps until the answer arrives. The frame cap turns a lost
      // answer into a failed check instead of an endless loop.
      release = true;
      while (deliveredAt < 0 && world.time().frameCount < 100000) world.Step(1.0f / 60);
      EXPECT_GT(deliveredAt, 4);
    }
    EXPECT_EQ(deliveryThread, std::this_thread::get_id());
    EXPECT_NE(workerThread, std::this_thread::get_id());
  }
}

}  // namespace
}  // namespace gobble
