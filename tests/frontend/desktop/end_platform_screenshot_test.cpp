// The end platform (dummy cannon, table, head) drawn offscreen: out of sight while the first
// level runs, and standing right past the finish line once the level has come to rest there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/offscreen_game.h"
#include "frontend/desktop/png_writer.h"
#include "frontend/game.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"
#include "track/finish_line.h"

namespace gobble {
namespace {

// The table cloth's red, as lit by the renderer.
bool ClothRed(const CapturedFrame& f, Vec2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, f.width - 1);
  int y = std::clamp(static_cast<int>(p.y), 0, f.height - 1);
  const uint8_t* c = f.At(x, y);
  return c[0] > 150 && c[0] > c[1] + 70 && c[0] > c[2] + 70;
}

// How many pixels of the cloth's red lie inside the box around a screen point.
int ClothAround(const CapturedFrame& f, Vec2 p, int half) {
  int n = 0;
  for (int dx = -half; dx <= half; dx += 2)
    for (int dy = -half; dy <= half; dy += 2) n += ClothRed(f, {p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)});
  return n;
}

class EndPlatformScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::OpenOffscreen(window)) GTEST_SKIP() << testing::WhyNoOffscreen(window);
    options.dataDir = dir.path() / "data";
    options.contentDir = testing::ShippedContent();
    game = testing::BootGame(options);
    ASSERT_FALSE(HasFailure());
    auto listener = SignalListener<FinishLineSignal>::From([this](FinishLineSignal) { finished = true; });
    game->setup().assets.bus->Subscribe(listener);
    unsubscribe = [this, listener] { game->setup().assets.bus->Unsubscribe(listener); };
  }
  void TearDown() override {
    if (unsubscribe) unsubscribe();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      autopilot.BeforeFrame(game->world());
      game->Step(1.0f / 60);
    }
  }
  Vec2 OnScreen(Vec3 world) {
    Vec3 s = game->world().render().MainCamera()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Set GOBBLE_SHOT_DIR to look at the frames.
  void Keep(const CapturedFrame& f, const char* name) {
    if (const char* d = std::getenv("GOBBLE_SHOT_DIR")) {
      std::string error;
      WritePng(std::filesystem::path(d) / name, f, error);
    }
  }

  testing::TempDir dir{"shot"};
  GameOptions options;
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  DesktopWindow window;
  bool finished = false;
  std::function<void()> unsubscribe;
};

TEST_F(EndPlatformScreenshotTest, OutOfSightMidRunAndRightPastTheFinishLineAtTheEnd) {
  for (int i = 0; i < 600 && game->world().scenes().activeScene()->index() != 1; ++i) Frames(1);
  Frames(180);  // three seconds into the first level
  GameObject* platform = game->world().Find(end_names::kEndPlatform);
  ASSERT_NE(platform, nullptr);
  Transform* level = &game->world().Find("Level Parent")->transform();
  ASSERT_GT(level->childCount(), 0u);
  EXPECT_TRUE(platform->transform().IsChildOf(level->GetChild(0))) << "the level carries it";
  EXPECT_GT(platform->transform().position().z, 60.0f) << "at the far end of the level";
  CapturedFrame mid = window.Capture(game->world());
  Keep(mid, "end_platform_mid_run.png");
  // Where the table stood when the platform waited at the origin: now track, no cloth (the
  // same frame without the platform tells the cloth from the rails' orange beside it).
  platform->SetActive(false);
  CapturedFrame bare = window.Capture(game->world());
  platform->SetActive(true);
  auto clothAdded = [&](Vec2 p) { return ClothAround(mid, p, 30) - ClothAround(bare, p, 30); };
  EXPECT_EQ(clothAdded(OnScreen({-1.3f, 1.0f, 7.5f})) + clothAdded(OnScreen({1.3f, 1.0f, 7.5f})), 0)
      << "no table in the middle of the run";

  for (int i = 0; i < 60 * 60 && !finished; ++i) Frames(1);
  ASSERT_TRUE(finished) << "the autopilot reached the finish line";
  Frames(60);  // the level slows down and comes to rest
  Vec3 at = platform->transform().position();
  EXPECT_NEAR(at.z, 0.0f, 0.6f) << "the stage stands where the player stopped";
  GameObject* line = nullptr;
  for (Transform* c : level->GetChild(0)->children())
    if (c->gameObject().GetComponent<FinishLine>()) line = &c->gameObject();
  ASSERT_NE(line, nullptr);
  const float past = at.z - line->transform().position().z;
  EXPECT_GT(past, 0.5f) << "past the finish line";
  EXPECT_LT(past, 4.0f) << "right past it";
  CapturedFrame end = window.Capture(game->world());
  Keep(end, "end_platform_finish.png");
  // The table's ends, beside the stack that stands in front of its middle.
  int cloth = ClothAround(end, OnScreen(at + Vec3{-1.3f, 1.0f, 7.5f}), 12) + ClothAround(end, OnScreen(at + Vec3{1.3f, 1.0f, 7.5f}), 12);
  EXPECT_GT(cloth, 10) << "the table is drawn where the platform stands";
}

}  // namespace
}  // namespace gobble
