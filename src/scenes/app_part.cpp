#include "scenes/app_part.h"

#include "app/debug_console.h"
#include "app/debug_manager.h"
#include "app/event_system_enabler.h"
#include "app/signal_trace.h"
#include "app/specific_ui_element_detector.h"
#include "app/standalone_input_module_v2.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system_behaviour.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/game_content.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"

namespace gobble {

namespace {

constexpr const char* kAppFile = "app.json";

Vec2 ReadVec2(const ContentReader& r, const std::string& key, Vec2 fallback, float min, float max) {
  if (!r.Has(key)) {
    r.Problem(key, "missing");
    return fallback;
  }
  const Json& j = r.node()[key];
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    r.Problem(key, "must be [x, y]");
    return fallback;
  }
  Vec2 v{j[0].get<float>(), j[1].get<float>()};
  if (v.x < min || v.x > max || v.y < min || v.y > max) {
    r.Problem(key, "values must be within " + std::to_string(min) + " .. " + std::to_string(max));
    return fallback;
  }
  return v;
}

GameObject* MakeEventSystem(World& w) {
  GameObject* go = w.CreateGameObject(app_names::kEventSystem);
  auto* es = go->AddComponent<EventSystemBehaviour>();
  auto* module = go->AddComponent<StandaloneInputModuleV2>();
  auto* enabler = go->AddComponent<EventSystemEnabler>();
  enabler->m_EventSystem = es;
  enabler->m_InputModule = module;
  return go;
}

}  // namespace

AppContent ReadAppContent(const ContentReader& root) {
  root.OnlyKeys({"comment", "debug"});
  AppContent c;
  ContentReader d = root.Object("debug");
  d.OnlyKeys({"hotSpotAnchor", "hotSpotSize", "hotSpotOffset", "holdDuration", "consoleLines"});
  c.hotSpotAnchor = ReadVec2(d, "hotSpotAnchor", c.hotSpotAnchor, 0, 1);
  c.hotSpotSize = ReadVec2(d, "hotSpotSize", c.hotSpotSize, 8, 2000);
  c.hotSpotOffset = ReadVec2(d, "hotSpotOffset", c.hotSpotOffset, -2000, 2000);
  c.holdDuration = d.Float("holdDuration", c.holdDuration, 0.1f, 60);
  c.consoleLines = d.Int("consoleLines", c.consoleLines, 1, 40);
  return c;
}

ContentSection AppContentSection() {
  return {kAppFile, [](const ContentReader& root) { ReadAppContent(root); }};
}

GameObject* BuildStartupEventSystem(World& world) {
  GameObject* go = MakeEventSystem(world);
  world.DontDestroyOnLoad(go);
  return go;
}

void BuildAppPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  ContentProblems scratch;
  const AppContent c = ReadAppContent(SectionReader(ctx.setup.content, kAppFile, scratch));
  // The game scene's own event system: a spare while the start-up scene's survives.
  MakeEventSystem(w);
  if (!ctx.canvas) return;

  auto* detector = ctx.canvas->AddComponent<SpecificUIElementDetector>();
  detector->graphicRaycaster = ctx.canvas->GetComponent<GraphicRaycaster>();

  // The hot spot: invisible, but it takes the touches on its patch of screen.
  Image* spot = MakeImage(w, app_names::kDebugHotSpot, ctx.canvas->transform(), UiRect::At(c.hotSpotAnchor, c.hotSpotSize, c.hotSpotOffset),
                          Color::Clear(), true);
  auto* manager = spot->gameObject().AddComponent<DebugManager>();
  manager->_holdDuration = c.holdDuration;
  auto* trigger = spot->gameObject().AddComponent<EventTrigger>();
  trigger->Callback(EventTriggerType::PointerDown).AddBound(manager, "set_Tapping(true)", [](Object* t, PointerEventData&) {
    static_cast<DebugManager*>(t)->SetTapping(true);
  });
  trigger->Callback(EventTriggerType::PointerUp).AddBound(manager, "set_Tapping(false)", [](Object* t, PointerEventData&) {
    static_cast<DebugManager*>(t)->SetTapping(false);
  });
  auto* trace = spot->gameObject().AddComponent<SignalTrace>();
  trace->_signalBus = ctx.setup.assets.bus;
  trace->_capacity = static_cast<size_t>(c.consoleLines) * 2;

  // The console starts under the hot spot, closed; opened, it is moved to the top level, where
  // it is a canvas of its own over everything.
  GameObject* console = MakeCanvas(w, app_names::kDebugConsole, 100);
  console->transform().SetParent(&spot->transform(), false);
  Image* back = MakeImage(w, "Debug Backdrop", console->transform(), UiRect::Stretch(), {0.05f, 0.05f, 0.08f, 0.88f}, true);
  Transform& bt = back->transform();
  const Color ink{0.85f, 0.95f, 0.85f};
  Text* log = MakeText(w, "Debug Log", bt, {{0, 0.45f}, {1, 1}, {0, -10}, {-20, -20}, {0.5f, 0.5f}}, "LOG", 14, ink);
  Text* signals = MakeText(w, "Debug Signals", bt, {{0, 0.12f}, {1, 0.45f}, {0, 0}, {-20, -10}, {0.5f, 0.5f}}, "SIGNALS", 14, ink);
  Text* device = MakeText(w, "Debug Device", bt, {{0, 0.06f}, {1, 0.12f}, {0, 0}, {-20, 0}, {0.5f, 0.5f}}, "", 14, ink);
  for (Text* t : {log, signals, device}) t->alignment = TextAnchor::UpperLeft;
  Button* close = MakeButton(w, app_names::kDebugCloseButton, bt, UiRect::At({0.5f, 0}, {200, 44}, {0, 30}), {0.6f, 0.2f, 0.2f}, "CLOSE", 22);
  auto* view = console->AddComponent<DebugConsole>();
  view->_logText = log;
  view->_signalText = signals;
  view->_deviceText = device;
  view->_signalTrace = trace;
  view->_lines = static_cast<size_t>(c.consoleLines);
  close->onClick.AddBound<&DebugConsole::Close>(view, "Close");
  console->SetActive(false);
  manager->_debugConsole = console;
}

}  // namespace gobble
