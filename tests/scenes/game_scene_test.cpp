// The game scene as the player meets it: what it carries on its canvas before any minigame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/signals.h"
#include "platform/input/input.h"
#include "scenes/player_part.h"
#include "screens/meters_ui_handler.h"
#include "support/game_scene.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

template <class T>
int CountUnder(Transform& root) {
  int n = root.gameObject().GetComponent<T>() ? 1 : 0;
  for (Transform* c : root.children()) n += CountUnder<T>(*c);
  return n;
}

// The hunger meter finds its view when the view announces itself; one built with the scene
// announces itself before the hunger meter listens, and is never driven.
TEST(GameScene, TheHungerMeterViewComesWithTheMinigame) {
  testing::GameScene scene;
  GameObject* canvas = scene.world().Find(testing::GameScene::kCanvas);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(CountUnder<MetersUiHandler>(canvas->transform()), 0) << "no meter view of its own";
  testing::SignalRecorder<MeterSpawnedSignal> rec(scene.bus());
  scene.bus().Fire(MinigameCannonSignal());
  scene.Frames(1);
  ASSERT_EQ(rec.Count<MeterSpawnedSignal>(), 1) << "the cannon brings the one the game drives";
  EXPECT_NE(rec.Last<MeterSpawnedSignal>().MeterView, nullptr);
}

// The steering hint: gone at the first touch, back when the finger has been away for the idle
// time, and never again once a level is won.
TEST(GameScene, TheSteeringHintGoesAtATouchAndComesBackWhenTheFingerStaysAway) {
  testing::GameScene scene;
  GameObject* hint = scene.Find(kSwerveHint);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeInHierarchy()) << "shown before the first touch";
  scene.world().input().QueuePointer(PointerEventKind::Down, {270, 600});
  scene.Frames(1);
  EXPECT_FALSE(hint->activeSelf()) << "a finger is down";
  scene.Frames(60 * 4);
  EXPECT_FALSE(hint->activeSelf()) << "not while the finger stays down";
  scene.world().input().QueuePointer(PointerEventKind::Up, {270, 600});
  scene.Frames(60 * 2);
  EXPECT_FALSE(hint->activeSelf()) << "not before the idle time";
  scene.Frames(60 * 2);
  EXPECT_TRUE(hint->activeSelf()) << "back after three seconds without a touch";
  scene.bus().Fire(LevelWinSignal());
  EXPECT_FALSE(hint->activeSelf());
  scene.Frames(60 * 5);
  EXPECT_FALSE(hint->activeSelf()) << "not after a win";
}

// Names, flags, component types and children of a tree, in order.
std::string Outline(const GameObject& go) {
  std::string s = go.name + (go.activeSelf() ? "+" : "-");
  for (auto& c : go.components()) s += std::string("#") + c->TypeName() + (c->enabled() ? "" : "-");
  for (Transform* t : go.transform().children()) s += "[" + Outline(t->gameObject()) + "]";
  return s;
}

std::string OutlineOfRoots(World& world) {
  std::string s;
  for (GameObject* root : world.Roots()) s += Outline(*root) + "\n";
  return s;
}

// The game scene builds behind the splash, a part a frame: no frame makes more than a quarter
// of its objects (the first level is the largest piece), the activation's frame included, and the scene it activates is the one a build
// at once makes (same objects, components, flags and order).
TEST(GameScene, BuildsBehindTheSplashAPartAFrameAndActivatesAsABuiltAtOnce) {
  std::string staged;
  size_t most = 0, total = 0, madeByActivation = 0;
  {
    testing::TempDir dir{"staged"};
    auto game = testing::BootGame(testing::ShippedHeadless(dir));
    game->prefs().SetInt("Privacy", 1);
    World& w = game->world();
    size_t before = w.ObjectCount();
    int activation = -1;
    for (int f = 0; f < 600 && activation < 0; ++f) {
      game->Step(testing::GameScene::kFrame);
      const size_t now = w.ObjectCount();
      const size_t made = now > before ? now - before : 0;
      most = std::max(most, made);
      before = now;
      if (w.scenes().activeScene()->name() == "Game") {
        activation = f;
        madeByActivation = made;
      }
    }
    ASSERT_GE(activation, 0) << "the game scene is up";
    total = w.ObjectCount();
    staged = OutlineOfRoots(w);
  }
  EXPECT_GT(total, 300u);
  EXPECT_LE(most, total / 4) << "made in one frame, of " << total;
  // The scene's waking hooks put up a theme background and a face: the steps built those too.
  EXPECT_EQ(madeByActivation, 0u) << "objects made on the activation's frame";
  testing::TempDir dir{"at-once"};
  auto game = testing::BootGame(testing::ShippedHeadless(dir));
  game->prefs().SetInt("Privacy", 1);
  game->Step(testing::GameScene::kFrame);
  game->world().scenes().LoadSceneNow(1);
  EXPECT_EQ(OutlineOfRoots(game->world()), staged);
}

}  // namespace
}  // namespace gobble
