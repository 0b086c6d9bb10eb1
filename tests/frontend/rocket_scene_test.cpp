// The rocket ride and the level's extras in the real game scene, played by the autopilot: a
// refresh or a loss in mid-flight leaves nothing floating, and every level template carries its
// Ender and, with spawners, exactly one extra.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "level/level_spawner.h"
#include "platform/engine/world.h"
#include "platform/prefs/file_prefs_store.h"
#include "rocket/ender.h"
#include "rocket/rocket_level.h"
#include "rocket/rocket_plate.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"
#include "track/finish_line.h"
#include "track/level_rewardeds.h"
#include "track/rewarded_power_up.h"
#include "track/rewarded_ramp.h"

namespace gobble {
namespace {

using Json = nlohmann::json;

// The shipped content with the first level offering the rocket and nothing else.
struct RocketGame {
  // Declared first so that it is destroyed last: the game is gone before its content and data
  // folders are.
  testing::TempDir dir{"rocket"};
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  // Set when RocketReadySignal fires and never cleared, so it tells that a ride has lifted off at
  // some time, not that one is in the air now.
  bool ready = false;
  std::function<void()> unsubscribe;

  // The level file and the preferences must be written before Boot, which starts the game from
  // them. The checks are EXPECT because ASSERT returns from the function and cannot be used in a
  // constructor; a failed Boot is therefore reported, but the constructor runs on.
  RocketGame() {
    const auto content = dir.path() / "content";
    testing::CopyShippedContent(content);
    Json level;
    {
      std::ifstream in(content / "levels/Meadow.json");
      level = Json::parse(in);
    }
    Json kept = Json::array();
    // Ramps are dropped and each power-up spawner is left with the rocket as its only choice, so
    // no other extra can be drawn in this level.
    for (Json& o : level["objects"]) {
      if (o["kind"] == "rewarded_ramp") continue;
      if (o["kind"] == "rewarded_power_up") o["params"]["powerUps"] = Json::array({"Rocket"});
      kept.push_back(o);
    }
    level["objects"] = kept;
    std::ofstream(content / "levels/Meadow.json") << level.dump(2);
    {
      FilePrefsStore prefs(dir.path() / "data/prefs.json");
      prefs.SetInt("Privacy", 1);
      EXPECT_TRUE(prefs.Save());
    }
    GameOptions o;
    o.headless = true;
    o.contentDir = content;
    o.dataDir = dir.path() / "data";
    game = std::make_unique<Game>(o);
    std::ostringstream err;
    EXPECT_TRUE(game->Boot(err)) << err.str();
    // The listener keeps this pointer, so the object must stay where it is. Its unique_ptr member
    // and its own destructor rule out both copying and moving.
    auto listener = SignalListener<RocketReadySignal>::From([this](RocketReadySignal) { ready = true; });
    bus().Subscribe(listener);
    unsubscribe = [this, listener] { bus().Unsubscribe(listener); };
  }
  // The body runs before the members are destroyed, so the bus is still there to unsubscribe from.
  ~RocketGame() {
    if (unsubscribe) unsubscribe();
  }
  SignalBus& bus() { return *game->setup().assets.bus; }
  World& world() { return game->world(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The autopilot acts before the step, so the same frame plays out what it decided.
      autopilot.BeforeFrame(world());
      game->Step(1.0f / 60);
    }
  }
  // Plays until the ride lifts off, for at most 3600 frames, which is one minute of game time.
  // False means it never did.
  bool FlyUp() {
    for (int i = 0; i < 60 * 60 && !ready; ++i) Frames(1);
    return ready;
  }
  Transform& PlayerRoot() { return world().Find(scene_names::kPlayer)->transform(); }
};

TEST(RocketScene, ARefreshOrAGiveUpInMidFlightPutsThePlayerBackOnTheGroundWithNothingLeftUpThere) {
  // Both endings are posted to the world, so the signals fire inside a frame, as in play, and not
  // between two steps.
  const std::function<void(RocketGame&)> ends[] = {
      [](RocketGame& g) { g.world().Post([&g] { g.bus().Fire(LevelRefreshSignal()); }); },
      [](RocketGame& g) {
        // The run is lost in the air; the player gives up on the lose screen.
        g.world().Post([&g] {
          g.bus().Fire(LevelLoseSignal());
          g.bus().Fire(PlayerDieSignal());
          g.bus().Fire(LevelRefreshSignal());
        });
      },
  };
  for (size_t c = 0; c < std::size(ends); ++c) {
    // Each ending gets a new game, since the ready flag and the level of the first would carry
    // over.
    RocketGame g;
    ASSERT_TRUE(g.FlyUp()) << "case " << c << ": the autopilot took the rocket and the ride lifted off";
    EXPECT_GT(g.PlayerRoot().position().y, 4.0f) << "up in the air";
    ASSERT_NE(g.world().FindObjectOfType<RocketLevel>(), nullptr);
    ends[c](g);
    // The first step runs the posted signals; the second gives the rebuilt level a frame of its
    // own before anything is checked.
    g.game->Step(1.0f / 60);
    g.game->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(g.PlayerRoot().position().y, 0.0f) << "case " << c;
    // The new level offers its own rocket: the only plate left is that one, on its track.
    Transform* level = g.world().FindObjectOfType<LevelSpawner>()->LevelRoot();
    ASSERT_NE(level, nullptr);
    auto* plate = g.world().FindObjectOfType<RocketPlate>();
    // Finding no plate is accepted; what must not happen is one that belongs to the player or lies
    // outside the new level.
    if (plate) {
      EXPECT_TRUE(plate->transform().IsChildOf(level)) << "case " << c << ": a plate outside the new level";
      EXPECT_FALSE(plate->transform().IsChildOf(&g.PlayerRoot())) << "case " << c << ": a plate left on the player";
    }
    EXPECT_EQ(g.world().FindObjectOfType<RocketLevel>(), nullptr) << "case " << c << ": the sky went with the level";
    GameObject* model = g.world().Find("Player Model");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->transform().IsChildOf(&g.PlayerRoot()));
    EXPECT_NEAR(model->transform().position().y, 0.9f, 1e-3f) << "the model stands on the ground";
  }
}

TEST(RocketScene, TheRideEndsAtTheFinisherAndTheRunGoesOnToTheFinishLine) {
  RocketGame g;
  bool landed = false, finished = false;
  // Both listeners join before the flight starts, so a landing or a finish cannot slip by unheard.
  auto onEnd = SignalListener<RocketEndSignal>::From([&](RocketEndSignal) { landed = true; });
  auto onFinish = SignalListener<FinishLineSignal>::From([&](FinishLineSignal) { finished = true; });
  g.bus().Subscribe(onEnd);
  g.bus().Subscribe(onFinish);
  ASSERT_TRUE(g.FlyUp());
  // A further minute of game time at most, counted from lift-off.
  for (int i = 0; i < 60 * 60 && !finished; ++i) g.Frames(1);
  EXPECT_TRUE(landed) << "the finisher landed the player";
  EXPECT_TRUE(finished) << "back on the ground before the finish line";
  EXPECT_FLOAT_EQ(g.PlayerRoot().position().y, 0.0f);
  // The listeners refer to locals that are destroyed before g and its bus, so they are taken off
  // here.
  g.bus().Unsubscribe(onEnd);
  g.bus().Unsubscribe(onFinish);
}

TEST(RocketScene, EveryLevelTemplateHasItsEnderPastTheFinishLineAndAtMostOneExtra) {
  RocketGame g;
  for (int i = 0; i < 600 && !g.world().FindObjectOfType<LevelSpawner>(); ++i) g.Frames(1);
  // Builds each template beside the level that is already running, and counts only within the new
  // copy. Meadow is the rewritten one here, with rockets and no ramps.
  for (const auto& [name, data] : g.game->setup().content.levels) {
    GameObject* level = g.world().Instantiate("Levels/" + name);
    std::vector<Ender*> enders;
    for (Transform* c : level->transform().children())
      if (c->gameObject().GetComponent<FinishLine>())
        for (Transform* e : c->children())
          if (auto* ender = e->gameObject().GetComponent<Ender>()) enders.push_back(ender);
    // Looks exactly two levels down: the Ender must be a direct child of the object that holds the
    // FinishLine.
    EXPECT_EQ(enders.size(), 1u) << name;
    int spawners = 0, spawned = 0;
    for (Transform* c : level->transform().children()) {
      // The comma keeps both counts under the one if: a spawner is counted, and counted again as
      // spawned when it has put something out. Three spawners of which one did so give 3 and 1.
      if (auto* p = c->gameObject().GetComponent<RewardedPowerUp>()) ++spawners, spawned += p->spawned() != nullptr;
      if (auto* r = c->gameObject().GetComponent<RewardedRamp>()) ++spawners, spawned += r->spawned() != nullptr;
    }
    EXPECT_EQ(spawned, spawners > 0 ? 1 : 0) << name;
    // The component must be there exactly when the level has spawners, so a template without any
    // may not carry it.
    EXPECT_EQ(level->GetComponent<LevelRewardeds>() != nullptr, spawners > 0) << name;
    g.world().Destroy(level);
    // A destroyed object goes at the end of a frame, so this step clears the copy away before the
    // next template is built.
    g.game->Step(1.0f / 60);
  }
}

}  // namespace
}  // namespace gobble
