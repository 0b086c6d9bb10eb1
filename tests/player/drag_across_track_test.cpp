#include <gtest/gtest.h>

#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "scenes/game_setup.h"
#include "scenes/player_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The whole game, headless: a finger is put on the start prompt and dragged right across the
// screen and back, through the world's input queue and the interface's event system. The
// player's x follows the finger and never leaves the range of the shipped content.
TEST(DragAcrossTheTrack, ThePlayerFollowsARealFingerInsideTheRange) {
  testing::TempDir dir;
  GameOptions options;
  options.headless = true;
  options.contentDir = testing::ShippedContent();
  options.dataDir = dir.path() / "data";
  Game game(options);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  World& world = game.world();

  // Past the privacy panel and the splash, tapping like a person.
  AutopilotHand hand;
  AutopilotSkill accept = AcceptPrivacySkill();
  for (int i = 0; i < 1200 && !world.Find(scene_names::kStartPanel); ++i) {
    if (!hand.UpdateTap(world)) accept(world, hand);
    game.Step(kStep);
  }
  ASSERT_NE(world.Find(scene_names::kStartPanel), nullptr) << "the game scene never showed its start prompt";
  for (int i = 0; i < 10; ++i) game.Step(kStep);
  ASSERT_EQ(hand.state(), AutopilotHand::State::Up);

  ContentProblems problems;
  const PlayerTuning tuning = ReadPlayerTuning(SectionReader(game.setup().content, "player.json", problems));
  ASSERT_TRUE(problems.Empty()) << problems.Text();
  ASSERT_LT(tuning.minRange, tuning.maxRange);
  GameObject* player = world.Find(scene_names::kPlayer);
  ASSERT_NE(player, nullptr);
  Camera* cam = world.render().MainCamera();
  ASSERT_NE(cam, nullptr);
  auto x = [&] { return player->transform().position().x; };
  float pixelsPerUnit = [&] {
    float d = Distance(cam->transform().position(), player->transform().position());
    return 100.0f / (cam->ScreenToWorldPoint({100, 200, d}).x - cam->ScreenToWorldPoint({0, 200, d}).x);
  }();
  Vec2 size = world.input().screenSize();
  ASSERT_GT(size.x / pixelsPerUnit * 0.5f, tuning.maxRange) << "half a screen of drag reaches past the range";

  Vec2 at{size.x * 0.5f, size.y * 0.2f};
  world.input().QueuePointer(PointerEventKind::Down, at);
  game.Step(kStep);
  EXPECT_FLOAT_EQ(x(), 0.0f);

  float lowest = 0, highest = 0;
  bool inside = true;
  auto dragTo = [&](float toX) {
    while (at.x != toX) {
      at.x = toX > at.x ? std::min(at.x + 12, toX) : std::max(at.x - 12, toX);
      world.input().QueuePointer(PointerEventKind::Move, at);
      game.Step(kStep);
      lowest = std::min(lowest, x());
      highest = std::max(highest, x());
      inside = inside && x() >= tuning.minRange && x() <= tuning.maxRange;
    }
  };

  // One world unit of finger travel moves the player one unit.
  dragTo(at.x + std::round(pixelsPerUnit));
  EXPECT_NEAR(x(), std::round(pixelsPerUnit) / pixelsPerUnit, 0.03f);
  // To the right edge: stopped at the range.
  dragTo(size.x - 5);
  EXPECT_FLOAT_EQ(x(), tuning.maxRange);
  // Back across to the left edge.
  dragTo(5);
  EXPECT_FLOAT_EQ(x(), tuning.minRange);
  // And to the middle again, where the finger went down: the range ate part of the way.
  dragTo(size.x * 0.5f);
  EXPECT_GT(x(), tuning.minRange);
  EXPECT_LT(x(), tuning.maxRange);
  EXPECT_TRUE(inside) << "the player left the range on some frame";
  EXPECT_FLOAT_EQ(lowest, tuning.minRange);
  EXPECT_FLOAT_EQ(highest, tuning.maxRange);
  world.input().QueuePointer(PointerEventKind::Up, at);
  game.Step(kStep);
}

}  // namespace
}  // namespace gobble
