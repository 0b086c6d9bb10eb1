// The real game, played by the autopilot through one level's end: the finish, the cannon, the
// meal, the hunger screen and the next level.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "ads/ads_doubles.h"
#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "head/hunger.h"
#include "minigames/minigame_buttons.h"
#include "platform/ui/selectable.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/end_part.h"
#include "platform/prefs/prefs_store.h"
#include "support/game_scene.h"
#include "support/signal_recorder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

TEST(LevelEnd, TheAutopilotFeedsTheWholeStackToTheHeadAndTheNextLevelIsBuilt) {
  testing::TempDir dir;
  auto booted = testing::BootGame(testing::ShippedHeadless(dir));
  ASSERT_FALSE(HasFailure());
  Game& game = *booted;
  SignalBus& bus = *game.setup().assets.bus;
  testing::SignalRecorder<FinishLineSignal, CannonLoadedSignal, FoodCaptureSignal, FoodEatenSignal, LevelWinSignal,
                          MeterSpawnedSignal, LevelMilestoneSignal, LevelRefreshSignal>
      rec(bus);
  int good = 0;
  float meal = 0;
  auto onEaten = SignalListener<FoodEatenSignal>::From([&](FoodEatenSignal s) {
    good += s.Value > 0;
    meal += s.Value;
  });
  bus.Subscribe(onEaten);

  Autopilot autopilot;
  World& world = game.world();
  while (world.time().frameCount < 60 * 120 && rec.Count<LevelRefreshSignal>() == 0) {
    autopilot.BeforeFrame(world);
    game.Step(1.0f / 60);
  }
  bus.Unsubscribe(onEaten);
  ASSERT_EQ(rec.Count<LevelRefreshSignal>(), 1) << "the level ended within two minutes";
  ASSERT_EQ(rec.Count<LevelWinSignal>(), 1);
  ASSERT_EQ(rec.Count<CannonLoadedSignal>(), 1);
  int ammo = rec.Last<CannonLoadedSignal>().AmmoCount;
  EXPECT_GE(ammo, 2) << "at least the two buns";
  EXPECT_EQ(rec.Count<FoodCaptureSignal>(), ammo) << "every loaded item was fired";
  const auto& names = rec.Names();
  auto finish = std::find(names.begin(), names.end(), "FinishLineSignal");
  EXPECT_NE(std::find(finish, names.end(), "MeterSpawnedSignal"), names.end()) << "the minigame brought its meter";
  EXPECT_GT(good, 0);
  EXPECT_EQ(game.setup().assets.coins->Value(), good * 5) << "5 coins per good food";
  // The first level fills the same for every food eaten.
  EXPECT_NEAR(game.prefs().GetFloat(Hunger::PREFS_KEY), 0.05f * static_cast<float>(rec.Count<FoodEatenSignal>()), 1e-4f);
  EXPECT_EQ(game.setup().assets.levelNumber->Value(), 1);
  EXPECT_GE(rec.Count<LevelMilestoneSignal>(), 3) << "finish, meal, next, leaving";
  EXPECT_EQ(world.Find("Cannon Minigame"), nullptr) << "the minigame went with the refresh";
  world.Step(1.0f / 60);
  EXPECT_NE(world.Find("Dummy Cannon"), nullptr) << "the end area is set up again";
}

TEST(LevelEnd, ThePanelOffersAllFourMinigamesAndTheNewlyUnlockedCatchIsPlayedToTheEnd) {
  testing::TempDir dir;
  auto booted = testing::BootGame(testing::ShippedHeadless(dir));
  ASSERT_FALSE(HasFailure());
  Game& game = *booted;
  // A returning player on the level where catch-the-food unlocks, with the choice switched on.
  game.setup().assets.levelNumber->SetValue(6);
  testing::FakeRemoteSettings settings;
  settings.endingMinigames = true;
  SignalBus& bus = *game.setup().assets.bus;
  testing::SignalRecorder<MinigameSignal, MinigameCannonSignal, MinigameCatchSignal, RewardedSignal, PipeLoadedSignal,
                          FoodCaptureSignal, FoodEatenSignal, LevelWinSignal, LevelRefreshSignal>
      rec(bus);

  Autopilot autopilot;
  World& world = game.world();
  auto play = [&](const std::function<bool()>& until) {
    while (world.time().frameCount < 60 * 240 && !until()) {
      autopilot.BeforeFrame(world);
      game.Step(1.0f / 60);
    }
  };
  play([&] { return rec.Count<MinigameSignal>() > 0; });
  ASSERT_EQ(rec.Count<MinigameSignal>(), 1) << "the panel is offered at the finish";
  EXPECT_EQ(rec.Count<MinigameCannonSignal>(), 0) << "no cannon until the player chooses";

  GameObject* row = world.Find(end_names::kMinigameCards);
  ASSERT_NE(row, nullptr);
  std::vector<std::string> titles;
  std::vector<bool> clickable;
  for (Transform* card : row->transform().children()) {
    if (card->gameObject().destroyRequested()) continue;
    auto* model = card->gameObject().GetComponent<MinigameButton>();
    ASSERT_NE(model, nullptr);
    titles.push_back(model->Title()->text());
    clickable.push_back(model->Button()->interactable());
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Cannon\nShoot", "Catch\nThe\nFood", "Mukbang", "Burger\nStack"}));
  EXPECT_EQ(clickable, (std::vector<bool>{true, true, false, false})) << "mukbang and the burger stack unlock later";

  // The new minigame is presented; its play button starts it for free.
  Button* playButton = nullptr;
  for (int i = 0; i < 600 && !playButton; ++i) {
    game.Step(1.0f / 60);
    GameObject* b = world.Find(end_names::kPlayMinigameButton);
    GameObject* stopper = world.Find(end_names::kClickStopper);
    if (b && b->activeInHierarchy() && !(stopper && stopper->activeInHierarchy())) playButton = b->GetComponent<Button>();
  }
  ASSERT_NE(playButton, nullptr) << "catch-the-food is presented as newly unlocked";
  playButton->Press();
  EXPECT_EQ(rec.Count<MinigameCannonSignal>(), 0);
  EXPECT_EQ(rec.Count<MinigameCatchSignal>(), 1);
  EXPECT_EQ(rec.Count<RewardedSignal>(), 0);
  EXPECT_NE(world.Find(end_names::kPipe), nullptr);

  int caught = 0;
  auto onEaten = SignalListener<FoodEatenSignal>::From([&](FoodEatenSignal) { ++caught; });
  bus.Subscribe(onEaten);
  play([&] { return rec.Count<LevelRefreshSignal>() > 0; });
  bus.Unsubscribe(onEaten);
  ASSERT_EQ(rec.Count<PipeLoadedSignal>(), 1);
  int drops = rec.Last<PipeLoadedSignal>().AmmoCount;
  EXPECT_GE(drops, 2);
  EXPECT_EQ(rec.Count<FoodCaptureSignal>(), drops) << "every drop reached the bottom of its fall";
  EXPECT_GE(caught * 2, drops) << "the autopilot's head caught at least half of the drops";
  EXPECT_EQ(rec.Count<LevelWinSignal>(), 1) << "the tasting verdict wins the level";
  EXPECT_EQ(rec.Count<LevelRefreshSignal>(), 1);
  EXPECT_EQ(game.setup().assets.levelNumber->Value(), 7);
}

// The game scene on the level given, with the minigame cards as the panel shows them.
struct GameScene : testing::GameScene {
  using testing::GameScene::GameScene;
  // The cards as the panel shows them: each one's badge ("PLAY", "AD", "SOON" or none when locked).
  std::vector<std::string> Badges() {
    std::vector<std::string> badges;
    GameObject* row = Find(end_names::kMinigameCards);
    if (!row) return badges;
    for (Transform* card : row->transform().children()) {
      if (card->gameObject().destroyRequested()) continue;
      std::string badge = "?";
      for (Transform* part : card->children())
        if (part->gameObject().name == "Card Badge") badge = part->gameObject().GetComponent<Text>()->text();
      badges.push_back(badge);
    }
    return badges;
  }
  Button* Card(size_t index) {
    GameObject* row = Find(end_names::kMinigameCards);
    std::vector<Button*> live;
    for (Transform* card : row->transform().children())
      if (!card->gameObject().destroyRequested()) live.push_back(card->gameObject().GetComponent<Button>());
    return index < live.size() ? live[index] : nullptr;
  }
  void Refresh(int levelNumber) {
    game->setup().assets.levelNumber->SetValue(levelNumber);
    bus().Fire(LevelRefreshSignal());
    game->Step(1.0f / 60);
  }
};

// The cards follow the level number from the first frame on, also while the panel was never
// shown: the unlocks of later levels appear without a restart of the game.
TEST(LevelEnd, TheCardsAreBuiltOnTheFirstFrameAndAgainForEveryNewLevel) {
  GameScene scene(6);
  EXPECT_EQ(scene.Badges(), (std::vector<std::string>{"PLAY", "PLAY", "", ""})) << "level 6: catch-the-food is free once";
  scene.Refresh(7);
  EXPECT_EQ(scene.Badges(), (std::vector<std::string>{"PLAY", "AD", "", ""})) << "level 7: it is paid by an ad";
  scene.Refresh(10);
  EXPECT_EQ(scene.Badges(), (std::vector<std::string>{"PLAY", "AD", "PLAY", ""})) << "level 10: mukbang unlocks";

  // Shown for the first time here, the panel scrolls to the newly unlocked card (the third).
  scene.bus().Fire(MinigameSignal());
  GameObject* row = scene.Find(end_names::kMinigameCards);
  EXPECT_FLOAT_EQ(row->GetComponent<RectTransform>()->anchoredPosition().x, -220.0f);
}

// Catch-the-food and mukbang keep the panel's screen as their background: the background step
// resets the screen first, and the screen must still hear the minigame's signal after that.
TEST(LevelEnd, CatchAndMukbangPlayOverThePanelScreen) {
  struct Case {
    const char* what;
    int level;
    size_t card;
    const char* templateName;
  };
  for (const Case& c : {Case{"catch-the-food", 6, 1, "Minigames/CatchFood"}, Case{"mukbang", 10, 2, "Minigames/Mukbang"}}) {
    SCOPED_TRACE(c.what);
    GameScene scene(c.level);
    // A stand-in where this build has no template yet, so the real start runs, not the cannon.
    if (!scene.world().templates().Has(c.templateName))
      scene.world().templates().Register(c.templateName, [](World& w) { return w.CreateGameObject("Stand-in Minigame"); });
    testing::SignalRecorder<MinigameCatchSignal, MinigameMukbangSignal, MinigameCannonSignal> rec(scene.bus());
    scene.bus().Fire(MinigameSignal());
    Button* card = scene.Card(c.card);
    ASSERT_NE(card, nullptr);
    card->Press();
    EXPECT_EQ(rec.Count<MinigameCatchSignal>() + rec.Count<MinigameMukbangSignal>(), 1);
    EXPECT_EQ(rec.Count<MinigameCannonSignal>(), 0);
    GameObject* screen = scene.Find(end_names::kMinigameScreen);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeSelf()) << "the screen is the minigame's background";
    GameObject* panel = scene.Find("Minigame Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf()) << "without the choice on it";
  }
}

}  // namespace
}  // namespace gobble
