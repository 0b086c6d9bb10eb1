// What a desktop player expects of the window: keys that steer and tap like a finger, a window
// that fits the screen and comes back where it was left, and the pause panel's buttons.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/desktop/frame_cap.h"
#include "frontend/desktop/keyboard_pointer.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "player/fixed_touch_field.h"
#include "frontend/desktop/pause_panel.h"
#include "frontend/desktop/window_placement.h"
#include "support/game_scene.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

constexpr Vec2 kScreen{540, 960};
constexpr float kDt = 1.0f / 60;

// The window runs at the performance profile's frame rate, never faster than --fps allows.
TEST(FrameCap, TheProfilesTargetLowersTheCapAndNeverRaisesIt) {
  struct Case {
    int fps, target, cap;
  } cases[] = {{60, -1, 60}, {60, 0, 60}, {60, 30, 30}, {60, 90, 60}, {144, 60, 60}, {20, 30, 20}};
  for (const Case& c : cases) EXPECT_EQ(EffectiveFrameCap(c.fps, c.target), c.cap) << c.fps << " " << c.target;

  testing::GameScene scene;
  EXPECT_GT(scene.world().device().targetFrameRate(), 0) << "the profile sets the rate the window follows";
}

// At 60 a second, frames that are ready early wait for the beat, one that ran long is made up by
// a shorter wait after it, and one more than a period late restarts the beat instead of bunching.
TEST(FramePacer, FramesKeepToTheCapsBeatWithoutDrifting) {
  using namespace std::chrono;
  using Clock = FramePacer::Clock;
  const Clock::time_point t0{};
  auto ms = [&](double v) { return t0 + duration_cast<Clock::duration>(duration<double, std::milli>(v)); };
  auto at = [&](Clock::time_point t) { return duration<double, std::milli>(t - t0).count(); };
  const double p = 1000.0 / 60;
  FramePacer pacer;
  EXPECT_NEAR(at(pacer.Next(ms(0), 60)), p, 0.01);
  // Ready 10 ms into each frame, shown with the sleep waking 0.3 ms late: the beat stays at 60.
  double start = p + 0.3;
  for (int i = 2; i <= 60; ++i) {
    const double due = at(pacer.Next(ms(start + 10), 60));
    EXPECT_NEAR(due, p * i, 0.01) << "frame " << i;
    start = due + 0.3;
  }
  // A frame that took 20 ms: the next may start at once, and the one after that is on the beat again.
  const double beat = p * 60;
  EXPECT_NEAR(at(pacer.Next(ms(beat + 20), 60)), beat + 20, 0.01) << "late: no wait";
  EXPECT_NEAR(at(pacer.Next(ms(beat + 30), 60)), beat + p * 2, 0.01) << "made up by a shorter wait";
  // Stalled for 100 ms: a fresh beat from there, not a burst of frames without waiting.
  EXPECT_NEAR(at(pacer.Next(ms(beat + 140), 60)), beat + 140, 0.01);
  EXPECT_NEAR(at(pacer.Next(ms(beat + 145), 60)), beat + 140 + p, 0.01);
  EXPECT_NEAR(at(pacer.Next(ms(beat + 160), 0)), beat + 160, 0.01) << "no cap: never waits";
}

TEST(KeyboardPointer, AHeldArrowIsAFingerDraggingThatWayAndLettingGo) {
  KeyboardPointer k;
  auto down = k.Update({false, true}, false, kDt, kScreen);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].kind, PointerEventKind::Down);
  EXPECT_EQ(down[0].pointerId, KeyboardPointer::kPointerId);
  Vec2 start = down[0].pixel;
  auto move = k.Update({false, true}, false, kDt, kScreen);
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].kind, PointerEventKind::Move);
  EXPECT_NEAR(move[0].pixel.x - start.x, KeyboardPointer::kDragSpeed * kScreen.x * kDt, 0.01);
  EXPECT_EQ(move[0].pixel.y, start.y);
  auto left = k.Update({true, false}, false, kDt, kScreen);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LT(left[0].pixel.x, move[0].pixel.x);
  auto up = k.Update({}, false, kDt, kScreen);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].kind, PointerEventKind::Up);
  EXPECT_TRUE(k.Update({}, false, kDt, kScreen).empty());
}

TEST(KeyboardPointer, SpaceIsAShortTapAndBothKeysHoldStill) {
  KeyboardPointer k;
  auto tap = k.Update({}, true, kDt, kScreen);
  ASSERT_EQ(tap.size(), 1u);
  EXPECT_EQ(tap[0].kind, PointerEventKind::Down);
  EXPECT_TRUE(k.Update({}, false, kDt, kScreen).empty());
  auto up = k.Update({}, false, kDt, kScreen);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].kind, PointerEventKind::Up);
  EXPECT_EQ(up[0].pixel, tap[0].pixel);

  k.Update({true, true}, false, kDt, kScreen);
  EXPECT_TRUE(k.Update({true, true}, false, kDt, kScreen).empty()) << "left and right cancel: held, not moved";
  EXPECT_TRUE(k.down());
  auto released = k.Release();
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].kind, PointerEventKind::Up);
  EXPECT_FALSE(k.down());
}

TEST(KeyboardPointer, AtTheSideOfTheScreenTheDragLetsGoAndGrabsAgainInTheMiddle) {
  KeyboardPointer k;
  float minX = 1e9f, maxX = -1e9f;
  int ups = 0, downs = 0;
  for (int i = 0; i < 240; ++i)
    for (const RawPointerEvent& e : k.Update({false, true}, false, kDt, kScreen)) {
      minX = std::min(minX, e.pixel.x), maxX = std::max(maxX, e.pixel.x);
      ups += e.kind == PointerEventKind::Up;
      downs += e.kind == PointerEventKind::Down;
    }
  EXPECT_GE(ups, 2);
  EXPECT_GE(downs, ups);
  EXPECT_GE(minX, 0.0f);
  EXPECT_LE(maxX, kScreen.x);
}

// The keys drive the virtual finger the way the window does, for `frames` frames, then let go.
void Keys(World& world, Game& game, KeyboardPointer& k, KeyboardPointer::Keys keys, bool tap, int frames) {
  auto runUnder = [&world](Vec2 pixel) { return TouchFieldTakesPress(world, pixel); };
  for (int i = 0; i <= frames; ++i) {
    bool last = i == frames;
    for (const RawPointerEvent& e : k.Update(last ? KeyboardPointer::Keys{} : keys, tap && i == 0, kDt, world.input().screenSize(), runUnder))
      world.input().QueuePointer(e.kind, e.pixel, e.pointerId);
    game.Step(kDt);
  }
  for (int i = 0; i < 3; ++i) {
    for (const RawPointerEvent& e : k.Update({}, false, kDt, world.input().screenSize(), runUnder))
      world.input().QueuePointer(e.kind, e.pixel, e.pointerId);
    game.Step(kDt);
  }
}

// The keys aim at nothing: the privacy form's ACCEPT sits right where the finger would land.
TEST(KeyboardPointer, KeysNeverPressAFormOverTheRunButReachTheRunItself) {
  testing::TempDir dir;
  auto booted = testing::BootGame(testing::ShippedHeadless(dir));
  ASSERT_FALSE(HasFailure());
  Game& game = *booted;
  GameObject* panel = nullptr;
  for (int i = 0; i < 600 && !(panel && panel->activeInHierarchy()); ++i) {
    game.Step(kDt);
    panel = game.world().Find("Privacy Panel");
  }
  ASSERT_TRUE(panel && panel->activeInHierarchy()) << "the form waits for an answer";
  KeyboardPointer k;
  Keys(game.world(), game, k, {false, true}, false, 20);
  Keys(game.world(), game, k, {true, false}, false, 5);
  Keys(game.world(), game, k, {}, true, 2);
  EXPECT_EQ(game.prefs().GetInt("Privacy"), 0) << "no key accepted the form";
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(k.down());

  testing::GameScene scene;
  KeyboardPointer run;
  auto runUnder = [&scene](Vec2 pixel) { return TouchFieldTakesPress(scene.world(), pixel); };
  ASSERT_TRUE(runUnder(KeyboardPointer::Home(scene.world().input().screenSize()))) << "the run lies under the finger";
  for (const RawPointerEvent& e : run.Update({false, true}, false, kDt, scene.world().input().screenSize(), runUnder))
    scene.world().input().QueuePointer(e.kind, e.pixel, e.pointerId);
  scene.Frames(1);
  EXPECT_TRUE(run.down());
  EXPECT_TRUE(FixedTouchField::Pressed) << "the held key presses the run";
}

// Blocked, a held key waits and goes down as soon as the way is clear.
TEST(KeyboardPointer, AHeldKeyGoesDownOnlyWhereThePressIsTaken) {
  KeyboardPointer k;
  bool clear = false;
  std::vector<Vec2> asked;
  auto check = [&](Vec2 p) {
    asked.push_back(p);
    return clear;
  };
  EXPECT_TRUE(k.Update({false, true}, false, kDt, kScreen, check).empty());
  EXPECT_TRUE(k.Update({}, true, kDt, kScreen, check).empty()) << "nor does Space tap";
  EXPECT_FALSE(k.down());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), KeyboardPointer::Home(kScreen));
  clear = true;
  auto down = k.Update({false, true}, false, kDt, kScreen, check);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].kind, PointerEventKind::Down);
  clear = false;
  auto move = k.Update({false, true}, false, kDt, kScreen, check);
  ASSERT_EQ(move.size(), 1u) << "once down it drags on: the press belongs to the run";
  EXPECT_EQ(move[0].kind, PointerEventKind::Move);
}

TEST(WindowPlacement, APhoneShapedWindowShrinksToFitTheDisplay) {
  struct Case {
    DisplayArea area;
    int wantMaxHeight;
  };
  const Case cases[] = {
      {{0, 0, 1280, 800}, 736},    // the 800 px laptop screen: 92 % of it
      {{0, 0, 1280, 1024}, 942},
      {{0, 0, 1920, 1200}, 960},   // room enough: the asked size, never bigger
      {{0, 0, 400, 1080}, 654},    // a narrow display limits the width, aspect kept
  };
  for (const Case& c : cases) {
    int w = 540, h = 960;
    FitToDisplay(w, h, c.area);
    SCOPED_TRACE(c.area.height);
    EXPECT_LE(h, c.wantMaxHeight);
    EXPECT_GE(h, c.wantMaxHeight - 2);
    EXPECT_LE(w, c.area.width);
    EXPECT_NEAR(static_cast<double>(w) / h, 540.0 / 960.0, 0.01);
  }
}

TEST(WindowPlacement, AKeptPlaceIsUsedWhenItFitsAndMovedOntoTheDisplayWhenNot) {
  DisplayArea area{0, 0, 1280, 800};
  WindowPlacement fits{100, 40, 400, 700, false};
  EXPECT_EQ(PlaceOnDisplay(fits, area), fits);
  WindowPlacement off{3000, -200, 540, 960, true};  // left on a second, taller monitor
  WindowPlacement p = PlaceOnDisplay(off, area);
  EXPECT_LE(p.height, 800);
  EXPECT_GE(p.x, 0);
  EXPECT_LE(p.x + p.width, 1280);
  EXPECT_GE(p.y, 0);
  EXPECT_TRUE(p.fullScreen);
}

TEST(WindowPlacement, TheFileKeepsSizePlaceAndFullScreenAndABrokenOneIsIgnoredWithAWarning) {
  testing::TempDir dir;
  auto file = WindowPlacementFile(dir.path());
  std::string warning, error;
  EXPECT_FALSE(ReadWindowPlacement(file, warning));
  EXPECT_TRUE(warning.empty()) << "no file yet is no problem";
  WindowPlacement p{12, 34, 450, 800, true};
  ASSERT_TRUE(WriteWindowPlacement(file, p, error)) << error;
  auto back = ReadWindowPlacement(file, warning);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);

  for (const char* broken : {"not json", "{\"x\": 1}", "{\"x\":0,\"y\":0,\"width\":5,\"height\":9}",
                             "{\"x\":0,\"y\":0,\"width\":500,\"height\":900,\"fullScreen\":3}"}) {
    std::ofstream(file, std::ios::trunc) << broken;
    warning.clear();
    EXPECT_FALSE(ReadWindowPlacement(file, warning)) << broken;
    EXPECT_NE(warning.find(file.string()), std::string::npos) << broken << ": " << warning;
  }
}

TEST(PausePanel, EachButtonAnswersWhereItIsDrawn) {
  PausePanel panel;
  panel.Layout(540, 960);
  for (auto a : {PausePanel::Action::Resume, PausePanel::Action::Sound, PausePanel::Action::Music, PausePanel::Action::Quit}) {
    Rect r = panel.ButtonRect(a);
    EXPECT_GT(r.width, 200);
    EXPECT_EQ(panel.Hit(r.center()), a);
  }
  EXPECT_EQ(panel.Hit({5, 5}), PausePanel::Action::None);
  EXPECT_GT(panel.ButtonRect(PausePanel::Action::Resume).y, panel.ButtonRect(PausePanel::Action::Quit).y) << "resume on top";
}

}  // namespace
}  // namespace gobble
