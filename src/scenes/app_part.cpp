/*
 * Reads the limits and places in app.json and builds the event system, the rating panel, the
 * pointer detector and the debug console from them. BuildAppPart runs the whole chain: content
 * first, then the event system, then whatever needs the game canvas, with the references between
 * components filled in by hand. Presses on the hot spot go to DebugManager, which holds the closed
 * console; the console shows what the trace on the hot spot has gathered. The review object is
 * handed to the Hunger component, which therefore has to exist beforehand.
 */
#include "scenes/app_part.h"

#include "app/debug_console.h"
#include "app/debug_manager.h"
#include "app/in_app_review.h"
#include "app/in_app_review_ui_handler.h"
#include "head/hunger.h"
#include "app/event_system_enabler.h"
#include "app/signal_trace.h"
#include "app/pointer_element_logger.h"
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

// Reads a pair as a whole: both numbers share one range, and a single bad one rejects both. With 0
// .. 1, [0.5, 1.2] is reported and the fallback is returned; nothing is clamped or half used. An
// absent key is reported too.
Vec2 ReadVec2(const ContentReader& r, const std::string& key, Vec2 fallback, float min, float max) {
  if (!r.Has(key)) {
    r.Problem(key, "missing");
    return fallback;
  }
  const Json& j = r.node()[key];
  // The tests run left to right, so j[0] and j[1] are looked at only once j is known to be an
  // array of two.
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

// Serves the start-up scene and the game scene alike, so the two event systems have the same
// parts. The enabler needs both the event system and the input module from its own object.
GameObject* MakeEventSystem(World& w) {
  GameObject* go = w.CreateGameObject(app_names::kEventSystem);
  auto* es = go->AddComponent<EventSystemBehaviour>();
  auto* module = go->AddComponent<StandaloneInputModuleV2>();
  auto* enabler = go->AddComponent<EventSystemEnabler>();
  enabler->m_EventSystem = es;
  enabler->m_InputModule = module;
  return go;
}

// The rating panel: a dimmed backdrop, a card with five stars, submit (awake after the first
// star) and a way out. Submitting and leaving both close it.
InAppReviewUiHandler* BuildReviewPanel(World& w, GameObject& canvas) {
  const Color ink{0.30f, 0.16f, 0.08f};
  const Color gold{1.0f, 0.80f, 0.15f};
  const Color grey{0.72f, 0.70f, 0.66f};
  Image* panel = MakeImage(w, app_names::kReviewPanel, canvas.transform(), UiRect::Stretch(), {0, 0, 0, 0.6f}, true);
  Image* card = MakeImage(w, "Review Card", panel->transform(), UiRect::At({0.5f, 0.5f}, {460, 380}), {0.99f, 0.95f, 0.86f});
  Transform& ct = card->transform();
  MakeText(w, "Review Title", ct, UiRect::At({0.5f, 1}, {420, 70}, {0, -55}), "ENJOYING THE GAME?", 34, ink);
  MakeText(w, "Review Hint", ct, UiRect::At({0.5f, 1}, {420, 40}, {0, -105}), "Tap a star to rate it", 22, ink);
  // The handler lives on the panel itself, so it goes inactive together with the panel at the end
  // of this function.
  auto* handler = panel->gameObject().AddComponent<InAppReviewUiHandler>();
  // The two looks a star can have, kept out of sight.
  Image* on = MakeImage(w, "Active Star", ct, UiRect::At({0, 0}, {1, 1}), gold);
  Image* off = MakeImage(w, "Inactive Star", ct, UiRect::At({0, 0}, {1, 1}), grey);
  on->gameObject().SetActive(false);
  off->gameObject().SetActive(false);
  handler->_activeStar = on;
  handler->_inactiveStar = off;
  // The third star is the centre: i - 2 runs from -2 to 2, which gives offsets of -160, -80, 0, 80
  // and 160. Stars 68 wide at steps of 80 leave gaps of 12.
  for (int i = 0; i < 5; ++i) {
    Button* star = MakeButton(w, app_names::kReviewStarPrefix + std::to_string(i + 1), ct,
                              UiRect::At({0.5f, 0.55f}, {68, 68}, {static_cast<float>((i - 2) * 80), 0}), grey, "*", 40);
    // Pushed in loop order, so _stars[i] is the star that calls Rate(i). The index starts at 0 and
    // the names at 1: "Star 1" calls Rate(0).
    handler->_stars.push_back(star->gameObject().GetComponent<Image>());
    // i is copied into the lambda because the tap comes long after the loop has ended; the handler
    // comes back as t.
    star->onClick.AddBound(handler, "Rate(" + std::to_string(i) + ")", [i](Object* t) { static_cast<InAppReviewUiHandler*>(t)->Rate(i); });
  }
  Button* submit = MakeButton(w, app_names::kReviewSubmitButton, ct, UiRect::At({0.5f, 0}, {260, 76}, {0, 140}), {0.25f, 0.70f, 0.30f},
                              "SUBMIT", 34);
  submit->SetInteractable(false);
  handler->_submitButton = submit;
  Button* close = MakeButton(w, app_names::kReviewCloseButton, ct, UiRect::At({0.5f, 0}, {200, 56}, {0, 55}), {0.60f, 0.58f, 0.55f},
                             "NOT NOW", 26);
  GameObject* root = &panel->gameObject();
  // Captures nothing and works on the object bound with it, so both buttons can use it.
  auto hide = [](Object* t) { static_cast<GameObject*>(t)->SetActive(false); };
  // Three listeners in a deliberate order: the rating is submitted first, then the prompt is
  // ended, and the panel is hidden last. The close button below has the same list without Submit.
  submit->onClick.AddBound<&InAppReviewUiHandler::Submit>(handler, "Submit");
  submit->onClick.AddBound<&InAppReviewUiHandler::Exit>(handler, "Exit");
  submit->onClick.AddBound(root, "SetActive(false)", hide);
  close->onClick.AddBound<&InAppReviewUiHandler::Exit>(handler, "Exit");
  close->onClick.AddBound(root, "SetActive(false)", hide);
  root->SetActive(false);
  return handler;
}

}  // namespace

// Each read passes the field's own default as its fallback, so AppContent's declaration is the one
// place where defaults are set. A new setting needs its key in OnlyKeys as well as a read here.
AppContent ReadAppContent(const ContentReader& root) {
  // "comment" is accepted but not read, which lets the file carry a note.
  root.OnlyKeys({"comment", "debug", "review"});
  AppContent c;
  ContentReader d = root.Object("debug");
  d.OnlyKeys({"hotSpotAnchor", "hotSpotSize", "hotSpotOffset", "holdDuration", "consoleLines"});
  c.hotSpotAnchor = ReadVec2(d, "hotSpotAnchor", c.hotSpotAnchor, 0, 1);
  c.hotSpotSize = ReadVec2(d, "hotSpotSize", c.hotSpotSize, 8, 2000);
  c.hotSpotOffset = ReadVec2(d, "hotSpotOffset", c.hotSpotOffset, -2000, 2000);
  c.holdDuration = d.Float("holdDuration", c.holdDuration, 0.1f, 60);
  c.consoleLines = d.Int("consoleLines", c.consoleLines, 1, 40);
  ContentReader r = root.Object("review");
  r.OnlyKeys({"firstAppearOnLevel", "appearAfterLevels"});
  c.firstAppearOnLevel = r.Int("firstAppearOnLevel", c.firstAppearOnLevel, 0, 100000);
  c.appearAfterLevels = r.Int("appearAfterLevels", c.appearAfterLevels, 0, 100000);
  return c;
}

ContentSection AppContentSection() {
  // The result is dropped on purpose: here the reader runs only for the problems it reports, and
  // BuildAppPart reads the file again for the values.
  return {kAppFile, [](const ContentReader& root) { ReadAppContent(root); }};
}

GameObject* BuildStartupEventSystem(World& world) {
  GameObject* go = MakeEventSystem(world);
  world.DontDestroyOnLoad(go);
  return go;
}

void BuildAppPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  // Problems found in this second reading go into a list nobody looks at; the content section runs
  // the same checks with a reader of its own.
  ContentProblems scratch;
  const AppContent c = ReadAppContent(SectionReader(ctx.setup.content, kAppFile, scratch));
  // The game scene's own event system: a spare while the start-up scene's survives.
  MakeEventSystem(w);
  // Without a canvas the scene still has its event system, but no review prompt, detector or
  // console.
  if (!ctx.canvas) return;

  // The review prompt takes its turn when a level is won, before the hunger meter commits the
  // meal (the meter asks it, and goes on when the panel closes or at once when it is not due).
  InAppReviewUiHandler* panel = BuildReviewPanel(w, *ctx.canvas);
  GameObject* reviewObject = w.CreateGameObject(app_names::kInAppReview);
  auto* review = reviewObject->AddComponent<InAppReview>();
  review->_signalBus = ctx.setup.assets.bus;
  review->_levelNumber = ctx.setup.assets.levelNumber;
  review->_inAppReviewPanel = panel;
  review->_firstAppearOnLevel = c.firstAppearOnLevel;
  review->_appearAfterLevels = c.appearAfterLevels;
  // Takes the first Hunger under the scene's roots, inactive objects included, and stops there. If
  // none has been built yet, the prompt is simply not linked, so the part that makes it has to run
  // earlier.
  for (GameObject* root : w.Roots())
    if (auto* hunger = root->GetComponentInChildren<Hunger>(true)) {
      hunger->_inAppReview = review;
      break;
    }

  auto* detector = ctx.canvas->AddComponent<SpecificUIElementDetector>();
  detector->graphicRaycaster = ctx.canvas->GetComponent<GraphicRaycaster>();

  // The hot spot: invisible, but it takes the touches on its patch of screen.
  Image* spot = MakeImage(w, app_names::kDebugHotSpot, ctx.canvas->transform(), UiRect::At(c.hotSpotAnchor, c.hotSpotSize, c.hotSpotOffset),
                          Color::Clear(), true);
  auto* manager = spot->gameObject().AddComponent<DebugManager>();
  manager->_holdDuration = c.holdDuration;
  auto* trigger = spot->gameObject().AddComponent<EventTrigger>();
  // Down and up only set and clear the tapping state; the hold time given above belongs to
  // DebugManager.
  trigger->Callback(EventTriggerType::PointerDown).AddBound(manager, "set_Tapping(true)", [](Object* t, PointerEventData&) {
    static_cast<DebugManager*>(t)->SetTapping(true);
  });
  trigger->Callback(EventTriggerType::PointerUp).AddBound(manager, "set_Tapping(false)", [](Object* t, PointerEventData&) {
    static_cast<DebugManager*>(t)->SetTapping(false);
  });
  // The trace sits on the hot spot, not on the console, because the console is inactive until it
  // is opened and the trace has to work before that.
  auto* trace = spot->gameObject().AddComponent<SignalTrace>();
  trace->_signalBus = ctx.setup.assets.bus;
  // Twice the console's line count: 12 lines give 24 entries. The reader's range of 1 to 40 keeps
  // the cast from ever seeing a negative number.
  trace->_capacity = static_cast<size_t>(c.consoleLines) * 2;

  // The console starts under the hot spot, closed; opened, it is moved to the top level, where
  // it is a canvas of its own over everything.
  GameObject* console = MakeCanvas(w, app_names::kDebugConsole, 100);
  // false keeps the console's local placement instead of its world pose.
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
  // Switched off once its texts, trace and close button are wired, so it is complete whenever it
  // is opened.
  console->SetActive(false);
  manager->_debugConsole = console;
}

}  // namespace gobble
