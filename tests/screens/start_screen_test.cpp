/*
 * Checks when the start prompt shows and which touches begin a run, on a canvas with the touch
 * field below, the prompt over it and the other screens on top. Touches are queued on the world's
 * input and take effect when the world steps; a touch that reaches the prompt makes its handler
 * fire LevelStartSignal, which the fixture counts in starts. Showing and hiding follow other
 * signals, which the tests fire themselves or provoke by dragging.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "player/fixed_touch_field.h"
#include "scenes/screens_part.h"
#include "scenes/ui_builder.h"
#include "screens/start_ui_handler.h"

namespace gobble {
namespace {

// The game canvas as the scene builds it: the touch field, the start prompt wired to its
// handler, then the other screens on top.
struct StartFixture {
  // Declared before the world, so it is destroyed after it. The world and the level number keep
  // using this store for as long as they live.
  MemoryPrefsStore prefs;
  World world{5};
  SignalBus* bus;
  GameObject* prompt = nullptr;
  StartUiHandler* handler = nullptr;
  Screens screens;
  int starts = 0;

  StartFixture() {
    // The touch field keeps static state that outlives a world. It is reset before building and
    // again in the destructor, so no test inherits a finger or setting from another.
    FixedTouchField::ResetGlobals();
    world.SetPrefs(&prefs);
    bus = world.CreateAsset<SignalBus>("bus");
    auto* levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("levelNumber", &prefs, "LevelNumber");
    bus->Subscribe(SignalListener<LevelStartSignal>::From([this](LevelStartSignal) { ++starts; }));
    // The bus, panel and callback are assigned after AddComponent. Building everything in one
    // batch means they are in place when the batch closes.
    world.BeginBatch();
    GameObject* canvas = MakeCanvas(world, "Game Canvas", 0);
    Image* field = MakeImage(world, "Touch Field", canvas->transform(), UiRect::Stretch(), Color::Clear(), true);
    field->gameObject().AddComponent<FixedTouchField>()->_signalBus = bus;
    prompt = MakeRect(world, "Start Panel", canvas->transform(), UiRect::Stretch());
    handler = canvas->AddComponent<StartUiHandler>();
    handler->_signalBus = bus;
    handler->_panel = prompt;
    StartUiHandler* h = handler;
    prompt->AddComponent<StartPanel>()->_onTap.push_back([h] { h->OnClick(); });
    screens = BuildScreens(world, *canvas, bus, levelNumber, ScreensTuning{});
    world.EndBatch();
    world.Step(1.0f / 60);
  }
  ~StartFixture() { FixedTouchField::ResetGlobals(); }

  void TapAt(Vec2 pixel) {
    // Down and up each get a frame of their own, so the press is seen as held before it is
    // released.
    world.input().QueuePointer(PointerEventKind::Down, pixel);
    world.Step(1.0f / 60);
    world.input().QueuePointer(PointerEventKind::Up, pixel);
    world.Step(1.0f / 60);
  }
};

TEST(StartPrompt, ShowsAfterRefreshReviveAndHaltAndHidesAtTheFinishAndOnMovement) {
  struct Case {
    const char* what;
    std::function<void(SignalBus&)> fire;
    bool shown;
  };
  // The rows share one fixture and alternate between hidden and shown, starting from a visible
  // prompt. Each signal therefore has to change the state; one that did nothing would fail its
  // row.
  const Case cases[] = {
      {"movement", [](SignalBus& b) { b.Fire(MovementStartSignal()); }, false},
      {"halt", [](SignalBus& b) { b.Fire(MovementHaltSignal()); }, true},
      {"finish line", [](SignalBus& b) { b.Fire(FinishLineSignal()); }, false},
      {"revive", [](SignalBus& b) { b.Fire(PlayerReviveSignal()); }, true},
      {"movement again", [](SignalBus& b) { b.Fire(MovementStartSignal()); }, false},
      {"refresh", [](SignalBus& b) { b.Fire(LevelRefreshSignal()); }, true},
  };
  StartFixture f;
  ASSERT_TRUE(f.prompt->activeSelf());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fire(*f.bus);
    EXPECT_EQ(f.prompt->activeSelf(), c.shown);
  }
}

TEST(StartPrompt, ATouchAnywhereOnTheTrackStartsTheRunOnlyWhileItShows) {
  StartFixture f;
  f.TapAt({100, 200});
  EXPECT_EQ(f.starts, 1);
  f.bus->Fire(MovementStartSignal());
  f.TapAt({400, 600});
  EXPECT_EQ(f.starts, 1) << "the prompt is gone";
  f.bus->Fire(MovementHaltSignal());
  f.TapAt({400, 600});
  EXPECT_EQ(f.starts, 2);
}

TEST(StartPrompt, AHeldDragStartsTheRunAndHidesThePromptForTheRun) {
  StartFixture f;
  Input& in = f.world.input();
  in.QueuePointer(PointerEventKind::Down, {270, 300});
  f.world.Step(1.0f / 60);
  for (int i = 1; i <= 20; ++i) {  // the finger stays down and steers
    // Twenty moves of 6 pixels take the finger from 270 to 390, where it is lifted below. The
    // whole drag must count as a single start.
    in.QueuePointer(PointerEventKind::Move, {270.0f + 6.0f * static_cast<float>(i), 300});
    f.world.Step(1.0f / 60);
  }
  EXPECT_EQ(f.starts, 1);
  EXPECT_FALSE(f.prompt->activeSelf()) << "the prompt must not stay over the run";
  in.QueuePointer(PointerEventKind::Up, {390, 300});
  f.world.Step(1.0f / 60);
  f.TapAt({270, 300});
  EXPECT_EQ(f.starts, 1);
  f.bus->Fire(LevelRefreshSignal());
  EXPECT_TRUE(f.prompt->activeSelf()) << "back for the next level";
}

TEST(StartPrompt, PressingTheSettingsButtonDoesNotStartTheRun) {
  StartFixture f;
  // The point comes from the button's own rectangle, so the test survives a change of layout. The
  // prompt covers the canvas at this moment, so the button must take the touch ahead of it.
  Vec2 at = f.screens.settingsButton->gameObject().GetComponent<RectTransform>()->WorldRect().center();
  f.TapAt(at);
  EXPECT_EQ(f.starts, 0);
  EXPECT_TRUE(f.screens.settingsPanel->activeSelf());
}

}  // namespace
}  // namespace gobble
