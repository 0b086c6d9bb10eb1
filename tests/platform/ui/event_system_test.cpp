// Which element gets pointer-down, pointer-up and click: the topmost raycast target under the
// pointer (canvas sorting order, then hierarchy order), bubbling up to the nearest handler,
// with blockers, inactive objects and non-targets in the way or not.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "ui_test_util.h"

namespace gobble {
namespace {

using namespace ui_test;
using Log_ = std::vector<std::string>;

// A at (100,100)-(200,200) and B at (300,100)-(400,200), both handling everything.
struct Scene {
  // Both boxes record into one shared log, so the order of its entries is the order in which
  // events reached either of them.
  World world;
  Log_ log;
  GameObject* canvas;
  GameObject* a;
  GameObject* b;
  // A is made before B and the two do not overlap. Anything a scenario adds to this canvas
  // afterwards becomes a later sibling, so it lies over both unless its sibling index is changed.
  Scene() {
    canvas = MakeCanvas(world, "C");
    a = MakeBox(world, canvas, "A", {100, 100, 100, 100});
    b = MakeBox(world, canvas, "B", {300, 100, 100, 100});
    Listen<AllLog>(a, log);
    Listen<AllLog>(b, log);
  }
};

// The setup runs on a finished Scene and before the tap. The expected list is the whole log, so an
// empty list means that no listener heard anything, not merely that no click came.
struct Scenario {
  const char* name;
  std::function<void(Scene&)> setup;
  Vec2 down, up;
  std::vector<std::string> expected;
  int pointer = kMousePointerId;
};

// Covers the 540 x 960 canvas as its last sibling and carries no handler. While it can be hit it
// swallows a press on A, because bubbling goes up from the blocker to its own ancestors, and A is
// not one of them.
GameObject* FullScreen(Scene& s, const char* name = "Stop") { return MakeBox(s.world, s.canvas, name, {0, 0, 540, 960}); }

// A spans x 100..200 and B x 300..400, both at y 100..200, so the third point misses the two of
// them.
const Vec2 kOnA{150, 150}, kOnB{350, 150}, kOnNothing{470, 800};
const Log_ kAClick{"A:down", "A:up", "A:click"};

// Several rows share the same tap on A and differ in the one thing their setup changes, so a wrong
// log points at that rule.
const Scenario kScenarios[] = {
    {"press and release on the element", [](Scene&) {}, kOnA, kOnA, kAClick},
    {"a finger works like the mouse", [](Scene&) {}, kOnA, kOnA, kAClick, 0},
    {"release elsewhere: up, no click", [](Scene&) {}, kOnA, kOnNothing, {"A:down", "A:up"}},
    {"release over another handler: it gets nothing", [](Scene&) {}, kOnA, kOnB, {"A:down", "A:up"}},
    {"press on nothing, release on an element", [](Scene&) {}, kOnNothing, kOnA, {}},
    {"an active full-screen target blocks what is behind", [](Scene& s) { FullScreen(s); }, kOnA, kOnA, {}},
    {"an inactive blocker does not", [](Scene& s) { FullScreen(s)->SetActive(false); }, kOnA, kOnA, kAClick},
    {"a blocker that is no raycast target does not",
     [](Scene& s) { FullScreen(s)->GetComponent<Image>()->raycastTarget = false; }, kOnA, kOnA, kAClick},
    {"a disabled blocker graphic does not", [](Scene& s) { FullScreen(s)->GetComponent<Image>()->SetEnabled(false); }, kOnA, kOnA,
     kAClick},
    {"a blocker in a group that lets raycasts through does not",
     [](Scene& s) { FullScreen(s)->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, kOnA, kOnA, kAClick},
    {"a blocked element's inactive ancestor hides it too",
     [](Scene& s) {
       // The panel's own image is taken out of the raycast first, leaving Top as the one thing
       // that could cover A. Top itself stays active, so what removes it from the hits is its
       // inactive parent.
       GameObject* panel = MakeBox(s.world, s.canvas, "Panel", {0, 0, 540, 960});
       panel->GetComponent<Image>()->raycastTarget = false;
       GameObject* top = MakeBox(s.world, panel, "Top", {100, 100, 100, 100});
       Listen<AllLog>(top, s.log);
       panel->SetActive(false);
     },
     kOnA, kOnA, kAClick},
    {"a later sibling is on top",
     [](Scene& s) { Listen<AllLog>(MakeBox(s.world, s.canvas, "Over", {120, 120, 60, 60}), s.log); }, kOnA, kOnA,
     {"Over:down", "Over:up", "Over:click"}},
    {"an earlier sibling is below",
     [](Scene& s) {
       // The box covers x and y 120..180, which includes the tap at (150, 150). Created last, it
       // would be on top; index 0 moves it in front of A in the child list and so beneath it on
       // screen.
       GameObject* under = MakeBox(s.world, s.canvas, "Under", {120, 120, 60, 60});
       Listen<AllLog>(under, s.log);
       under->transform().SetSiblingIndex(0);
     },
     kOnA, kOnA, kAClick},
    {"a higher sorting order wins though earlier in the hierarchy",
     [](Scene& s) {
       // The first canvas gets the higher order while C2 comes later in the hierarchy. Late fills
       // the screen, so it would take the tap if hierarchy order were compared before sorting
       // order.
       s.canvas->GetComponent<Canvas>()->sortingOrder = 5;
       GameObject* c2 = MakeCanvas(s.world, "C2", 0);
       Listen<AllLog>(MakeBox(s.world, c2, "Late", {0, 0, 540, 960}), s.log);
     },
     kOnA, kOnA, kAClick},
    {"a later canvas with a higher order is on top",
     [](Scene& s) {
       // Order 3 and the later place in the hierarchy agree here, the counterpart of the case
       // above where they pull apart.
       GameObject* c2 = MakeCanvas(s.world, "C2", 3);
       Listen<AllLog>(MakeBox(s.world, c2, "Top", {0, 0, 540, 960}), s.log);
     },
     kOnA, kOnA, {"Top:down", "Top:up", "Top:click"}},
    {"equal sorting orders: the later canvas is on top",
     [](Scene& s) {
       // With both orders at 0 the tie is broken by hierarchy order, and C2 was created second.
       GameObject* c2 = MakeCanvas(s.world, "C2", 0);
       Listen<AllLog>(MakeBox(s.world, c2, "Later", {0, 0, 540, 960}), s.log);
     },
     kOnA, kOnA, {"Later:down", "Later:up", "Later:click"}},
    {"a canvas without a ray caster is not hit",
     [](Scene& s) {
       // The false leaves the ray caster out. Order 10 would put this canvas above the first one,
       // so A getting the tap shows that the order counts for nothing without a ray caster.
       GameObject* c2 = MakeCanvas(s.world, "C2", 10, false);
       Listen<AllLog>(MakeBox(s.world, c2, "Deaf", {0, 0, 540, 960}), s.log);
     },
     kOnA, kOnA, kAClick},
    {"a disabled canvas is not hit",
     [](Scene& s) {
       // Just the Canvas component is switched off further down. The object, its ray caster and
       // the listening box stay active, and order 10 would otherwise win.
       GameObject* c2 = MakeCanvas(s.world, "C2", 10);
       Listen<AllLog>(MakeBox(s.world, c2, "Off", {0, 0, 540, 960}), s.log);
       c2->GetComponent<Canvas>()->SetEnabled(false);
     },
     kOnA, kOnA, kAClick},
    {"a nested canvas overriding sorting sorts on its own",
     [](Scene& s) {
       // Three layers compete for one point: A's canvas at 0, this one at 5 and the nested one at
       // 9. Were the nested canvas sorted along with its parent, Mid would cover it.
       GameObject* c2 = MakeCanvas(s.world, "C2", 5);
       GameObject* nested = s.world.CreateGameObject("Nested", &s.a->transform());
       Canvas* c = nested->AddComponent<Canvas>();
       c->overrideSorting = true;
       c->sortingOrder = 9;
       // The nested canvas has its own sorting, so it also needs its own ray caster to be hit.
       nested->AddComponent<GraphicRaycaster>();
       RectTransform* rt = nested->GetComponent<RectTransform>();
       // Anchors at the parent's corners and a zero size delta make Nested exactly as large as A.
       // Pop at (0, 0) with size 100 x 100 then covers A and the tap point.
       rt->SetAnchors({0, 0}, {1, 1});
       rt->SetSizeDelta({0, 0});
       Listen<AllLog>(MakeBox(s.world, nested, "Pop", {0, 0, 100, 100}), s.log);
       Listen<AllLog>(MakeBox(s.world, c2, "Mid", {0, 0, 540, 960}), s.log);
     },
     kOnA, kOnA, {"Pop:down", "Pop:up", "Pop:click"}},
    {"a child without handlers passes the press to its parent",
     [](Scene& s) { MakeBox(s.world, s.a, "Icon", {10, 10, 50, 50}); }, kOnA, kOnA, kAClick},
    {"a child with a handler takes the press itself",
     [](Scene& s) { Listen<AllLog>(MakeBox(s.world, s.a, "Badge", {10, 10, 80, 80}), s.log); }, kOnA, kOnA,
     {"Badge:down", "Badge:up", "Badge:click"}},
    {"down and click handlers on different ancestors",
     [](Scene& s) { Listen<DownUpLog>(MakeBox(s.world, s.a, "Knob", {10, 10, 80, 80}), s.log); }, kOnA, kOnA,
     {"Knob:down", "Knob:up", "A:click"}},
    {"a click-only element takes the press for its click",
     [](Scene& s) { Listen<ClickLog>(MakeBox(s.world, s.canvas, "Link", {100, 500, 100, 50}), s.log); }, {150, 520}, {150, 520},
     {"Link:click"}},
    {"a disabled handler is skipped for the next ancestor",
     [](Scene& s) {
       // The child is still the topmost graphic and is hit; only its listener is off. The search
       // for a handler therefore goes on from the child to A.
       GameObject* child = MakeBox(s.world, s.a, "Muted", {10, 10, 80, 80});
       Listen<AllLog>(child, s.log)->SetEnabled(false);
     },
     kOnA, kOnA, kAClick},
};

// A fresh Scene for each row keeps objects, logs and pointer state of one scenario from leaking
// into the next.
TEST(EventSystemDispatch, TopmostTargetUnderThePointerGetsTheEvents) {
  for (const Scenario& sc : kScenarios) {
    SCOPED_TRACE(sc.name);
    Scene s;
    sc.setup(s);
    Tap(s.world, sc.down, sc.up, sc.pointer);
    EXPECT_EQ(s.log, sc.expected);
  }
}

TEST(EventSystemDispatch, RaycastListsEveryHitTopmostFirst) {
  Scene s;
  // Offsets are relative to A, so the icon covers 110..160 on both axes and holds the point (120,
  // 120) cast below.
  GameObject* icon = MakeBox(s.world, s.a, "Icon", {10, 10, 50, 50});
  GameObject* back = MakeBox(s.world, s.canvas, "Back", {0, 0, 540, 960});
  // Back is created last, so without this move it would lie over A and the icon and come first in
  // the list.
  back->transform().SetSiblingIndex(0);
  s.world.Step(1.0f / 60);
  auto hits = s.world.eventSystem().RaycastAll({120, 120});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject.Get(), icon);
  EXPECT_EQ(hits[1].gameObject.Get(), s.a);
  EXPECT_EQ(hits[2].gameObject.Get(), back);
  EXPECT_EQ(hits[0].graphic.Get(), icon->GetComponent<Image>());
  EXPECT_GT(hits[0].depth, hits[1].depth);
  // The point lies on A's top edge, y 200, and outside the icon, which leaves A and Back.
  EXPECT_EQ(s.world.eventSystem().RaycastAll({199.5f, 200}).size(), 2u) << "edges belong to the element";
  // Half a pixel past A's right edge at x 200, so Back is the single hit.
  EXPECT_EQ(s.world.eventSystem().RaycastAll({200.5f, 150}).size(), 1u);
}

TEST(EventSystemDispatch, RaycastsSeeGroupsAndGraphicsChangedSinceTheLastCast) {
  // The walks ask each object whether it holds a graphic or a group before looking at its
  // components; what changed since the previous cast must show in the next.
  Scene s;
  // A child of A without a graphic: the first cast must pass through it and report A alone.
  GameObject* plain = s.world.CreateGameObject("Plain", &s.a->transform());
  plain->AddComponent<RectTransform>();
  // This is the one frame stepped in the test. The casts below follow each change directly, so an
  // answer remembered from the frame or from an earlier cast would show up as a wrong list.
  s.world.Step(1.0f / 60);
  auto objects = [&](Vec2 p) {
    std::vector<std::string> names;
    // There is one name per hit and not per object, so an object hit through two graphics appears
    // twice.
    for (const RaycastResult& r : s.world.eventSystem().RaycastAll(p)) names.push_back(r.gameObject.Get()->name);
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(objects(kOnA), V{"A"});
  plain->AddComponent<Text>();
  plain->AddComponent<Image>();
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(objects(kOnA), (V{"Plain", "Plain", "A"})) << "both graphics of one object are hit";
  auto* group = s.canvas->AddComponent<CanvasGroup>();
  // The group sits on the canvas object, above all the graphics, so this one flag empties the
  // result.
  group->blocksRaycasts = false;
  EXPECT_EQ(objects(kOnA), V{});
  s.world.Destroy(group);
  // The hits return right after the group is destroyed, with no frame in between.
  EXPECT_EQ(objects(kOnA), (V{"Plain", "Plain", "A"}));
  // The graphics are untouched here; without the ray caster the canvas is simply not asked.
  s.world.Destroy(s.canvas->GetComponent<GraphicRaycaster>());
  EXPECT_EQ(objects(kOnA), V{});
}

TEST(EventSystemDispatch, RecordTellsThePressAndThePositions) {
  Scene s;
  struct Probe : Component, IPointerDownHandler, IPointerUpHandler {
    GOBBLE_COMPONENT(Probe)
   public:
    // Stores copies, since the handler gets a reference to a record that may go on changing while
    // the pointer moves.
    std::vector<PointerEventData> seen;
    void OnPointerDown(PointerEventData& e) override { seen.push_back(e); }
    void OnPointerUp(PointerEventData& e) override { seen.push_back(e); }
  };
  // Covers y 300..960, so the press at y 400 is inside and the release at y 50 is below it.
  GameObject* field = MakeBox(s.world, s.canvas, "Field", {0, 300, 540, 660});
  Probe* p = field->AddComponent<Probe>();
  s.world.input().QueuePointer(PointerEventKind::Down, {100, 400}, 0);
  s.world.Step(1.0f / 60);
  s.world.input().QueuePointer(PointerEventKind::Move, {130, 420}, 0);
  // Move and release are queued for the same frame. The release's delta counts from the move
  // before it: (160, 50) - (130, 420) = (30, -370). Measured from the press it would be (60,
  // -350).
  s.world.input().QueuePointer(PointerEventKind::Up, {160, 50}, 0);
  s.world.Step(1.0f / 60);
  ASSERT_EQ(p->seen.size(), 2u);
  const PointerEventData& down = p->seen[0];
  EXPECT_EQ(down.pointerId, 0);
  EXPECT_EQ(down.position, (Vec2{100, 400}));
  EXPECT_EQ(down.pressPosition, (Vec2{100, 400}));
  EXPECT_EQ(down.pointerCurrentRaycast.gameObject.Get(), field);
  const PointerEventData& up = p->seen[1];
  EXPECT_EQ(up.position, (Vec2{160, 50}));
  EXPECT_EQ(up.pressPosition, (Vec2{100, 400}));
  EXPECT_EQ(up.delta, (Vec2{30, -370}));
  // The pressed object stays on record although the release happened off it; the object under the
  // pointer is tracked separately.
  EXPECT_EQ(up.pointerPress.Get(), field);
  EXPECT_EQ(up.pointerEnter.Get(), nullptr) << "released outside the field";
  EXPECT_EQ(up.button, InputButton::Left);
}

// The log adds the click count to the name from the second click on, so "click2" is a click whose
// count is 2.
TEST(EventSystemDispatch, QuickSecondClickCountsTwo) {
  Scene s;
  GameObject* link = MakeBox(s.world, s.canvas, "L", {100, 500, 100, 50});
  Listen<ClickLog>(link, s.log);
  Tap(s.world, {150, 520}, {150, 520});
  Tap(s.world, {150, 520}, {150, 520});
  s.world.Step(1.0f / 60, 30);  // half a second later: a new first click
  Tap(s.world, {150, 520}, {150, 520});
  EXPECT_EQ(s.log, (Log_{"L:click", "L:click2", "L:click"}));
}

TEST(EventSystemDispatch, ModuleRemembersTheLastHitPerPointer) {
  Scene s;
  PointerInputModule& module = s.world.eventSystem().inputModule();
  // No record exists for a pointer until it has had an event.
  EXPECT_EQ(module.GetPointerEventData(kMousePointerId), nullptr);
  // Two pointers act in one frame over different elements, so a single shared last hit would fail
  // one of the two checks.
  s.world.input().QueuePointer(PointerEventKind::Move, kOnA, kMousePointerId);
  s.world.input().QueuePointer(PointerEventKind::Down, kOnB, 0);
  s.world.Step(1.0f / 60);
  EXPECT_EQ(module.GetLastRaycastObject(kMousePointerId), s.a);
  EXPECT_EQ(module.GetLastRaycastObject(0), s.b);
  EXPECT_TRUE(s.world.eventSystem().IsPointerOverGameObject(0));

  // Only the mouse gets an event in this frame; pointer 0 stays silent.
  s.world.input().QueuePointer(PointerEventKind::Move, kOnNothing, kMousePointerId);
  s.world.Step(1.0f / 60);
  EXPECT_EQ(module.GetLastRaycastObject(kMousePointerId), nullptr);
  EXPECT_EQ(module.GetLastRaycastObject(0), s.b) << "a pointer without events keeps its last hit";

  // Pointer 0 still has B as its last hit. No new event replaces it, so the null below must come
  // from the object being gone.
  s.world.Destroy(s.b);
  s.world.Step(1.0f / 60);
  EXPECT_EQ(module.GetLastRaycastObject(0), nullptr) << "a destroyed object reads as none";
}

TEST(EventSystemDispatch, SwitchedOffNothingIsDispatched) {
  // The loop runs the same steps twice, once per switch, because either of them must be enough to
  // stop dispatch.
  for (bool moduleOnly : {false, true}) {
    SCOPED_TRACE(moduleOnly ? "input module off" : "event system off");
    Scene s;
    auto set = [&](bool on) {
      if (moduleOnly)
        s.world.eventSystem().inputModule().SetEnabled(on);
      else
        s.world.eventSystem().SetEnabled(on);
    };
    set(false);
    // These events must be dropped and not kept for later: the final log holds one "A:down", which
    // comes from the press further down.
    Tap(s.world, kOnA, kOnA);
    EXPECT_TRUE(s.log.empty());
    // Switched off between down and up: the press is forgotten.
    set(true);
    // The press arrives while the switch is on, so A does get its down.
    s.world.input().QueuePointer(PointerEventKind::Down, kOnA);
    s.world.Step(1.0f / 60);
    set(false);
    set(true);
    // The release finds no remembered press, so neither up nor click follows, though the pointer
    // is still over A.
    s.world.input().QueuePointer(PointerEventKind::Up, kOnA);
    s.world.Step(1.0f / 60);
    EXPECT_EQ(s.log, (Log_{"A:down"}));
  }
}

TEST(EventSystemDispatch, MultiTouchOffKeepsTheSecondFingerAway) {
  Scene s;
  s.world.input().SetMultiTouchEnabled(false);
  s.world.input().QueuePointer(PointerEventKind::Down, kOnA, 0);
  // B would log a down if this finger were let through.
  s.world.input().QueuePointer(PointerEventKind::Down, kOnB, 1);
  s.world.Step(1.0f / 60);
  // The second finger lifts first, which must not end the press the first finger holds on A.
  s.world.input().QueuePointer(PointerEventKind::Up, kOnB, 1);
  s.world.input().QueuePointer(PointerEventKind::Up, kOnA, 0);
  s.world.Step(1.0f / 60);
  EXPECT_EQ(s.log, kAClick);
}

// Handles the down and nothing else, so the up and click in the test come from the listener beside
// it.
class Thrower : public Component, public IPointerDownHandler {
  GOBBLE_COMPONENT(Thrower)
 public:
  void OnPointerDown(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST(EventSystemDispatch, AThrowingHandlerIsLoggedAndTheOthersRun) {
  // Created before the tap so that it is there to catch the error logged during dispatch.
  CaptureSink capture;
  Scene s;
  GameObject* c = MakeBox(s.world, s.canvas, "Twice", {100, 500, 100, 100});
  // Both components sit on one object and receive the same down. The exception from this one must
  // not keep the listener added after it from its call.
  c->AddComponent<Thrower>();
  Listen<AllLog>(c, s.log);
  Tap(s.world, {150, 550}, {150, 550});
  EXPECT_EQ(s.log, (Log_{"Twice:down", "Twice:up", "Twice:click"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Exception in Thrower.OnPointerDown: boom"));
}

// A touch field: one full-screen element bound to down/up in data, like the game's.
class TouchField : public Component {
  GOBBLE_COMPONENT(TouchField)
 public:
  bool pressed = false;
  // The flag alone would look the same if a press were delivered twice; the count tells.
  int downs = 0;
  // A plain method: the class implements no pointer interface, so a call can reach it through the
  // EventTrigger's binding alone.
  void OnDown(PointerEventData&) {
    pressed = true;
    ++downs;
  }
  void OnUp(PointerEventData&) { pressed = false; }
};

TEST(EventSystemDispatch, EventTriggerRunsTheBoundCalls) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* field = MakeBox(world, canvas, "Field", {0, 0, 540, 960});
  TouchField* tf = field->AddComponent<TouchField>();
  EventTrigger* trigger = field->AddComponent<EventTrigger>();
  // The method is a template argument, and the object and the method's name are passed beside it.
  // Down and up are bound separately, each under its own event type.
  trigger->Callback(EventTriggerType::PointerDown).AddBound<&TouchField::OnDown>(tf, "OnDown");
  trigger->Callback(EventTriggerType::PointerUp).AddBound<&TouchField::OnUp>(tf, "OnUp");

  world.input().QueuePointer(PointerEventKind::Down, {10, 900}, 0);
  world.Step(1.0f / 60);
  EXPECT_TRUE(tf->pressed);
  world.input().QueuePointer(PointerEventKind::Up, {10, 900}, 0);
  world.Step(1.0f / 60);
  EXPECT_FALSE(tf->pressed);
  EXPECT_EQ(tf->downs, 1);
}

TEST(EventSystemDispatch, WorldSpaceCanvasIsHitThroughItsRenderCamera) {
  World world;
  Log_ log;
  GameObject* eye = world.CreateGameObject("Eye");
  // The board stays at the origin, so moving the camera back along z gives the distance between
  // them.
  eye->transform().SetPosition({0, 0, -10});
  Camera* camera = eye->AddComponent<Camera>();

  // A 4 x 4 panel facing the camera, 10 units ahead.
  GameObject* board = MakeCanvas(world, "Board");
  Canvas* canvas = board->GetComponent<Canvas>();
  canvas->renderMode = Canvas::RenderMode::WorldSpace;
  board->GetComponent<RectTransform>()->SetSizeDelta({4, 4});
  GameObject* panel = world.CreateGameObject("Panel", &board->transform());
  panel->AddComponent<Image>();
  // Nothing here adds a RectTransform; it is expected to be there once the Image is.
  RectTransform* prt = panel->GetComponent<RectTransform>();
  prt->SetAnchors({0, 0}, {1, 1});
  prt->SetSizeDelta({0, 0});
  Listen<AllLog>(panel, log);

  // The screen is 540 x 960, so the first point looks straight along the camera's axis at the
  // panel's middle. The second, close to the screen's corner, looks past the panel.
  const Vec2 centre{270, 480}, corner{5, 5};
  Tap(world, centre, centre);
  EXPECT_TRUE(log.empty()) << "no render camera: no pointer events";

  canvas->worldCamera = camera;
  Tap(world, centre, centre);
  // A miss adds nothing, so the log checked next holds the events of the centre tap alone.
  Tap(world, corner, corner);
  EXPECT_EQ(log, (Log_{"Panel:down", "Panel:up", "Panel:click"}));
  Vec2 local;
  // The panel's pivot is at its middle, so the screen's centre maps to local (0, 0).
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*prt, centre, local));
  EXPECT_TRUE(Near(local, {0, 0}));
}

}  // namespace
}  // namespace gobble
