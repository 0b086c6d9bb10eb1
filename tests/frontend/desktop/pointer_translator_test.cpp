// Mouse and touch events from the window system become the game's pointer events on its
// virtual screen.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/desktop/pointer_translator.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"

namespace gobble::testing {
namespace {

// Feeds hand-built SDL events to a PointerTranslator and checks the pointer events that come out.
// Mouse events carry window pixels and finger events fractions of the window, both with y
// downwards; the results are game pixels with y upwards, scaled and shifted by a Letterbox. The
// translator remembers what is held, so each test makes its own and the order of its calls
// matters. The last test passes the results on to a World's input.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A finger is known by its touch device and finger number together, so tests that leave the device
// at its default stay on one device.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The assertion keeps an empty result from being read, but it returns only from this helper: the
// calling test goes on.
void ExpectEvent(const std::optional<RawPointerEvent>& e, PointerEventKind kind, Vec2 pixel, int id) {
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->kind, kind);
  EXPECT_NEAR(e->pixel.x, pixel.x, 1e-3f);
  EXPECT_NEAR(e->pixel.y, pixel.y, 1e-3f);
  EXPECT_EQ(e->pointerId, id);
}

TEST(PointerTranslator, MouseMapsPixelCentresWithTheYAxisFlipped) {
  PointerTranslator t;
  Letterbox same = Letterbox::Fit(540, 960, 540, 960);
  // Pixel 0 has its centre at 0.5, and counted from the bottom of 960 rows that is 959.5.
  ExpectEvent(t.Translate(MouseButton(true, 0, 0), same), PointerEventKind::Down, {0.5f, 959.5f}, kMousePointerId);
  ExpectEvent(t.Translate(MouseMove(539, 959), same), PointerEventKind::Move, {539.5f, 0.5f}, kMousePointerId);
  ExpectEvent(t.Translate(MouseButton(false, 270, 480), same), PointerEventKind::Up, {270.5f, 479.5f}, kMousePointerId);

  // A window twice as big with bars on the sides: the same game pixel.
  Letterbox wide = Letterbox::Fit(1480, 1920, 540, 960);  // bars of 200 on each side
  // The scale is 2, so x = (741.5 - 200) / 2 = 270.75 and y = 960 - 959.5 / 2 = 480.25. The button
  // is already up here: a mouse move is reported without one held.
  ExpectEvent(t.Translate(MouseMove(200 + 541, 959), wide), PointerEventKind::Move, {270.75f, 480.25f}, kMousePointerId);
}

TEST(PointerTranslator, OnlyTheLeftButtonOfARealMouseCounts) {
  PointerTranslator t;
  Letterbox box = Letterbox::Fit(540, 960, 540, 960);
  EXPECT_FALSE(t.Translate(MouseButton(true, 10, 10, SDL_BUTTON_RIGHT), box));
  EXPECT_FALSE(t.Translate(MouseButton(true, 10, 10, SDL_BUTTON_MIDDLE), box));
  // SDL gives this id to mouse events it makes out of touches. Letting them through would report a
  // touch twice, once as a finger and once as the mouse.
  EXPECT_FALSE(t.Translate(MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), box));
  EXPECT_FALSE(t.Translate(MouseMove(10, 10, SDL_TOUCH_MOUSEID), box));
  // This press is still accepted, so none of the ignored ones above left the button marked as
  // held.
  ASSERT_TRUE(t.Translate(MouseButton(true, 10, 10), box));
  EXPECT_FALSE(t.Translate(MouseButton(true, 10, 10), box)) << "a second down without an up";
  EXPECT_FALSE(t.Translate(SDL_Event{SDL_KEYDOWN}, box));
}

TEST(PointerTranslator, FingersGetTheSmallestFreeIdAndKeepIt) {
  PointerTranslator t;
  Letterbox box = Letterbox::Fit(540, 960, 540, 960);
  // Finger positions get no half-pixel shift: 0.5 of 540 is 270 exactly. The large finger number
  // shows that the id is not taken from it.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 9001, 0.5f, 0.5f), box), PointerEventKind::Down, {270, 480}, 0);
  // Id 0 is held, so this finger gets 1. Its y is 0.75 down from the top, which is 0.25 * 960 =
  // 240 up from the bottom.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 42, 0.25f, 0.75f), box), PointerEventKind::Down, {135, 240}, 1);
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERUP, 9001, 0.5f, 0.5f), box), PointerEventKind::Up, {270, 480}, 0);
  // Finger 1 keeps its id; the next new finger takes the freed 0.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERMOTION, 42, 0.0f, 1.0f), box), PointerEventKind::Move, {0, 0}, 1);
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 5, 1.0f, 0.0f), box), PointerEventKind::Down, {540, 960}, 0);
  // The same finger number on another touch device is another finger.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f, 8), box), PointerEventKind::Down, {270, 480}, 2);
  // Still down are finger 42 and the two fingers numbered 5, one on each device.
  EXPECT_EQ(t.FingersDown(), 3u);
}

TEST(PointerTranslator, FingersTheGameNeverSawGoingDownAreIgnored) {
  PointerTranslator t;
  Letterbox box = Letterbox::Fit(540, 960, 540, 960);
  EXPECT_FALSE(t.Translate(FingerEvent(SDL_FINGERMOTION, 3, 0.5f, 0.5f), box));
  EXPECT_FALSE(t.Translate(FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f), box));
  // The ignored move and up left no trace, so the same finger can still go down as new.
  ASSERT_TRUE(t.Translate(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), box));
  EXPECT_FALSE(t.Translate(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), box)) << "down twice";
}

TEST(PointerTranslator, FingerPositionsFollowTheLetterbox) {
  PointerTranslator t;
  Letterbox tall = Letterbox::Fit(540, 1200, 540, 960);  // bars of 120 above and below
  // 0..1 of the whole window: the top of the game area is 120 / 1200 = 0.1 down.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.1f), tall), PointerEventKind::Down, {270, 960}, 0);
  // 0.05 * 1200 = 60 pixels down is inside the upper bar, 60 above the game area, so y is 960 + 60
  // = 1020. Positions in the bars are not clamped.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERMOTION, 1, 0.5f, 0.05f), tall), PointerEventKind::Move, {270, 1020}, 0);
}

TEST(PointerTranslator, ReleaseAllLetsGoOfEverythingHeld) {
  PointerTranslator t;
  Letterbox box = Letterbox::Fit(540, 960, 540, 960);
  t.Translate(FingerEvent(SDL_FINGERDOWN, 11, 0.5f, 0.5f), box);
  t.Translate(MouseButton(true, 100, 860), box);
  t.Translate(FingerEvent(SDL_FINGERDOWN, 12, 0.25f, 0.25f), box);
  // The mouse comes first although it was pressed second, then the fingers by id.
  auto ups = t.ReleaseAll();
  ASSERT_EQ(ups.size(), 3u);
  EXPECT_EQ(ups[0].pointerId, kMousePointerId);
  EXPECT_EQ(ups[1].pointerId, 0);
  EXPECT_EQ(ups[2].pointerId, 1);
  for (const auto& u : ups) EXPECT_EQ(u.kind, PointerEventKind::Up);
  // A release carries the last known position: 960 - 860.5 = 99.5.
  EXPECT_NEAR(ups[0].pixel.y, 99.5f, 1e-3f);
  EXPECT_EQ(t.FingersDown(), 0u);
  EXPECT_TRUE(t.ReleaseAll().empty());
  // The old ids are free again.
  ExpectEvent(t.Translate(FingerEvent(SDL_FINGERDOWN, 12, 0.5f, 0.5f), box), PointerEventKind::Down, {270, 480}, 0);
}

TEST(PointerTranslator, TranslatedEventsDriveTheGamesInput) {
  World world;
  PointerTranslator t;
  // The game size is read from the world's input, so positions are scaled to the same screen that
  // the input uses.
  Letterbox box = Letterbox::Fit(1080, 1920, world.input().screenWidth(), world.input().screenHeight());
  auto feed = [&](const SDL_Event& e) {
    // Events that translate to nothing are not queued. What is queued is checked only after the
    // next Step.
    if (auto p = t.Translate(e, box)) world.input().QueuePointer(p->kind, p->pixel, p->pointerId);
  };
  feed(MouseButton(true, 539, 1919));  // bottom-left quarter of the window's pixel grid
  world.Step(1.0f / 60);
  EXPECT_TRUE(world.input().GetMouseButtonDown(0));
  // The window is twice the game's size: 539.5 / 2 = 269.75, and 0.5 / 2 = 0.25 up from the
  // bottom.
  EXPECT_NEAR(world.input().mousePosition().x, 269.75f, 1e-3f);
  EXPECT_NEAR(world.input().mousePosition().y, 0.25f, 1e-3f);
  feed(MouseMove(639, 1819));  // 100 window pixels right and up = 50 game pixels
  world.Step(1.0f / 60);
  EXPECT_NEAR(world.input().GetAxis("Mouse X"), 50 * Input::kAxisUnitsPerPixel, 1e-4f);
  // The window's y fell from 1919 to 1819, which is upwards, so the axis is positive.
  EXPECT_NEAR(world.input().GetAxis("Mouse Y"), 50 * Input::kAxisUnitsPerPixel, 1e-4f);
  feed(MouseButton(false, 639, 1819));
  world.Step(1.0f / 60);
  EXPECT_TRUE(world.input().GetMouseButtonUp(0));
  EXPECT_FALSE(world.input().GetMouseButton(0));
}

}  // namespace
}  // namespace gobble::testing
