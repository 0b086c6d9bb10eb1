// The burger-stack minigame in the real game with a puzzle made for the test, played through
// pointer events: the opening, the swipe rules, the finish and the puzzle progression.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "ads/ads_doubles.h"
#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/selectable.h"
#include "scenes/end_part.h"
#include "support/signal_recorder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60;

// y0 #######
// y1 #....l#   lettuce top right
// y2 #.....#
// y3 #..#..#   a block right above the start
// y4 #..S..#
// y5 #######   finish top left (1, 1)
constexpr const char* kPuzzle = R"({"rows": ["#######", "#....l#", "#.....#", "#..#..#", "#.....#", "#######"],
  "start": [3, 4], "finish": [1, 1]})";

struct StackRun {
  testing::TempDir dir{"grid"};
  GameOptions options;
  std::unique_ptr<Game> game;
  testing::FakeRemoteSettings settings;
  bool booted = false;

  // With `puzzles` copies of the test puzzle, or the shipped puzzles when 0.
  StackRun(int storedLevel, int puzzles, uint64_t seed = 1) {
    testing::CopyShippedContent(dir.path() / "content");
    if (puzzles > 0) {
      std::filesystem::remove_all(dir.path() / "content/stack_levels");
      std::filesystem::create_directories(dir.path() / "content/stack_levels");
      for (int i = 1; i <= puzzles; ++i)
        std::ofstream(dir.path() / "content/stack_levels" / ("level_" + std::to_string(i) + ".json")) << kPuzzle;
    }
    options.headless = true;
    options.seed = seed;
    options.dataDir = dir.path() / "data";
    options.contentDir = dir.path() / "content";
    game = std::make_unique<Game>(options);
    std::ostringstream err;
    booted = game->Boot(err);
    EXPECT_TRUE(booted) << err.str();
    if (!booted) return;
    game->setup().assets.levelNumber->SetValue(14);
    game->prefs().SetInt("BurgerStackLevel", storedLevel);
    settings.endingMinigames = true;
  }
  World& world() { return game->world(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->Step(kDt);
  }
  // The autopilot runs the level to the panel; the burger stack's play button starts it.
  bool Start() {
    Autopilot autopilot;
    testing::SignalRecorder<MinigameSignal> rec(*game->setup().assets.bus);
    for (int i = 0; i < 60 * 240 && rec.Count<MinigameSignal>() == 0; ++i) {
      autopilot.BeforeFrame(world());
      game->Step(kDt);
    }
    world().input().QueuePointer(PointerEventKind::Up, {270, 400});  // the run's finger comes off
    for (int i = 0; i < 600; ++i) {
      game->Step(kDt);
      GameObject* b = world().Find(end_names::kPlayMinigameButton);
      GameObject* stopper = world().Find(end_names::kClickStopper);
      if (b && b->activeInHierarchy() && !(stopper && stopper->activeInHierarchy())) {
        b->GetComponent<Button>()->Press();
        Frames(30);
        return true;
      }
    }
    return false;
  }
  void Tap() {
    world().input().QueuePointer(PointerEventKind::Down, {270, 300});
    Frames(1);
    world().input().QueuePointer(PointerEventKind::Up, {270, 300});
    Frames(1);
  }
  // Finger down, one move of (dx, dy) pixels in one frame, finger up.
  void Swipe(float dx, float dy) {
    world().input().QueuePointer(PointerEventKind::Down, {270, 400});
    Frames(1);
    world().input().QueuePointer(PointerEventKind::Move, {270 + dx, 400 + dy});
    Frames(1);
    world().input().QueuePointer(PointerEventKind::Up, {270 + dx, 400 + dy});
    Frames(60);
  }
  Vec3 Burger() { return world().Find(end_names::kGridBurger)->transform().localPosition(); }
};

TEST(BurgerStack, TheHelicopterLandsOnTheFirstTapAndSwipesFollowTheRules) {
  StackRun run(0, 1);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<SoundSignal, VibrationSignal, MinigameSkippableSignal, FoodEatenSignal, LevelWinSignal> rec(bus);
  ASSERT_TRUE(run.Start());
  ASSERT_NE(run.world().Find(end_names::kHelicopter), nullptr);
  const Vec3 hanging = run.Burger();
  run.Frames(120);
  EXPECT_EQ(run.Burger().y, hanging.y) << "the helicopter waits for a tap";
  run.Swipe(40, 0);
  EXPECT_EQ(run.world().Find(end_names::kGridTutorial), nullptr) << "a swipe is a new press: it only starts the landing";

  // A swipe during the landing does not move the burger off its way down.
  run.Frames(10);
  run.Swipe(40, 0);
  run.Frames(90);
  const Vec3 landed = run.Burger();
  EXPECT_NEAR(landed.x, hanging.x, 1e-4f);
  EXPECT_LT(landed.y, 0.1f);
  EXPECT_NE(run.world().Find(end_names::kGridTutorial), nullptr);
  run.Frames(60);
  EXPECT_EQ(run.world().Find(end_names::kHelicopter), nullptr) << "it flew off";

  // 9 pixels are 0.45 of the 0.5 minimum drag: nothing.
  run.Swipe(9, 0);
  EXPECT_EQ(run.Burger().x, landed.x);
  // Straight up: the block in the next cell stops it.
  run.Swipe(0, 40);
  EXPECT_EQ(run.Burger().z, landed.z);
  // Mostly up but with enough to the right: blocked upwards, it slides right to the wall.
  run.Swipe(12, 30);
  EXPECT_NEAR(run.Burger().x, landed.x + 2, 1e-4f);
  EXPECT_NEAR(run.Burger().z, landed.z, 1e-4f);
  EXPECT_EQ(rec.Count<SoundSignal>() > 0, true);
  // Exactly the minimum drag counts: up the right column to the lettuce.
  rec.Clear();
  run.Swipe(0, 10);
  EXPECT_NEAR(run.Burger().z, landed.z + 3, 1e-4f);
  EXPECT_EQ(rec.Count<VibrationSignal>(), 1) << "the lettuce was collected";

  // Left along the top row onto the finish: the layers fly to the mouth, top bun first.
  GameObject* top = run.world().Find("Top Bun");
  GameObject* bottom = run.world().Find("Bottom Bun");
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  std::vector<int64_t> eaten;
  bool topFirst = false;
  auto onEaten = SignalListener<FoodEatenSignal>::From([&](FoodEatenSignal) {
    if (eaten.empty()) topFirst = !top->activeSelf() && bottom->activeSelf();
    eaten.push_back(run.world().time().frameCount);
  });
  bus.Subscribe(onEaten);
  rec.Clear();
  run.world().input().QueuePointer(PointerEventKind::Down, {270, 400});
  run.Frames(1);
  run.world().input().QueuePointer(PointerEventKind::Move, {230, 400});
  run.Frames(1);
  run.world().input().QueuePointer(PointerEventKind::Up, {230, 400});
  run.Frames(180);
  bus.Unsubscribe(onEaten);
  EXPECT_FALSE(rec.Last<MinigameSkippableSignal>().IsSkippable) << "no skipping once the finish is reached";
  ASSERT_EQ(eaten.size(), 3u) << "the lettuce and both buns";
  EXPECT_TRUE(topFirst);
  EXPECT_FALSE(bottom->activeSelf()) << "the bottom bun goes last";
  for (size_t i = 1; i < eaten.size(); ++i) EXPECT_NEAR(static_cast<double>(eaten[i] - eaten[i - 1]), 0.2 * 60, 1.5) << "a delay apart";
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 1);
  EXPECT_EQ(run.game->prefs().GetInt("BurgerStackLevel", 0), 1);
}

TEST(BurgerStack, TheStoredProgressPicksThePuzzleAndPastTheLastOneAnyPuzzleIsPlayed) {
  {
    StackRun run(2, 0);
    ASSERT_TRUE(run.booted);
    ASSERT_TRUE(run.Start());
    EXPECT_NE(run.world().Find("Stack Level 3"), nullptr) << "two won: the third";
  }
  std::set<std::string> built;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    StackRun run(16, 0, seed);
    ASSERT_TRUE(run.booted);
    ASSERT_TRUE(run.Start());
    for (int n = 1; n <= 16; ++n)
      if (run.world().Find("Stack Level " + std::to_string(n))) built.insert(std::to_string(n));
    EXPECT_EQ(run.game->prefs().GetInt("BurgerStackLevel", 0), 16);
  }
  EXPECT_GE(built.size(), 2u) << "a random puzzle each time once all sixteen are won";
  // A corrupt save with a negative count plays some puzzle too (there is no puzzle 0 or below).
  StackRun corrupt(-3, 0);
  ASSERT_TRUE(corrupt.booted);
  ASSERT_TRUE(corrupt.Start());
  int found = 0;
  for (int n = 1; n <= 16; ++n) found += corrupt.world().Find("Stack Level " + std::to_string(n)) != nullptr;
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace gobble
