// The game scene as the player meets it: what it carries on its canvas before any minigame.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gobble
