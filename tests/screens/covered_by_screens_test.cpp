// A minigame's prompt and bar leave while the reward, theme and choice screens show over them.
#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "screens/covered_by_screens.h"

namespace gobble {
namespace {

TEST(CoveredByScreens, PiecesHideWhileAWatchedScreenShowsAndComeBackAfter) {
  World world{5};
  world.BeginBatch();
  GameObject* canvas = world.CreateGameObject("Canvas");
  GameObject* reward = world.CreateGameObject("Reward Screen", &canvas->transform());
  reward->SetActive(false);  // built hidden, as the screens are
  GameObject* hud = world.CreateGameObject("HUD");
  GameObject* prompt = world.CreateGameObject("Prompt", &hud->transform());
  GameObject* bar = world.CreateGameObject("Bar", &hud->transform());
  bar->SetActive(false);  // not shown yet by its owner
  GameObject* other = world.CreateGameObject("Other", &hud->transform());
  auto* covered = hud->AddComponent<CoveredByScreens>();
  covered->_screenNames = {"Reward Screen", "Missing Screen"};
  covered->_hidden = {prompt, bar};
  world.EndBatch();
  world.Step(1.0f / 60);
  EXPECT_TRUE(prompt->activeSelf());

  reward->SetActive(true);
  world.Step(1.0f / 60);
  EXPECT_FALSE(prompt->activeSelf()) << "under the reward screen";
  EXPECT_TRUE(other->activeSelf()) << "only the listed pieces";
  bar->SetActive(true);  // its owner shows it while covered
  world.Step(1.0f / 60);
  EXPECT_FALSE(bar->activeSelf());

  reward->SetActive(false);
  world.Step(1.0f / 60);
  EXPECT_TRUE(prompt->activeSelf()) << "back once the screen is gone";
  EXPECT_TRUE(bar->activeSelf());
}

}  // namespace
}  // namespace gobble
