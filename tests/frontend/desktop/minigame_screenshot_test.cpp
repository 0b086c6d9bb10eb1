// Each minigame drawn offscreen mid-play, reached the way a player does: the level where it
// unlocks, the panel, its play button, then the autopilot plays. Set GOBBLE_SHOT_DIR to keep the
// pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "ads/ads_doubles.h"
#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/offscreen_game.h"
#include "frontend/game.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/selectable.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "stack/pickup.h"
#include "support/signal_recorder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// Runs the shipped game offscreen and checks single pixels of a captured frame at the places where
// the camera projects world objects. The tests go through the same stages: StartUnlocked sets the
// level and presses the play button, Play lets the autopilot run until enough signals are counted,
// a few more frames pass, and Shot takes the picture. At then turns a world point into a colour,
// which loose colour ranges judge. The signal listeners must be on the bus before Play, as the
// counts decide when it stops.
struct Px {
  int r, g, b;
};

class MinigameScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::OpenOffscreen(window)) GTEST_SKIP() << testing::WhyNoOffscreen(window);
    options.dataDir = dir.path() / "data";
    options.contentDir = testing::ShippedContent();
    game = testing::BootGame(options);
    // A fatal assertion in a called function returns only from that function, so a failure while
    // booting is made fatal here and the test body does not run.
    ASSERT_FALSE(HasFailure());
    settings.endingMinigames = true;
  }
  World& world() { return game->world(); }
  // The condition is tested before each frame, so one that already holds runs none. Reaching
  // maxFrames is not reported; callers check the result afterwards.
  void Play(const std::function<bool()>& until, int maxFrames) {
    for (int i = 0; i < maxFrames && !until(); ++i) {
      autopilot.BeforeFrame(world());
      game->Step(1.0f / 60);
    }
  }
  // From the level where it unlocks to the minigame started by its play button.
  bool StartUnlocked(int levelNumber) {
    game->setup().assets.levelNumber->SetValue(levelNumber);
    testing::SignalRecorder<MinigameSignal> rec(*game->setup().assets.bus);
    Play([&] { return rec.Count<MinigameSignal>() > 0; }, 60 * 240);
    // The autopilot is not called in this loop, so the press below is the test's own. It waits at
    // most 600 frames, ten seconds of game time.
    for (int i = 0; i < 600; ++i) {
      game->Step(1.0f / 60);
      GameObject* b = world().Find(end_names::kPlayMinigameButton);
      GameObject* stopper = world().Find(end_names::kClickStopper);
      // A click stopper that does not exist counts as out of the way; an active one delays the
      // press to a later frame.
      if (b && b->activeInHierarchy() && !(stopper && stopper->activeInHierarchy())) {
        b->GetComponent<Button>()->Press();
        return true;
      }
    }
    return false;
  }
  // Screen points and frame rows both count y from the bottom, so nothing is flipped. A point
  // outside the picture reads the nearest edge pixel: x = -12 reads column 0.
  Px At(const CapturedFrame& f, Vec3 worldPoint) {
    Vec3 s = world().render().MainCamera()->WorldToScreenPoint(worldPoint);
    int x = std::clamp(static_cast<int>(s.x), 0, f.width - 1);
    int y = std::clamp(static_cast<int>(s.y), 0, f.height - 1);
    const uint8_t* c = f.At(x, y);
    return {c[0], c[1], c[2]};
  }
  CapturedFrame Shot(const std::string& name) {
    CapturedFrame f = window.Capture(world());
    if (const char* keep = std::getenv("GOBBLE_SHOT_DIR")) {
      std::string error;
      WritePng(std::filesystem::path(keep) / (name + ".png"), f, error);
    }
    return f;
  }

  // Members are destroyed in reverse order, so the window and then the game go before the
  // directory that holds the game's data.
  testing::TempDir dir{"minigame-shot"};
  GameOptions options;
  std::unique_ptr<Game> game;
  testing::FakeRemoteSettings settings;
  Autopilot autopilot;
  DesktopWindow window;
};

bool Steel(Px c) { return c.r > 150 && c.g > 150 && c.b > 160 && std::abs(c.r - c.b) < 50; }
// The pipe's metal: a grey, darker than the sky and without its blue.
bool Metal(Px c) { return std::abs(c.r - c.g) < 30 && c.b - c.r < 50 && c.r > 40 && c.r < 190; }

TEST_F(MinigameScreenshotTest, CatchTheFoodShowsThePipeAboveTheHeadAndFoodFallingBetween) {
  ASSERT_TRUE(StartUnlocked(6));
  testing::SignalRecorder<ShootSignal> drops(*game->setup().assets.bus);
  Play([&] { return drops.Count<ShootSignal>() >= 3; }, 60 * 30);
  ASSERT_GE(drops.Count<ShootSignal>(), 3) << "the pipe is dropping";
  // A condition that never holds makes this exactly 20 frames, a third of a second, with the
  // autopilot still playing.
  Play([] { return false; }, 20);
  CapturedFrame f = Shot("catch");
  GameObject* pipe = world().Find(end_names::kPipe);
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(Metal(At(f, pipe->transform().position() + Vec3{0, 1.5f, 0}))) << "the pipe";
  GameObject* mouth = world().Find(end_names::kMouth);
  ASSERT_NE(mouth, nullptr);
  Vec3 m = world().render().MainCamera()->WorldToScreenPoint(mouth->transform().position());
  Vec3 p = world().render().MainCamera()->WorldToScreenPoint(pipe->transform().position());
  EXPECT_GT(p.y, m.y + 200) << "the pipe is drawn well above the head's mouth";
  // With the gap of 200 above, these bounds keep both points within the picture's height: the
  // mouth lies below 760 and the pipe above 200.
  EXPECT_GT(m.y, 0);
  EXPECT_LT(p.y, 960);
}

TEST_F(MinigameScreenshotTest, MukbangShowsTheSpoonsOnTheTableBeforeTheHead) {
  ASSERT_TRUE(StartUnlocked(10));
  testing::SignalRecorder<FoodEatenSignal> fed(*game->setup().assets.bus);
  Play([&] { return fed.Count<FoodEatenSignal>() >= 2; }, 60 * 30);
  ASSERT_GE(fed.Count<FoodEatenSignal>(), 2) << "the autopilot is feeding";
  Play([] { return false; }, 25);
  CapturedFrame f = Shot("mukbang");
  int steel = 0;
  // A missing spoon adds nothing, so a total of 4 needs all four to exist and to show steel.
  for (int s = 5; s <= 8; ++s)  // the front row: nothing stands before their handles
    if (GameObject* spoon = world().Find(std::string(end_names::kSpoon) + " " + std::to_string(s)))
      steel += Steel(At(f, spoon->transform().position() + Vec3{0, 0.02f, -0.45f}));
  EXPECT_EQ(steel, 4) << "the spoons' handles are drawn where they lie";
}

// The wall blocks' slate blue.
bool Slate(Px c) { return c.b > c.r + 15 && c.r > 30 && c.r < 170 && c.g < 190; }

TEST_F(MinigameScreenshotTest, BurgerStackShowsTheGridWithItsWallsAndTheBurgerSliding) {
  ASSERT_TRUE(StartUnlocked(14));
  testing::SignalRecorder<SoundSignal> sounds(*game->setup().assets.bus);
  int stops = 0;
  auto onSound = SignalListener<SoundSignal>::From([&](SoundSignal s) { stops += s.Sfx == SFx::GridStop; });
  game->setup().assets.bus->Subscribe(onSound);
  Play([&] { return stops >= 2; }, 60 * 30);
  // The listener refers to the local counter, so it leaves the bus before an assertion can end the
  // test early.
  game->setup().assets.bus->Unsubscribe(onSound);
  ASSERT_GE(stops, 2) << "the autopilot has slid the burger twice";
  Play([] { return false; }, 8);
  CapturedFrame f = Shot("burger_stack");
  GameObject* grid = world().Find(end_names::kGrid);
  ASSERT_NE(grid, nullptr);
  int walls = 0, slate = 0;
  for (Transform* c : grid->transform().children())
    if (c->gameObject().name == end_names::kGridWall) {
      ++walls;
      slate += Slate(At(f, c->position() + Vec3{0, 0.7f, 0}));
    }
  // Without this check, a grid with no walls would pass the next one as 0 >= 0.
  EXPECT_GT(walls, 10);
  // Four fifths in whole numbers: 20 walls need 16 slate pixels, 11 walls need 9.
  EXPECT_GE(slate * 10, walls * 8) << "the wall blocks are drawn where they stand";
}

}  // namespace
}  // namespace gobble
