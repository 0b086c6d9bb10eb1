// The remote switches, end to end: a run of the program with a remote values file, played by
// the autopilot.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "level/level_spawner.h"
#include "minigames/minigame_buttons.h"
#include "platform/prefs/file_prefs_store.h"
#include "player/input_observer.h"
#include "remote/custom_remote_settings.h"
#include "remote/firebasecall.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct GameRun {
  // `served` goes to DATA/remote_config.json (none when empty); the stored level number is
  // `levelNumber` (zero-based).
  GameRun(const std::string& served, int levelNumber) : dir("remote-game") {
    {
      FilePrefsStore prefs(dir.path() / "prefs.json");
      prefs.SetInt("Privacy", 1);
      prefs.SetInt("LevelNumber", levelNumber);
      prefs.SetInt("CurrentLevel", levelNumber);
      EXPECT_TRUE(prefs.Save());
    }
    if (!served.empty()) std::ofstream(dir.path() / "remote_config.json") << served;
    GameOptions o;
    o.headless = true;
    o.contentDir = testing::ShippedContent();
    o.dataDir = dir.path();
    game = std::make_unique<Game>(o);
    std::ostringstream err;
    EXPECT_TRUE(game->Boot(err)) << err.str();
    bus().Subscribe(SignalListener<LevelStartSignal>::From([this](LevelStartSignal) { ++starts; }));
    bus().Subscribe(SignalListener<MinigameSignal>::From([this](MinigameSignal) { ++panels; }));
    bus().Subscribe(SignalListener<MinigameCannonSignal>::From([this](MinigameCannonSignal) { ++cannons; }));
    bus().Subscribe(SignalListener<LevelRefreshSignal>::From([this](LevelRefreshSignal) { ++refreshes; }));
  }
  SignalBus& bus() { return *game->setup().assets.bus; }
  void Frame() {
    autopilot.BeforeFrame(game->world());
    game->Step(1.0f / 60);
  }
  template <class F>
  bool PlayUntil(F done, int limit = 60 * 60 * 3) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  GameObject* StartPanel() { return game->world().Find(scene_names::kStartPanel); }

  testing::TempDir dir;
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  int starts = 0, panels = 0, cannons = 0, refreshes = 0;
};

TEST(RemoteSwitches, TheIdleStopObserverFollowsStopOnNoInputAndTheStartPromptGoesWithTheRun) {
  for (bool on : {true, false}) {
    GameRun run(on ? "" : R"({"stop_on_no_input": false})", 0);
    ASSERT_TRUE(run.PlayUntil([&] { return run.game->world().FindObjectOfType<LevelSpawner>() != nullptr; }));
    ASSERT_TRUE(firebasecall::Instance && firebasecall::Instance->IsFirebaseFetchCompleted) << "fetched during the splash";
    EXPECT_EQ(CustomRemoteSettings::Instance->StopOnNoInput().Value, on);
    EXPECT_EQ(run.game->world().FindObjectOfType<InputObserver>() != nullptr, on);
    ASSERT_NE(run.StartPanel(), nullptr) << "the prompt waits for the first tap";
    ASSERT_TRUE(run.PlayUntil([&] { return run.starts > 0; }));
    // A second into the run the prompt is gone.
    for (int i = 0; i < 60; ++i) run.Frame();
    EXPECT_EQ(run.StartPanel(), nullptr) << (on ? "switch on" : "switch off");
  }
}

TEST(RemoteSwitches, TheMinigamePanelIsOfferedOnlyWhileEndingMinigamesIsOn) {
  for (bool on : {true, false}) {
    // Level number 5: the panel's first level is 3, and catch-the-food unlocks on 6.
    GameRun run(on ? "" : R"({"ending_minigames": false})", 5);
    ASSERT_TRUE(run.PlayUntil([&] { return run.cannons > 0; }));
    EXPECT_EQ(run.panels, on ? 1 : 0);
    ASSERT_TRUE(run.PlayUntil([&] { return run.refreshes > 0; }));
    run.Frame();
    // Rebuilt for level 6 while the panel was hidden: catch-the-food is the newly unlocked card.
    auto* populator = run.game->world().FindObjectOfType<MinigameButtonPopulator>();
    ASSERT_NE(populator, nullptr);
    EXPECT_EQ(populator->Index(), 1);
    EXPECT_NE(populator->Card(), nullptr);
  }
}

}  // namespace
}  // namespace gobble
