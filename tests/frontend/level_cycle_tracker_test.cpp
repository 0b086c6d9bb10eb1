// How the summary line names the end of a cycle, from what the bus heard before the next level
// was built.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "core/signals.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "level/level_spawner.h"
#include "platform/prefs/file_prefs_store.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct Case {
  const char* name;
  std::function<void(SignalBus&)> before;  // what happened before the refresh
  const char* result;
};

TEST(LevelCycleTracker, TheResultIsWhatTheLastOutcomeSignalSaid) {
  const Case cases[] = {
      {"won", [](SignalBus& b) { b.Fire(LevelWinSignal()); }, "result=won"},
      {"gave up", [](SignalBus& b) { b.Fire(PlayerDieSignal()); }, "result=lost"},
      {"restart button", [](SignalBus& b) { b.Fire(LevelRestartSignal()); }, "result=restarted"},
      {"home during the minigame",
       [](SignalBus& b) {
         b.Fire(LevelWinSignal());
         b.Fire(LevelImmediateNextSignal());
       },
       "result=home"},
      {"nothing said", [](SignalBus&) {}, "result=restarted"},
  };
  testing::TempDir dir("tracker");
  {
    FilePrefsStore prefs(dir.path() / "prefs.json");
    prefs.SetInt("Privacy", 1);  // straight to the game scene
    ASSERT_TRUE(prefs.Save());
  }
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game game(o);
  std::ostringstream err, out;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  LevelCycleTracker tracker(game, out);
  for (int i = 0; i < 600 && !game.world().FindObjectOfType<LevelSpawner>(); ++i) {
    game.Step(1.0f / 60);
    tracker.AfterFrame();
  }
  ASSERT_NE(game.world().FindObjectOfType<LevelSpawner>(), nullptr) << "the game scene is up";
  game.Step(1.0f / 60);
  tracker.AfterFrame();
  SignalBus& bus = *game.setup().assets.bus;
  int ended = tracker.EndedCycles();
  for (const Case& c : cases) {
    out.str("");
    c.before(bus);
    // Inside a frame, as the game refreshes: the old level (and its own refresh listeners)
    // goes at the frame's end, not in the middle of the dispatch.
    game.world().Post([&bus] { bus.Fire(LevelRefreshSignal()); });
    game.Step(1.0f / 60);
    tracker.AfterFrame();
    ++ended;
    EXPECT_EQ(tracker.EndedCycles(), ended) << c.name;
    EXPECT_NE(out.str().find(c.result), std::string::npos) << c.name << ": " << out.str();
  }
}

}  // namespace
}  // namespace gobble
