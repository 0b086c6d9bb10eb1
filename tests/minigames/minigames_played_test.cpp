// The real game at the level where a minigame unlocks: the panel presents it, its play button
// starts it and the autopilot plays it to the end through pointer events.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ads/ads_doubles.h"
#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/render_system.h"
#include "stack/pickup.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/end_part.h"
#include "scenes/screens_part.h"
#include "screens/remote_settings_access.h"
#include "support/signal_recorder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct UnlockRun {
  testing::TempDir dir;
  GameOptions options;
  std::unique_ptr<Game> game;
  testing::FakeRemoteSettings settings;
  Autopilot autopilot;
  bool booted = false;

  explicit UnlockRun(int levelNumber, int storedStackLevel = 0) {
    options.headless = true;
    options.dataDir = dir.path() / "data";
    options.contentDir = testing::ShippedContent();
    game = std::make_unique<Game>(options);
    std::ostringstream err;
    booted = game->Boot(err);
    EXPECT_TRUE(booted) << err.str();
    if (!booted) return;
    game->setup().assets.levelNumber->SetValue(levelNumber);
    game->prefs().SetInt("BurgerStackLevel", storedStackLevel);
    settings.endingMinigames = true;
  }
  World& world() { return game->world(); }
  void Play(const std::function<bool()>& until, int maxFrames = 60 * 240) {
    for (int i = 0; i < maxFrames && !until(); ++i) {
      autopilot.BeforeFrame(world());
      game->Step(1.0f / 60);
    }
  }
  // Steps without the autopilot until the newly unlocked minigame's play button can be pressed.
  Button* PlayButton() {
    for (int i = 0; i < 600; ++i) {
      game->Step(1.0f / 60);
      GameObject* b = world().Find(end_names::kPlayMinigameButton);
      GameObject* stopper = world().Find(end_names::kClickStopper);
      if (b && b->activeInHierarchy() && !(stopper && stopper->activeInHierarchy())) return b->GetComponent<Button>();
    }
    return nullptr;
  }
};

TEST(MinigamesPlayed, MukbangFeedsEveryDishAndTheLastOneWinsTheLevel) {
  UnlockRun run(10);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, MinigameMukbangSignal, MinigameCannonSignal, FoodEatenSignal, CoinRewardSignal, LevelWinSignal,
                          LevelRefreshSignal>
      rec(bus);
  run.Play([&] { return rec.Count<MinigameSignal>() > 0; });
  ASSERT_EQ(rec.Count<MinigameSignal>(), 1);
  Button* play = run.PlayButton();
  ASSERT_NE(play, nullptr) << "mukbang is presented as newly unlocked";
  play->Press();
  ASSERT_EQ(rec.Count<MinigameMukbangSignal>(), 1);
  EXPECT_EQ(rec.Count<MinigameCannonSignal>(), 0);
  int dishes = 0;
  for (int i = 0; i < 120 && dishes == 0; ++i) {
    run.game->Step(1.0f / 60);
    for (int s = 1; s <= 8; ++s)
      if (GameObject* spoon = run.world().Find(std::string(end_names::kSpoon) + " " + std::to_string(s)))
        dishes += spoon->transform().childCount() > 2;
  }
  EXPECT_GE(dishes, 6);
  EXPECT_LE(dishes, 8);

  float meal = 0;
  int bad = 0;
  auto onEaten = SignalListener<FoodEatenSignal>::From([&](FoodEatenSignal s) {
    meal += s.Value;
    bad += s.Value < 0;
  });
  bus.Subscribe(onEaten);
  int coinsBefore = rec.Count<CoinRewardSignal>();
  run.Play([&] { return rec.Count<LevelWinSignal>() > 0; }, 60 * 60);
  bus.Unsubscribe(onEaten);
  ASSERT_EQ(rec.Count<LevelWinSignal>(), 1) << "the last dish ended the level";
  EXPECT_EQ(rec.Count<FoodEatenSignal>(), dishes) << "every dish on the table was fed";
  EXPECT_EQ(bad, 1) << "one bad dish, which lowers the meter";
  EXPECT_EQ(rec.Count<CoinRewardSignal>() - coinsBefore, dishes - 1) << "coins for every dish but the bad one";
  run.Play([&] { return rec.Count<LevelRefreshSignal>() > 0; });
  EXPECT_EQ(rec.Count<LevelRefreshSignal>(), 1);
  EXPECT_EQ(run.game->setup().assets.levelNumber->Value(), 11);
  EXPECT_EQ(run.world().Find(end_names::kMukbangTable), nullptr);
}

// A spoon let go away from the mouth goes back with its dish; the done button, once shown,
// ends the level with dishes left, counting only those fed.
TEST(MinigamesPlayed, MukbangSpoonsSpringBackAndTheDoneButtonEndsTheMealEarly) {
  UnlockRun run(10);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, FoodEatenSignal, LevelWinSignal, MinigameSkippableSignal> rec(bus);
  run.Play([&] { return rec.Count<MinigameSignal>() > 0; });
  Button* play = run.PlayButton();
  ASSERT_NE(play, nullptr);
  play->Press();
  World& world = run.world();
  GameObject* spoon = nullptr;
  Camera* cam = nullptr;
  for (int i = 0; i < 120; ++i) {
    run.game->Step(1.0f / 60);
    cam = world.render().MainCamera();
    for (int s = 1; s <= 8 && !spoon; ++s) {
      GameObject* o = world.Find(std::string(end_names::kSpoon) + " " + std::to_string(s));
      if (o && o->GetComponentInChildren<Pickup>() && o->transform().localScale().x > 0.99f) spoon = o;
    }
    if (spoon) break;
  }
  ASSERT_NE(spoon, nullptr);
  for (int i = 0; i < 60; ++i) run.game->Step(1.0f / 60);  // the panel is gone
  Vec3 rest = spoon->transform().position();
  Vec3 p = cam->WorldToScreenPoint(rest);
  world.input().QueuePointer(PointerEventKind::Up, {p.x, p.y});  // the run's finger
  run.game->Step(1.0f / 60);
  world.input().QueuePointer(PointerEventKind::Down, {p.x, p.y});
  run.game->Step(1.0f / 60);
  world.input().QueuePointer(PointerEventKind::Move, {p.x + 120, p.y + 200});
  for (int i = 0; i < 30; ++i) run.game->Step(1.0f / 60);
  EXPECT_GT(Distance(spoon->transform().position(), rest), 0.3f) << "the held spoon follows the finger";
  world.input().QueuePointer(PointerEventKind::Up, {p.x + 120, p.y + 200});
  for (int i = 0; i < 60; ++i) run.game->Step(1.0f / 60);
  EXPECT_LT(Distance(spoon->transform().position(), rest), 0.02f) << "it sprang back";
  EXPECT_NE(spoon->GetComponentInChildren<Pickup>(), nullptr) << "with its dish";
  EXPECT_EQ(rec.Count<FoodEatenSignal>(), 0);

  run.Play([&] { return rec.Count<FoodEatenSignal>() >= 3; }, 60 * 60);
  ASSERT_EQ(rec.Count<FoodEatenSignal>(), 3);
  Button* done = nullptr;
  if (GameObject* b = world.Find(end_names::kMukbangDoneButton)) done = b->GetComponent<Button>();
  ASSERT_NE(done, nullptr) << "shown after three dishes";
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 0);
  done->Press();
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 1);
  EXPECT_FALSE(rec.Last<MinigameSkippableSignal>().IsSkippable);
  EXPECT_EQ(world.Find(end_names::kMukbangDoneButton), nullptr) << "the button goes with the meal";
  EXPECT_EQ(rec.Count<FoodEatenSignal>(), 3) << "only the fed dishes count";
}

// The puzzle of the stored progress is built, the autopilot reads the grid on screen and swipes
// along a route it finds; every layer flies to the mouth, each one a coin and a meal.
TEST(MinigamesPlayed, BurgerStackIsSolvedFromTheScreenAndThePuzzleProgressGrows) {
  UnlockRun run(14, 2);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, MinigameStackSignal, FoodEatenSignal, CoinRewardSignal, VibrationSignal, LevelWinSignal,
                          MinigameSkippableSignal, LevelRefreshSignal>
      rec(bus);
  run.Play([&] { return rec.Count<MinigameSignal>() > 0; });
  Button* play = run.PlayButton();
  ASSERT_NE(play, nullptr) << "the burger stack is presented as newly unlocked";
  play->Press();
  ASSERT_EQ(rec.Count<MinigameStackSignal>(), 1);
  World& world = run.world();
  EXPECT_NE(world.Find("Stack Level 3"), nullptr) << "two puzzles won: the third is built";
  EXPECT_EQ(world.Find("Dummy Cannon"), nullptr);
  EXPECT_EQ(world.Find("Dining Table"), nullptr);
  int ingredients = 0;
  if (GameObject* grid = world.Find(end_names::kGrid))
    for (Transform* c : grid->transform().children()) ingredients += c->gameObject().name.rfind(end_names::kGridIngredient, 0) == 0;
  EXPECT_GT(ingredients, 0);

  int coinsBefore = rec.Count<CoinRewardSignal>();
  int buzzBefore = rec.Count<VibrationSignal>();
  int eatenBefore = rec.Count<FoodEatenSignal>();
  run.Play([&] { return rec.Count<LevelWinSignal>() > 0; }, 60 * 90);
  ASSERT_EQ(rec.Count<LevelWinSignal>(), 1) << "the burger reached the finish and was eaten";
  EXPECT_EQ(rec.Count<VibrationSignal>() - buzzBefore, ingredients) << "every ingredient was collected on the way";
  // The ingredients, the top bun and the bottom bun: each one a coin and a positive meal.
  EXPECT_EQ(rec.Count<CoinRewardSignal>() - coinsBefore, ingredients + 2);
  EXPECT_EQ(rec.Count<FoodEatenSignal>() - eatenBefore, ingredients + 2);
  EXPECT_GT(rec.Last<FoodEatenSignal>().Value, 0);
  EXPECT_EQ(run.game->prefs().GetInt("BurgerStackLevel", 0), 3);
  run.Play([&] { return rec.Count<LevelRefreshSignal>() > 0; });
  EXPECT_EQ(rec.Count<LevelRefreshSignal>(), 1);
  EXPECT_EQ(world.Find(end_names::kGrid), nullptr);
  EXPECT_EQ(run.game->setup().assets.levelNumber->Value(), 15);
}

// While the catch is on, the home button skips to the next level; the pipe goes with the refresh.
TEST(MinigamesPlayed, TheHomeButtonSkipsTheCatchToTheNextLevel) {
  UnlockRun run(6);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, PipeLoadedSignal, LevelImmediateNextSignal, LevelWinSignal, LevelRefreshSignal> rec(bus);
  run.Play([&] { return rec.Count<MinigameSignal>() > 0; });
  Button* play = run.PlayButton();
  ASSERT_NE(play, nullptr);
  play->Press();
  run.Play([&] { return rec.Count<PipeLoadedSignal>() > 0; }, 120);
  ASSERT_EQ(rec.Count<PipeLoadedSignal>(), 1);
  Button* home = nullptr;
  for (int i = 0; i < 120 && !home; ++i) {
    run.game->Step(1.0f / 60);
    GameObject* b = run.world().Find(screen_names::kHomeButton);
    if (b && b->activeInHierarchy()) home = b->GetComponent<Button>();
  }
  ASSERT_NE(home, nullptr) << "the skippable catch offers the home button";
  // Pressed by a finger, inside a frame, as a player presses it.
  Vec2 at = home->GetComponent<RectTransform>()->WorldRect().center();
  run.world().input().QueuePointer(PointerEventKind::Up, at);  // the run's finger
  run.game->Step(1.0f / 60);
  run.world().input().QueuePointer(PointerEventKind::Down, at);
  run.game->Step(1.0f / 60);
  run.world().input().QueuePointer(PointerEventKind::Up, at);
  run.game->Step(1.0f / 60);
  run.Play([&] { return rec.Count<LevelRefreshSignal>() > 0; }, 60 * 10);
  EXPECT_EQ(rec.Count<LevelImmediateNextSignal>(), 1);
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 0);
  EXPECT_EQ(rec.Count<LevelRefreshSignal>(), 1);
  run.game->Step(1.0f / 60);
  EXPECT_EQ(run.world().Find(end_names::kPipe), nullptr);
}

// Picked from its card after it was first presented, the catch keeps the panel's screen as its
// backdrop; the finger must still reach the pipe through it, or the level never ends.
TEST(MinigamesPlayed, TheCatchPickedFromItsCardIsPlayedThroughItsBackdrop) {
  UnlockRun run(7);
  ASSERT_TRUE(run.booted);
  SignalBus& bus = *run.game->setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, MinigameCatchSignal, PipeLoadedSignal, FoodCaptureSignal, LevelWinSignal, LevelRefreshSignal> rec(
      bus);
  run.Play([&] { return rec.Count<MinigameSignal>() > 0; });
  ASSERT_EQ(rec.Count<MinigameSignal>(), 1);
  Button* card = nullptr;
  for (int i = 0; i < 600 && !card; ++i) {
    run.game->Step(1.0f / 60);
    GameObject* stopper = run.world().Find(end_names::kClickStopper);
    GameObject* cards = run.world().Find(end_names::kMinigameCards);
    if (!cards || (stopper && stopper->activeInHierarchy())) continue;
    for (Transform* c : cards->transform().children())
      for (Text* t : c->gameObject().GetComponentsInChildren<Text>())
        if (t->text() == "Catch\nThe\nFood") card = c->gameObject().GetComponentInChildren<Button>();
  }
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(run.world().Find(end_names::kPlayMinigameButton), nullptr) << "nothing new is presented at this level";
  card->Press();
  run.Play([&] { return rec.Count<PipeLoadedSignal>() > 0; }, 120);
  ASSERT_EQ(rec.Count<MinigameCatchSignal>(), 1);
  GameObject* backdrop = run.world().Find(end_names::kMinigameScreen);
  ASSERT_NE(backdrop, nullptr) << "the screen stays up as the catch's backdrop";
  run.Play([&] { return rec.Count<LevelWinSignal>() > 0; }, 60 * 60);
  EXPECT_GT(rec.Count<FoodCaptureSignal>(), 0) << "the pipe dropped food";
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 1);
  run.Play([&] { return rec.Count<LevelRefreshSignal>() > 0; }, 60 * 30);
  ASSERT_EQ(rec.Count<LevelRefreshSignal>(), 1);
  run.game->Step(1.0f / 60);
  EXPECT_EQ(run.world().Find(end_names::kMinigameScreen), nullptr) << "the backdrop goes with its level, not over the next run";
}

// Thirty levels with seed 1, as the headless program plays them: with the choice switched on
// remotely the autopilot picks on the panel, and every minigame ends a level at least twice.
TEST(MinigamesPlayed, ThirtyLevelsWithSeedOneEndInEveryMinigameAtLeastTwice) {
  testing::TempDir dir;
  GameOptions options;
  options.headless = true;
  options.seed = 1;
  options.dataDir = dir.path() / "data";
  options.contentDir = testing::ShippedContent();
  Game game(options);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  ASSERT_NE(RemoteSettingsInstance::Instance, nullptr) << "the remote switch offers the panel";
  SignalBus& bus = *game.setup().assets.bus;
  testing::SignalRecorder<MinigameCannonSignal, MinigameCatchSignal, MinigameMukbangSignal, MinigameStackSignal, LevelRefreshSignal>
      rec(bus);
  Autopilot autopilot;
  for (int i = 0; i < 60 * 60 * 30 && rec.Count<LevelRefreshSignal>() < 30; ++i) {
    autopilot.BeforeFrame(game.world());
    game.Step(1.0f / 60);
  }
  ASSERT_EQ(rec.Count<LevelRefreshSignal>(), 30);
  EXPECT_GE(rec.Count<MinigameCannonSignal>(), 2);
  EXPECT_GE(rec.Count<MinigameCatchSignal>(), 2);
  EXPECT_GE(rec.Count<MinigameMukbangSignal>(), 2);
  EXPECT_GE(rec.Count<MinigameStackSignal>(), 2);
  EXPECT_GE(game.prefs().GetInt("BurgerStackLevel", 0), 2) << "the puzzle progress grows";
}

}  // namespace
}  // namespace gobble
