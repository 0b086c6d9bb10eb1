/*
 * Tests the debug and input helpers in small worlds built by hand, then the event system and the
 * console in the booted game. Holding time and queued pointer events move on only when a frame is
 * stepped, so the tests step before they read a result. The signal trace and the console's log
 * lines work without frames: they are filled as soon as a signal is fired or a line is logged. The
 * rigs assign component references inside a batch, so they are set by the time it ends.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/debug_console.h"
#include "app/debug_manager.h"
#include "app/event_system_enabler.h"
#include "app/signal_trace.h"
#include "app/pointer_element_logger.h"
#include "app/standalone_input_module_v2.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "frontend/game.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_system_behaviour.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/app_part.h"
#include "scenes/ui_builder.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

constexpr float kFrame = 1.0f / 60;

struct ConsoleRig {
  World world{2};
  DebugManager* manager = nullptr;
  GameObject* console = nullptr;
  GameObject* holder = nullptr;
  ConsoleRig() {
    world.BeginBatch();
    holder = world.CreateGameObject("Hot Spot");
    manager = holder->AddComponent<DebugManager>();
    // At 60 frames a second this is 30 frames; the tests stay clear of the exact edge with 20 or
    // 29 below it and 31 above.
    manager->_holdDuration = 0.5f;
    // The console starts as an inactive child of the hot spot, and opening it moves it to the top
    // level, so its parent tells whether it was ever opened.
    console = world.CreateGameObject("Console", &holder->transform());
    console->SetActive(false);
    manager->_debugConsole = console;
    world.EndBatch();
  }
  // Does not release at the end, so calls in a row continue one press: Hold(29) and then Hold(2)
  // make 31 frames.
  void Hold(int frames) {
    manager->SetTapping(true);
    world.Step(kFrame, frames);
  }
};

TEST(DebugManager, AShortHoldResetsOnReleaseAndTheNextPressStartsFromNothing) {
  ConsoleRig rig;
  rig.Hold(20);  // a third of a second
  EXPECT_NEAR(rig.manager->CurrentHoldingTime(), 20 * kFrame, 1e-4f);
  rig.manager->SetTapping(false);
  rig.world.Step(kFrame);
  EXPECT_EQ(rig.manager->CurrentHoldingTime(), 0.0f);
  // If the two holds were added up, 40 frames would pass the 30 needed and the console would open.
  rig.Hold(20);  // two short holds do not add up
  EXPECT_FALSE(rig.console->activeSelf());
  EXPECT_EQ(rig.console->transform().parent(), &rig.holder->transform());
}

TEST(DebugManager, AFullHoldOpensTheConsoleAtTheTopLevelAndKeepsItOpenWhileHeld) {
  ConsoleRig rig;
  rig.Hold(29);
  EXPECT_FALSE(rig.console->activeSelf()) << "just short of the hold time";
  // 29 frames are about 0.483 s and 31 about 0.517 s, so the result does not depend on rounding in
  // the sum of 30 float steps.
  rig.Hold(2);
  EXPECT_TRUE(rig.console->activeSelf());
  EXPECT_EQ(rig.console->transform().parent(), nullptr);
  rig.console->SetActive(false);  // closed while the finger is still down
  rig.Hold(1);
  EXPECT_TRUE(rig.console->activeSelf()) << "every frame of the same press opens it again";
}

TEST(EventSystemEnabler, ASecondSceneKeepsTheSurvivingEventSystemAndSwitchesOffItsOwn) {
  World world{2};
  world.BeginBatch();
  GameObject* first = world.CreateGameObject("EventSystem");
  auto* es1 = first->AddComponent<EventSystemBehaviour>();
  auto* im1 = first->AddComponent<StandaloneInputModuleV2>();
  im1->SetEnabled(false);  // scene data may start them off; the first scene switches them on
  auto* en1 = first->AddComponent<EventSystemEnabler>();
  en1->m_EventSystem = es1;
  en1->m_InputModule = im1;
  world.EndBatch();
  // No frame is stepped in between: the enabler has done its work by the time EndBatch returns.
  EXPECT_EQ(world.eventSystem().current(), es1);
  EXPECT_TRUE(es1->enabled());
  EXPECT_TRUE(im1->enabled());

  world.BeginBatch();
  GameObject* second = world.CreateGameObject("EventSystem");
  auto* es2 = second->AddComponent<EventSystemBehaviour>();
  auto* im2 = second->AddComponent<StandaloneInputModuleV2>();
  // Unlike in the first scene, nothing is switched off by hand here, so the disabled states
  // checked below come from the enabler.
  auto* en2 = second->AddComponent<EventSystemEnabler>();
  en2->m_EventSystem = es2;
  en2->m_InputModule = im2;
  world.EndBatch();
  EXPECT_FALSE(es2->enabled());
  EXPECT_FALSE(im2->enabled());
  EXPECT_EQ(world.eventSystem().current(), es1);
  EXPECT_TRUE(es1->enabled());
}

// A canvas with a panel and a button on it, over part of the screen.
struct PointerRig {
  World world{2};
  CaptureSink log;
  GameObject* canvas = nullptr;
  StandaloneInputModuleV2* module = nullptr;
  SpecificUIElementDetector* detector = nullptr;
  PointerRig() {
    world.BeginBatch();
    GameObject* es = world.CreateGameObject("EventSystem");
    es->AddComponent<EventSystemBehaviour>();
    module = es->AddComponent<StandaloneInputModuleV2>();
    canvas = MakeCanvas(world, "Canvas", 0);
    // The panel covers 300 x 300 around the centre and the badge 100 x 100 on top of it, so a
    // press at the centre meets both and one at (5, 5) meets neither.
    Image* panel = MakeImage(world, "Panel", canvas->transform(), UiRect::At({0.5f, 0.5f}, {300, 300}), Color::White(), true);
    MakeImage(world, "Badge", panel->transform(), UiRect::At({0.5f, 0.5f}, {100, 100}), Color::White(), true);
    detector = canvas->AddComponent<SpecificUIElementDetector>();
    detector->graphicRaycaster = canvas->GetComponent<GraphicRaycaster>();
    world.EndBatch();
    world.Step(kFrame);
  }
  Vec2 Centre() { return {world.input().screenSize().x / 2, world.input().screenSize().y / 2}; }
  // QueuePointer only stores the event; the step has it handled, so log lines and hits can be read
  // on return.
  void Press(PointerEventKind kind, Vec2 at) {
    world.input().QueuePointer(kind, at);
    world.Step(kFrame);
  }
  // Leaves out unrelated log lines and appends the context, so a test also checks which object
  // each line is attached to.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const LogEntry& e : log.Entries())
      if (e.message.find("UI Element under pointer") != std::string::npos) out.push_back(e.message + " @" + e.context);
    return out;
  }
};

TEST(SpecificUIElementDetector, NamesWhatIsUnderThePointerNearestFirstOnPressAndRelease) {
  PointerRig rig;
  rig.Press(PointerEventKind::Down, rig.Centre());
  rig.Press(PointerEventKind::Up, rig.Centre());
  EXPECT_EQ(rig.Lines(), (std::vector<std::string>{"Mouse Down UI Element under pointer: Badge @Badge",
                                                   "Mouse Down UI Element under pointer: Panel @Panel",
                                                   "Mouse Up UI Element under pointer: Badge @Badge",
                                                   "Mouse Up UI Element under pointer: Panel @Panel"}));
}

TEST(SpecificUIElementDetector, APressOverEmptySpaceLogsNothing) {
  PointerRig rig;
  rig.Press(PointerEventKind::Down, {5, 5});
  rig.Press(PointerEventKind::Up, {5, 5});
  EXPECT_TRUE(rig.Lines().empty());
  rig.world.Step(kFrame, 3);  // no press, nothing either
  EXPECT_TRUE(rig.Lines().empty());
}

TEST(StandaloneInputModuleV2, TellsWhatEachPointerLastHit) {
  PointerRig rig;
  EXPECT_EQ(rig.module->GetPointerObject(), nullptr) << "no event yet";
  rig.Press(PointerEventKind::Down, rig.Centre());
  ASSERT_NE(rig.module->GetPointerObject(), nullptr);
  // Only the nearest hit is kept, so the panel below the badge is not reported.
  EXPECT_EQ(rig.module->GetPointerObject()->name, "Badge");
  // Without an argument the mouse pointer is meant.
  EXPECT_EQ(rig.module->GetPointerObject(kMousePointerId), rig.module->GetPointerObject());
  EXPECT_EQ(rig.module->GetPointerObject(3), nullptr) << "a finger never seen";
  // The release replaces the stored hit even though it met nothing; the object pressed earlier is
  // not kept.
  rig.Press(PointerEventKind::Up, {5, 5});
  EXPECT_EQ(rig.module->GetPointerObject(), nullptr) << "the last event hit nothing";
}

TEST(SignalTrace, KeepsTheRecentSignalsWithRunsCountedOnOneLine) {
  World world{2};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  world.BeginBatch();
  auto* trace = world.CreateGameObject("Trace")->AddComponent<SignalTrace>();
  trace->_signalBus = bus;
  // The capacity counts lines, not signals. The four coin sounds share one line, so the signals
  // below make four lines, and LevelStartSignal drops out to leave three.
  trace->_capacity = 3;
  world.EndBatch();
  bus->Fire(LevelStartSignal());
  for (int i = 0; i < 4; ++i) bus->Fire(SoundSignal(SFx::Coin));
  bus->Fire(LevelWinSignal());
  bus->Fire(LevelRefreshSignal());
  ASSERT_EQ(trace->entries().size(), 3u) << "the oldest go";
  EXPECT_STREQ(trace->entries()[0].name, "SoundSignal");
  EXPECT_EQ(trace->entries()[0].count, 4);
  EXPECT_STREQ(trace->entries()[2].name, "LevelRefreshSignal");
  trace->gameObject().SetActive(false);
  bus->Fire(LevelStartSignal());
  EXPECT_STREQ(trace->entries().back().name, "LevelRefreshSignal") << "a disabled trace has let go of the bus";
}

// The trace comes after every listener, also those that subscribed after it: a signal fired by
// a listener shows before the one that listener heard.
TEST(SignalTrace, NotesASignalAfterAllItsListeners) {
  World world{2};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  world.BeginBatch();
  auto* trace = world.CreateGameObject("Trace")->AddComponent<SignalTrace>();
  trace->_signalBus = bus;
  world.EndBatch();
  int heard = 0;
  // The inner Fire runs to its end within this listener, the trace included, before the outer
  // signal gets to the trace. That is why SoundSignal becomes entry 0 and LevelWinSignal entry 1.
  bus->Subscribe(SignalListener<LevelWinSignal>::From([&](LevelWinSignal) {
    ++heard;
    bus->Fire(SoundSignal(SFx::Coin));
  }));
  bus->Fire(LevelWinSignal());
  ASSERT_EQ(heard, 1);
  ASSERT_EQ(trace->entries().size(), 2u);
  EXPECT_STREQ(trace->entries()[0].name, "SoundSignal");
  EXPECT_STREQ(trace->entries()[1].name, "LevelWinSignal");
}

TEST(DebugConsole, CollectsLogLinesWhileClosed) {
  World world{2};
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Console");
  auto* console = go->AddComponent<DebugConsole>();
  // Three lines are logged below, so the first drops out; each kept line begins with a letter for
  // its level.
  console->_lines = 2;
  // Switched off inside the batch, so the console is already inactive when the lines are logged,
  // and collecting them cannot depend on it being open.
  go->SetActive(false);
  world.EndBatch();
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  EXPECT_EQ(console->logLines(), (std::deque<std::string>{"W two", "E three"}));
}

// The game's own scenes: the start-up scene's event system survives into the game scene, whose
// own copy is the spare; the console opens when its hot spot is held down.
TEST(UtilitiesInTheGame, OneEventSystemAcrossScenesAndTheConsoleOpensOnALongPress) {
  testing::TempDir dir;
  GameOptions o;
  o.dataDir = dir.path() / "data";
  o.contentDir = testing::ShippedContent();
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  World& w = game.world();
  // Kept to compare identity later: the game scene brings an event system of the same name, so a
  // check by name would not tell them apart.
  Object* startup = w.eventSystem().current();
  ASSERT_NE(startup, nullptr);
  w.scenes().LoadSceneNow(1);
  w.Step(kFrame);
  EXPECT_EQ(w.eventSystem().current(), startup) << "the start-up scene's event system lives on";
  // The spare object stays in the scene with its component disabled, so two roots carry the name
  // and only the enabled state separates them.
  int enabled = 0, spare = 0;
  for (GameObject* root : w.Roots())
    if (root->name == app_names::kEventSystem) (root->GetComponent<EventSystemBehaviour>()->enabled() ? enabled : spare)++;
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(spare, 1);

  GameObject* spot = w.Find(app_names::kDebugHotSpot);
  ASSERT_NE(spot, nullptr);
  Vec2 at = spot->GetComponent<RectTransform>()->WorldRect().center();
  w.input().QueuePointer(PointerEventKind::Down, at);
  // The cast cuts off any fraction of a frame, and the two extra frames make up for that: a hold
  // of 0.5 s would give about 30 + 2.
  const int frames = static_cast<int>(spot->GetComponent<DebugManager>()->_holdDuration / kFrame) + 2;
  for (int i = 0; i < frames; ++i) game.Step(kFrame);
  // Find serves as the test for open: it returns the console after the hold and nullptr once it is
  // closed.
  GameObject* console = w.Find(app_names::kDebugConsole);
  ASSERT_NE(console, nullptr) << "open after the hold";
  EXPECT_EQ(console->transform().parent(), nullptr);
  // The press has to end before Close, because a hold past its time opens the console again on
  // every frame.
  w.input().QueuePointer(PointerEventKind::Up, at);
  game.Step(kFrame);
  console->GetComponent<DebugConsole>()->Close();
  EXPECT_EQ(w.Find(app_names::kDebugConsole), nullptr);
}

}  // namespace
}  // namespace gobble
