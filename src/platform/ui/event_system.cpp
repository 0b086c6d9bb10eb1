/*
 * Turns each frame's accepted pointer events into press, click and drag calls on UI components,
 * and keeps the layout current for the ray casts that choose their targets. Process lays out
 * first, then dispatches events one by one; Dispatch ray casts, takes the topmost hit and looks
 * upward from it for a handler. State for a press lives per pointer id between events, so Up
 * finishes what Down recorded and Move advances it. Canvases and layout groups take part only
 * while registered. Scratch vectors are shared members, so their contents last only until the next
 * call that uses them.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {

// The cast goes sideways from the handler interface to Component, so a handler that is not a
// Component never counts as live.
template <class I>
bool IsLiveHandler(I* h) {
  auto* c = dynamic_cast<Component*>(h);
  return c && c->isActiveAndEnabled();
}

// The object itself or its nearest ancestor with an enabled handler of I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    bool live = false;
    t->gameObject().ForEachComponent<I>([&](I& h) { live = live || IsLiveHandler(&h); });
    if (live) return &t->gameObject();
  }
  return nullptr;
}

template <class I, class F>
void Execute(GameObject* go, const char* hook, F&& call) {
  if (!go) return;
  // The handlers are gathered before the first call, so each is tested again right before its
  // turn.
  for (I* h : go->GetComponents<I>()) {
    if (!IsLiveHandler(h)) continue;  // an earlier handler may have disabled it
    GuardedCall(dynamic_cast<Component*>(h), hook, [&] { call(*h); });
  }
}

bool HasEnabledRaycaster(const Canvas& c) {
  bool on = false;
  // Tests only the raycaster's own switch; whether the canvas is active is checked separately by
  // the caller.
  if (c.gameObject().GetComponent<GraphicRaycaster>()) c.gameObject().ForEachComponent<GraphicRaycaster>([&](GraphicRaycaster& r) { on = on || r.enabled(); });
  return on;
}

// Entries are cleared in place and not erased, because Dispatch holds a reference into the map
// while handlers run, and a handler may switch events off. Position and click history stay.
void ForgetPresses(std::map<int, PointerEventData>& pointers) {
  for (auto& [id, data] : pointers) {
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.eligibleForClick = false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

void PointerInputModule::SetEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  if (!on) ForgetPresses(_pointers);
}

GameObject* PointerInputModule::GetLastRaycastObject(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : it->second.pointerCurrentRaycast.gameObject.Get();
}

const PointerEventData* PointerInputModule::GetPointerEventData(int pointerId) const {
  auto it = _pointers.find(pointerId);
  // The address points into a std::map, so adding other pointers does not move it.
  return it == _pointers.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------

EventSystem::EventSystem(World& world) : _world(world) {}

void EventSystem::SetEnabled(bool on) {
  if (_enabled == on) return;
  _enabled = on;
  if (!on) ForgetPresses(_module._pointers);
}

void EventSystem::RegisterCanvas(Canvas* canvas) {
  // Registering twice has no effect, which keeps a canvas from being walked twice and its graphics
  // from being reported twice.
  if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void EventSystem::UnregisterCanvas(Canvas* canvas) { std::erase(_canvases, canvas); }

void EventSystem::RegisterLayoutGroup(HorizontalLayoutGroup* group) {
  if (std::find(_layoutGroups.begin(), _layoutGroups.end(), group) == _layoutGroups.end()) _layoutGroups.push_back(group);
}

void EventSystem::UnregisterLayoutGroup(HorizontalLayoutGroup* group) { std::erase(_layoutGroups, group); }

void EventSystem::Process() {
  const bool pointerFrame = !_world.input().AcceptedEvents().empty();
  // Ray casts need this frame's rectangles; a frame without pointer events needs only the
  // groups (the getters and the front end sync what they read).
  if (pointerFrame) {
    RefreshLayout();
  } else {
    // A group may disable another while laying out; walk a copy.
    _groupScratch.assign(_layoutGroups.begin(), _layoutGroups.end());
    // The registry is searched before the pointer is followed, so a group that an earlier one
    // unregistered is skipped without being touched.
    for (HorizontalLayoutGroup* g : _groupScratch)
      if (std::find(_layoutGroups.begin(), _layoutGroups.end(), g) != _layoutGroups.end() && g->isActiveAndEnabled())
        g->LayoutNow();
  }
  // Layout above runs even while event handling is off; only the dispatch is skipped.
  if (!_enabled || !_module.enabled() || !pointerFrame) return;
  // Handlers may queue more input; only this frame's accepted events are dispatched.
  std::vector<RawPointerEvent>& events = _eventScratch;
  events.assign(_world.input().AcceptedEvents().begin(), _world.input().AcceptedEvents().end());
  for (const RawPointerEvent& e : events) {
    if (!_enabled || !_module.enabled()) return;  // a handler switched event handling off
    Dispatch(e);
  }
}

void EventSystem::RefreshLayout() {
  // Scratch lists are members to spare an allocation every frame.
  std::vector<Canvas*>& roots = _refreshRoots;
  roots.clear();
  // Nested canvases are left out because the walk from their root reaches them. Collecting the
  // roots first also means layout code never runs while _canvases is being iterated.
  for (Canvas* c : _canvases)
    if (c->isRootCanvas()) roots.push_back(c);
  std::vector<LayoutWalkItem>& stack = _refreshStack;
  for (Canvas* c : roots) {
    c->DriveRootRect();
    // Parents before children: a child's place depends on its parent's rectangle, which the
    // walk hands down (asking each element for it walks the chain up, once per element).
    stack.assign(1, {&c->transform(), false, {}});
    // A root canvas may still sit under a plain object with a rectangle; the walk then starts from
    // that rectangle.
    if (Transform* p = c->transform().parent())
      if (RectTransform* prt = p->gameObject().GetComponent<RectTransform>()) stack.back() = {&c->transform(), true, prt->rect()};
    while (!stack.empty()) {
      const LayoutWalkItem item = stack.back();
      stack.pop_back();
      GameObject& go = item.t->gameObject();
      RectTransform* rt = go.GetComponent<RectTransform>();
      Rect own;
      // Inactive objects are synced too; only their layout groups are skipped below.
      if (rt) own = rt->SyncWithin(item.parentHasRect ? &item.parentRect : nullptr);
      // The remembered answer spares the cast over every component of objects without a group.
      if (go.activeInHierarchy() && go.GetComponent<HorizontalLayoutGroup>())
        go.ForEachComponent<HorizontalLayoutGroup>([](HorizontalLayoutGroup& g) {
          // Runs after this object's rectangle is current and before its children are visited, so
          // the children sync with the places the group gave them.
          if (g.enabled()) g.LayoutNow();
        });
      // Pushed in reverse so the first child is popped first. Children of an object without a
      // RectTransform get no parent rectangle.
      for (auto it = item.t->children().rbegin(); it != item.t->children().rend(); ++it) stack.push_back({*it, rt != nullptr, own});
    }
  }
}

void EventSystem::AppendHierarchyKey(const GameObject& go, std::vector<size_t>& key) const {
  const size_t from = key.size();
  const Transform* t = &go.transform();
  // Indices are collected from the object upward and reversed at the end. Sibling 2 under sibling
  // 1 under root 0 is pushed as 2, 1, 0 and becomes 0, 1, 2, so comparing keys compares hierarchy
  // order.
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  // The root's place among the world's roots: the persistent scene's first, then the active one's.
  const GameObject* root = &t->gameObject();
  const auto& persistent = _world.scenes().persistentScene().roots();
  size_t index = 0;
  bool found = false;
  for (GameObject* r : persistent) {
    if (r == root) {
      found = true;
      break;
    }
    ++index;
  }
  // The count carries on from the persistent roots: with two of those, the active scene's first
  // root gets index 2.
  if (!found)
    if (Scene* active = _world.scenes().activeScene())
      for (GameObject* r : active->roots()) {
        if (r == root) break;
        ++index;
      }
  key.push_back(index);
  // Reverses only the part added by this call, as the vector may already hold the keys of other
  // canvases.
  std::reverse(key.begin() + static_cast<std::ptrdiff_t>(from), key.end());
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  std::vector<RaycastResult> out;
  RaycastAll(screenPoint, out);
  return out;
}

void EventSystem::RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& out) const {
  // Scratch lists are members: a finger is down on most frames of a run.
  std::vector<RaycastHitScratch>& hits = _hitScratch;
  std::vector<size_t>& keys = _keyScratch;
  hits.clear();
  keys.clear();
  for (Canvas* sorting : _canvases) {
    // Only canvases that sort for themselves start a walk; the others are reached from inside the
    // walk of the canvas they sort with.
    if (!sorting->isActiveAndEnabled() || sorting->sortingCanvas() != sorting) continue;
    if (!sorting->isScreenSpace() && !sorting->rootCanvas()->worldCamera.Get()) continue;
    // The key is remembered as offsets, since later canvases append to the same vector and may
    // make it reallocate.
    const size_t keyFrom = keys.size();
    AppendHierarchyKey(sorting->gameObject(), keys);
    const size_t keyTo = keys.size();
    int depth = 0;
    // Depth first in hierarchy order; each graphic belongs to its nearest canvas.
    std::vector<RaycastWalkItem>& stack = _walkScratch;
    stack.assign(1, {&sorting->transform(), sorting});
    while (!stack.empty()) {
      RaycastWalkItem item = stack.back();
      stack.pop_back();
      GameObject& go = item.t->gameObject();
      // Skipping here also drops the whole subtree, because the children are never pushed.
      if (!go.activeInHierarchy()) continue;
      Canvas* owner = item.owner;
      if (Canvas* c = go.GetComponent<Canvas>(); c && c != sorting) {
        if (c->overrideSorting) continue;  // sorted on its own
        owner = c;
      }
      // The remembered answer spares the cast over every component of objects without one.
      if (go.GetComponent<Graphic>()) go.ForEachComponent<Graphic>([&](Graphic& g) {
        // Counted before the tests below, so depth reflects the place in drawing order whether or
        // not the graphics before it can be hit.
        ++depth;
        if (!g.isActiveAndEnabled() || !g.raycastTarget) return;
        if (!owner->isActiveAndEnabled() || !HasEnabledRaycaster(*owner)) return;
        if (!GroupsBlockRaycasts(go) || !g.ContainsScreenPoint(screenPoint)) return;
        RaycastResult r;
        r.gameObject = &go;
        r.graphic = &g;
        r.canvas = owner;
        r.screenPosition = screenPoint;
        r.sortingOrder = sorting->sortingOrder;
        r.depth = depth;
        hits.push_back({r, keyFrom, keyTo});
      });
      for (auto it = item.t->children().rbegin(); it != item.t->children().rend(); ++it) stack.push_back({*it, owner});
    }
  }
  // Higher sorting order comes first, then the later hierarchy key, then the greater depth. Key
  // {0, 2} lies above {0, 1}, and {0, 1, 0} also lies above {0, 1}, because a prefix compares as
  // smaller and so a nested canvas covers its ancestor.
  auto above = [&keys](const RaycastHitScratch& a, const RaycastHitScratch& b) {
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    auto ak = keys.begin() + static_cast<std::ptrdiff_t>(a.keyFrom), ae = keys.begin() + static_cast<std::ptrdiff_t>(a.keyTo);
    auto bk = keys.begin() + static_cast<std::ptrdiff_t>(b.keyFrom), be = keys.begin() + static_cast<std::ptrdiff_t>(b.keyTo);
    if (!std::equal(ak, ae, bk, be)) return std::lexicographical_compare(bk, be, ak, ae);
    return a.result.depth > b.result.depth;
  };
  // Stable insertion sort: a point has few graphics under it, and stable_sort would take a
  // buffer from the heap.
  for (size_t i = 1; i < hits.size(); ++i)
    for (size_t j = i; j > 0 && above(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
  out.clear();
  for (RaycastHitScratch& h : hits) out.push_back(h.result);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  RaycastAll(eventData.position, results);
}

void EventSystem::Dispatch(const RawPointerEvent& e) {
  const double now = _world.time().unscaledTime;
  auto [it, fresh] = _module._pointers.try_emplace(e.pointerId);
  PointerEventData& data = it->second;
  bool fingerDown = e.pointerId != kMousePointerId && e.kind == PointerEventKind::Down;
  // A finger landing again would otherwise report the jump from where it last lifted. A pointer
  // seen for the first time has no earlier position to subtract.
  data.delta = (fresh || fingerDown) ? Vec2{} : e.pixel - data.position;
  data.position = e.pixel;
  data.pointerId = e.pointerId;
  data.button = InputButton::Left;
  data.used = false;

  std::vector<RaycastResult>& hits = _dispatchHits;
  RaycastAll(e.pixel, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
  data.pointerEnter = over;

  switch (e.kind) {
    case PointerEventKind::Down: {
      data.eligibleForClick = true;
      data.delta = {};
      data.pressPosition = e.pixel;
      data.pointerPressRaycast = data.pointerCurrentRaycast;
      GameObject* pressed = GetEventHandler<IPointerDownHandler>(over);
      Execute<IPointerDownHandler>(pressed, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
      GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
      // Without a press handler the click handler stands in as the pressed object, so repeated
      // clicks on it can still be counted.
      if (!pressed) pressed = clickHandler;
      // The interval runs from one Down to the next, and both must resolve to the same object. A
      // press on something else or a late one starts again at 1.
      if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kMultiClickInterval)
        ++data.clickCount;
      else
        data.clickCount = 1;
      data.clickTime = now;
      data.pointerPress = pressed;
      data.rawPointerPress = over;
      data.pointerClick = clickHandler;
      // Searched separately from the press target, so a button inside a draggable parent can take
      // the press while the parent takes the drag.
      data.pointerDrag = GetEventHandler<IDragHandler>(over);
      data.dragging = false;
      break;
    }
    case PointerEventKind::Up: {
      // Movement carried by the release itself is applied first; it can still pass the threshold,
      // start a drag and so cancel the click.
      Drag(data);
      if (data.dragging)
        Execute<IDragHandler>(data.pointerDrag.Get(), "OnEndDrag", [&](IDragHandler& h) { h.OnEndDrag(data); });
      data.dragging = false;
      data.pointerDrag = nullptr;
      GameObject* pressed = data.pointerPress.Get();
      Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      GameObject* clickHere = GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.Get());
      GameObject* clickAtPress = data.pointerClick.Get();
      // A click needs the release to resolve to the same handler as the press, so pressing one
      // button and letting go over another clicks neither.
      if (clickAtPress && clickAtPress == clickHere && data.eligibleForClick)
        Execute<IPointerClickHandler>(clickAtPress, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
      data.eligibleForClick = false;
      // Must be saved before pointerPress is cleared, since the next Down compares against it for
      // the click count.
      data.lastPress = data.pointerPress;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
      data.pointerClick = nullptr;
      break;
    }
    case PointerEventKind::Move:
      Drag(data);
      break;
  }
}

void EventSystem::Drag(PointerEventData& data) {
  GameObject* target = data.pointerDrag.Get();
  // Hovering ends here, as no drag target is set without a press.
  if (!target || (data.delta.x == 0 && data.delta.y == 0)) return;
  if (!data.dragging) {
    // Distance is measured from the press point and not from the last event, so many small steps
    // add up to a drag.
    if ((data.position - data.pressPosition).Length() < kDragThreshold) return;
    data.dragging = true;
    // Once a drag begins the press can no longer end as a click, though pointerPress stays set and
    // the release still sends OnPointerUp.
    data.eligibleForClick = false;
    Execute<IDragHandler>(target, "OnBeginDrag", [&](IDragHandler& h) { h.OnBeginDrag(data); });
  }
  // The event that starts a drag gets here as well, so OnBeginDrag is followed at once by a first
  // OnDrag.
  Execute<IDragHandler>(target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

}  // namespace gobble
