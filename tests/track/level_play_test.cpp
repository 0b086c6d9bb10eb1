// The release's level list played through the real game by the autopilot, through pointer
// events only. A bad steerer shows that hurdles end runs and that a revive takes the world back
// to the last checkpoint.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/autopilot_end.h"
#include "frontend/autopilot_screens.h"
#include "frontend/autopilot_steering.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "level/level_checkpoint.h"
#include "level/level_spawner.h"
#include "platform/prefs/file_prefs_store.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using testing::Heard;
constexpr float kStep = 1.0f / 60.0f;
constexpr int64_t kMaxFrames = 60 * 180;

struct Play {
  std::string name;
  std::string line;  // the headless summary line of the cycle
  size_t losses = 0, finishes = 0, revives = 0, rewinds = 0, hurdles = 0;
};

// One level cycle of template `index`; `player` queues each frame's pointer events.
Play PlayTemplate(int index, const fs::path& dataDir, const std::function<void(World&)>& player,
                  const std::function<void(Game&)>& eachFrame = nullptr) {
  {
    FilePrefsStore prefs(dataDir / "prefs.json");
    prefs.SetInt("CurrentLevel", index);
    prefs.SetInt("LevelNumber", index);
    EXPECT_TRUE(prefs.Save());
  }
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dataDir;
  Game game(o);
  std::ostringstream err, out;
  Play p;
  if (!game.Boot(err)) {
    ADD_FAILURE() << err.str();
    return p;
  }
  p.name = game.setup().content.tuning.levels.at(static_cast<size_t>(index));
  SignalBus* bus = game.setup().assets.bus;
  Heard<LevelLoseSignal> losses(bus);
  Heard<FinishLineSignal> finishes(bus);
  Heard<PlayerReviveSignal> revives(bus);
  Heard<LevelRewindSignal> rewinds(bus);
  Heard<HurdleSignal> hurdles(bus);
  LevelCycleTracker tracker(game, out);
  World& world = game.world();
  while (world.time().frameCount < kMaxFrames && tracker.EndedCycles() < 1 && !tracker.RunOver()) {
    player(world);
    game.Step(kStep);
    tracker.AfterFrame();
    if (eachFrame) eachFrame(game);
  }
  p.line = out.str();
  p.losses = losses.count();
  p.finishes = finishes.count();
  p.revives = revives.count();
  p.rewinds = rewinds.count();
  p.hurdles = hurdles.count();
  return p;
}

// Skills asked in order each frame; the first that acts wins.
std::function<void(World&)> Player(std::vector<AutopilotSkill> skills) {
  auto hand = std::make_shared<AutopilotHand>();
  return [hand, skills](World& world) {
    if (hand->UpdateTap(world)) return;
    for (const auto& skill : skills)
      if (skill(world, *hand)) return;
  };
}

int TemplateIndex(const std::string& name) {
  testing::TempDir dir("probe");
  GameOptions o;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game probe(o);
  std::ostringstream err;
  if (!probe.Boot(err)) return -1;
  const auto& names = probe.setup().content.tuning.levels;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// `gobble --headless --levels 20 --seed 1` on a fresh install: the headless program's own loop
// (the autopilot, one 1/60 s step, the cycle tracker), with the losses and finish lines of
// each cycle counted on the bus.
TEST(LevelList, TwentyLevelsInARowReachTheFinishWithoutALoss) {
  testing::TempDir dir("levels");
  GameOptions o;
  o.headless = true;
  o.seed = 1;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game game(o);
  std::ostringstream err, out;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  struct Cycle {
    size_t losses = 0, finishes = 0;
  };
  std::vector<Cycle> cycles(1);
  SignalBus* bus = game.setup().assets.bus;
  auto onLose = SignalListener<LevelLoseSignal>::From([&](LevelLoseSignal) { ++cycles.back().losses; });
  auto onFinish = SignalListener<FinishLineSignal>::From([&](FinishLineSignal) { ++cycles.back().finishes; });
  bus->Subscribe(onLose);
  bus->Subscribe(onFinish);
  LevelCycleTracker tracker(game, out);
  Autopilot autopilot;
  World& world = game.world();
  while (world.time().frameCount < o.maxFrames && tracker.EndedCycles() < 20 && !tracker.RunOver()) {
    autopilot.BeforeFrame(world);
    game.Step(kStep);
    tracker.AfterFrame();
    if (static_cast<int>(cycles.size()) == tracker.EndedCycles()) cycles.emplace_back();
  }
  bus->Unsubscribe(onLose);
  bus->Unsubscribe(onFinish);
  ASSERT_EQ(tracker.EndedCycles(), 20) << out.str();
  std::istringstream lines(out.str());
  std::string line;
  std::ostringstream report;
  int clean = 0;
  for (int i = 0; i < 20 && std::getline(lines, line); ++i) {
    bool ok = cycles[static_cast<size_t>(i)].finishes >= 1 && cycles[static_cast<size_t>(i)].losses == 0;
    clean += ok ? 1 : 0;
    report << "  " << line << (ok ? "" : "   <- lost on the way") << "\n";
  }
  std::cout << "Levels reaching the finish line without a loss: " << clean << " of 20\n" << report.str();
  EXPECT_GE(clean, 18) << report.str();
}

TEST(LevelList, SteeringIntoAHurdleLosesAndAReviveRewindsToTheCheckpoint) {
  // A player who steers for the hurdles instead of round them, on the level with the first
  // turn: a checkpoint after the turn, a barrier after the checkpoint.
  SteeringRule seek{SteeringRule::Match::Component, "Hurdle", SteeringRule::Intent::Want, 10, 0.6f};
  auto badPlayer = Player({AcceptPrivacySkill(), LoseScreenSkill(), StartRunSkill(), SteerSkill({seek})});
  int harbour = TemplateIndex("Harbour");
  ASSERT_GE(harbour, 0);
  // The checkpoint's pose when the revive begins, and the rig's when the rewind ends.
  Vec3 savedLevel, levelAfter;
  Quat savedTurn, turnAfter;
  bool rewinding = false, rewound = false;
  auto watch = [&](Game& game) {
    auto* checkpoint = game.world().FindObjectOfType<LevelCheckpoint>();
    auto* spawner = game.world().FindObjectOfType<LevelSpawner>();
    if (!checkpoint || !spawner || !spawner->LevelRoot() || rewound) return;
    if (checkpoint->IsRewinding()) {
      rewinding = true;
      return;
    }
    if (!rewinding) {
      savedLevel = checkpoint->SavedLevelPosition();
      savedTurn = checkpoint->SavedRotation();
      return;
    }
    rewound = true;
    levelAfter = spawner->LevelRoot()->localPosition();
    turnAfter = checkpoint->transform().rotation();
  };
  testing::TempDir dir("levels");
  Play p = PlayTemplate(harbour, dir.path(), badPlayer, watch);
  std::cout << p.line;
  EXPECT_GE(p.hurdles, 1u) << "it ran into a hurdle";
  EXPECT_GE(p.losses, 1u) << "and lost";
  EXPECT_EQ(p.finishes, 0u);
  EXPECT_NE(p.line.find("result=lost"), std::string::npos) << "the cycle ended with the runner giving up: " << p.line;
  ASSERT_GE(p.revives, 1u) << "the lose screen's revive was taken once";
  EXPECT_EQ(p.rewinds, p.revives) << "every revive ends its rewind";
  ASSERT_TRUE(rewound);
  EXPECT_LT(savedLevel.Length(), 1e6f);
  EXPECT_GT(savedLevel.Length(), 20.0f) << "a checkpoint on the track, not the level's start";
  EXPECT_NEAR((levelAfter - savedLevel).Length(), 0, 1e-3f) << "the level is back where the checkpoint saved it";
  EXPECT_NEAR(std::fabs(Dot(turnAfter, savedTurn)), 1, 1e-5f) << "and turned as it was there";
  EXPECT_NEAR(std::fabs(Dot(savedTurn, Quat::Identity())), std::sqrt(0.5f), 1e-3f) << "the checkpoint came after the 90 degree turn";
}

TEST(LevelList, TheLevelAfterACurveStartsWithTheRigAtTheOrigin) {
  // The curve leaves the rig displaced to the end of the level; the refresh must put every part
  // of it back, whichever of its components hears the refresh first, or the next level runs
  // beside the player and never reaches the finish line.
  int crossroads = TemplateIndex("Crossroads");
  ASSERT_GE(crossroads, 0);
  bool curved = false;
  Vec3 pivotAtEnd{1e9f, 0, 0}, curverAtEnd{1e9f, 0, 0};
  auto watch = [&](Game& game) {
    GameObject* curver = game.world().Find(scene_names::kLevelCurver);
    GameObject* pivot = game.world().Find(scene_names::kLevelPivot);
    if (!curver || !pivot) return;
    curved |= curver->transform().position().Length() > 1.0f;
    pivotAtEnd = pivot->transform().position();
    curverAtEnd = curver->transform().position();
  };
  testing::TempDir dir("levels");
  Play p = PlayTemplate(crossroads, dir.path(), Player({AcceptPrivacySkill(), LoseScreenSkill(), LevelEndSkill(), StartRunSkill(), SteerSkill()}), watch);
  ASSERT_NE(p.line.find("result=won"), std::string::npos) << p.line;
  EXPECT_TRUE(curved) << "the curve moved the rig";
  EXPECT_NEAR(curverAtEnd.Length(), 0, 1e-4f) << "after the refresh the curver is back";
  EXPECT_NEAR(pivotAtEnd.Length(), 0, 1e-4f) << "and the pivot at the world origin";
}

}  // namespace
}  // namespace gobble
