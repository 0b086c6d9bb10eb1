// The real game drawn offscreen: the first level's start screen and a frame mid-run, checked
// where the layout puts the track, the player and the interface.
#include <gtest/gtest.h>

#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/offscreen_game.h"
#include "frontend/game.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct Px {
  int r, g, b;
};

// Screen points are fractional and may fall outside the frame, so each is truncated and clamped to
// the nearest edge pixel: in a 540-wide frame x = 545.7 reads column 539, and x = -8 reads column
// 0.
Px At(const CapturedFrame& f, Vec2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, f.width - 1);
  int y = std::clamp(static_cast<int>(p.y), 0, f.height - 1);
  const uint8_t* c = f.At(x, y);
  return {c[0], c[1], c[2]};
}

bool Bluish(Px c) { return c.b > c.r + 60 && c.b > 120; }
// Red must lead blue by more than 25, which keeps out white and grey: (255, 255, 255) fails, (200,
// 180, 140) passes. Sky needs red below blue, so no pixel can pass both.
bool Beige(Px c) { return c.r > 150 && c.g > 130 && c.b > 90 && c.r > c.b + 25; }
bool Sky(Px c) { return c.b > 200 && c.r < c.b && c.g > 150; }

// SetUp opens the window and boots the game, Frames advances it, and the test compares captured
// pixels with points projected through the main camera.
class GameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and the test body is not run, so a null game is never used.
    if (!testing::OpenOffscreen(window)) GTEST_SKIP() << testing::WhyNoOffscreen(window);
    options.dataDir = dir.path() / "data";
    options.contentDir = testing::ShippedContent();
    game = testing::BootGame(options);
    // Turns any failure recorded while booting into a fatal one, which keeps the test body from
    // running.
    ASSERT_FALSE(HasFailure());
  }
  // The autopilot acts before each step. The step is a fixed 1/60 s, so 180 frames are three
  // seconds of game time however fast the machine is.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      autopilot.BeforeFrame(game->world());
      game->Step(1.0f / 60);
    }
  }
  bool InGameScene() { return game->world().scenes().activeScene()->index() == 1; }
  Vec2 OnScreen(Vec3 world) {
    Camera* cam = game->world().render().MainCamera();
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Rect RectOf(const char* name) {
    GameObject* go = game->world().Find(name);
    // ASSERT needs a void function, so a missing object is recorded here and a default Rect
    // returned.
    EXPECT_NE(go, nullptr) << name;
    return go ? go->GetComponent<RectTransform>()->WorldRect() : Rect{};
  }

  testing::TempDir dir{"shot"};
  GameOptions options;
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  DesktopWindow window;
};

TEST_F(GameScreenshotTest, StartScreenAndMidRunShowTrackPlayerAndInterfaceWhereTheLayoutPutsThem) {
  // Gives up after 600 frames, ten seconds of game time.
  for (int i = 0; i < 600 && !InGameScene(); ++i) Frames(1);
  ASSERT_TRUE(InGameScene()) << "the autopilot accepted the policy and the game scene loaded";
  Frames(2);
  CapturedFrame start = window.Capture(game->world());
  // The fixed sky point below, (270, 940), relies on this size: middle column, 20 pixels under the
  // top, with y counted upwards.
  ASSERT_EQ(start.width, 540);
  ASSERT_EQ(start.height, 960);

  Vec2 player = OnScreen({0, 0.9f, 0});
  EXPECT_TRUE(Bluish(At(start, player))) << "the player at " << player.x << "," << player.y;
  Vec2 trackAhead = OnScreen({0, 0, 12});
  EXPECT_TRUE(Beige(At(start, trackAhead))) << "the track ahead";
  Vec2 beside = OnScreen({-12, 0, 12});
  EXPECT_FALSE(Beige(At(start, beside))) << "no track far to the side";
  EXPECT_TRUE(Sky(At(start, {270, 940}))) << "sky at the top";
  // The start prompt's text: white ink inside its rectangle, none in the sky above it.
  Rect hint = RectOf("Start Hint");
  int ink = 0;
  // Every second pixel both ways is sampled, about a quarter of the rectangle.
  for (float x = hint.xMin(); x < hint.xMax(); x += 2)
    for (float y = hint.yMin(); y < hint.yMax(); y += 2) {
      Px c = At(start, {x, y});
      ink += c.r > 235 && c.g > 235 && c.b > 235;
    }
  EXPECT_GT(ink, 40) << "the prompt is drawn inside its rectangle";
  EXPECT_GT(hint.yMin(), player.y) << "the prompt sits above the player";

  Frames(180);  // the autopilot's finger is down: three seconds of running
  Transform* level = &game->world().Find("Level Parent")->transform();
  ASSERT_GT(level->childCount(), 0u);
  EXPECT_LT(level->GetChild(0)->position().z, -10.0f) << "the level has moved towards the player";
  CapturedFrame mid = window.Capture(game->world());
  // The player only moves sideways: its legs are drawn where its root stands now.
  Vec3 root = game->world().Find(scene_names::kPlayer)->transform().position();
  EXPECT_NEAR(root.z, 0.0f, 1e-4f);
  EXPECT_TRUE(Bluish(At(mid, OnScreen(root + Vec3{0, 0.4f, 0})))) << "the player's legs";
  // Halving x aims between the track's centre line and the player: root.x = 2 samples x = 1.
  EXPECT_TRUE(Beige(At(mid, OnScreen({root.x * 0.5f, 0, 4})))) << "track ahead of the player";
}

}  // namespace
}  // namespace gobble
