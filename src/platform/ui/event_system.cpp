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

template <class I>
bool IsLiveHandler(I* h) {
  auto* c = dynamic_cast<Component*>(h);
  return c && c->isActiveAndEnabled();
}

// The object itself or its nearest ancestor with an enabled handler of I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    for (I* h : t->gameObject().GetComponents<I>())
      if (IsLiveHandler(h)) return &t->gameObject();
  return nullptr;
}

template <class I, class F>
void Execute(GameObject* go, const char* hook, F&& call) {
  if (!go) return;
  for (I* h : go->GetComponents<I>()) {
    if (!IsLiveHandler(h)) continue;  // an earlier handler may have disabled it
    GuardedCall(dynamic_cast<Component*>(h), hook, [&] { call(*h); });
  }
}

bool HasEnabledRaycaster(const Canvas& c) {
  for (GraphicRaycaster* r : c.gameObject().GetComponents<GraphicRaycaster>())
    if (r->enabled()) return true;
  return false;
}

void ForgetPresses(std::map<int, PointerEventData>& pointers) {
  for (auto& [id, data] : pointers) {
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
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
    for (HorizontalLayoutGroup* g : _groupScratch)
      if (std::find(_layoutGroups.begin(), _layoutGroups.end(), g) != _layoutGroups.end() && g->isActiveAndEnabled())
        g->LayoutNow();
  }
  if (!_enabled || !_module.enabled() || !pointerFrame) return;
  // Handlers may queue more input; only this frame's accepted events are dispatched.
  const std::vector<RawPointerEvent> events = _world.input().AcceptedEvents();
  for (const RawPointerEvent& e : events) {
    if (!_enabled || !_module.enabled()) return;  // a handler switched event handling off
    Dispatch(e);
  }
}

void EventSystem::RefreshLayout() {
  // Scratch lists are members to spare an allocation every frame.
  std::vector<Canvas*>& roots = _refreshRoots;
  roots.clear();
  for (Canvas* c : _canvases)
    if (c->isRootCanvas()) roots.push_back(c);
  std::vector<Transform*>& stack = _refreshStack;
  for (Canvas* c : roots) {
    c->DriveRootRect();
    // Parents before children: a child's place depends on its parent's rectangle.
    stack.assign(1, &c->transform());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject& go = t->gameObject();
      if (RectTransform* rt = go.GetComponent<RectTransform>()) rt->Sync();
      if (go.activeInHierarchy())
        for (HorizontalLayoutGroup* g : go.GetComponents<HorizontalLayoutGroup>())
          if (g->enabled()) g->LayoutNow();
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
  }
}

std::vector<size_t> EventSystem::HierarchyKey(const GameObject& go) const {
  std::vector<size_t> key;
  const Transform* t = &go.transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  auto roots = _world.Roots();
  auto it = std::find(roots.begin(), roots.end(), &t->gameObject());
  key.push_back(static_cast<size_t>(it - roots.begin()));
  std::reverse(key.begin(), key.end());
  return key;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
  struct Hit {
    RaycastResult result;
    std::vector<size_t> canvasKey;
  };
  std::vector<Hit> hits;
  for (Canvas* sorting : _canvases) {
    if (!sorting->isActiveAndEnabled() || sorting->sortingCanvas() != sorting) continue;
    if (!sorting->isScreenSpace() && !sorting->rootCanvas()->worldCamera.Get()) continue;
    std::vector<size_t> key = HierarchyKey(sorting->gameObject());
    int depth = 0;
    // Depth first in hierarchy order; each graphic belongs to its nearest canvas.
    struct Item {
      Transform* t;
      Canvas* owner;
    };
    std::vector<Item> stack{{&sorting->transform(), sorting}};
    while (!stack.empty()) {
      Item item = stack.back();
      stack.pop_back();
      GameObject& go = item.t->gameObject();
      if (!go.activeInHierarchy()) continue;
      Canvas* owner = item.owner;
      if (Canvas* c = go.GetComponent<Canvas>(); c && c != sorting) {
        if (c->overrideSorting) continue;  // sorted on its own
        owner = c;
      }
      for (Graphic* g : go.GetComponents<Graphic>()) {
        ++depth;
        if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
        if (!owner->isActiveAndEnabled() || !HasEnabledRaycaster(*owner)) continue;
        if (!GroupsBlockRaycasts(go) || !g->ContainsScreenPoint(screenPoint)) continue;
        RaycastResult r;
        r.gameObject = &go;
        r.graphic = g;
        r.canvas = owner;
        r.screenPosition = screenPoint;
        r.sortingOrder = sorting->sortingOrder;
        r.depth = depth;
        hits.push_back({r, key});
      }
      for (auto it = item.t->children().rbegin(); it != item.t->children().rend(); ++it) stack.push_back({*it, owner});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasKey != b.canvasKey) return a.canvasKey > b.canvasKey;
    return a.result.depth > b.result.depth;
  });
  std::vector<RaycastResult> out;
  out.reserve(hits.size());
  for (Hit& h : hits) out.push_back(std::move(h.result));
  return out;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results = RaycastAll(eventData.position);
}

void EventSystem::Dispatch(const RawPointerEvent& e) {
  const double now = _world.time().unscaledTime;
  auto [it, fresh] = _module._pointers.try_emplace(e.pointerId);
  PointerEventData& data = it->second;
  bool fingerDown = e.pointerId != kMousePointerId && e.kind == PointerEventKind::Down;
  data.delta = (fresh || fingerDown) ? Vec2{} : e.pixel - data.position;
  data.position = e.pixel;
  data.pointerId = e.pointerId;
  data.button = InputButton::Left;
  data.used = false;

  std::vector<RaycastResult> hits = RaycastAll(e.pixel);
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
      if (!pressed) pressed = clickHandler;
      if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kMultiClickInterval)
        ++data.clickCount;
      else
        data.clickCount = 1;
      data.clickTime = now;
      data.pointerPress = pressed;
      data.rawPointerPress = over;
      data.pointerClick = clickHandler;
      break;
    }
    case PointerEventKind::Up: {
      GameObject* pressed = data.pointerPress.Get();
      Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      GameObject* clickHere = GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.Get());
      GameObject* clickAtPress = data.pointerClick.Get();
      if (clickAtPress && clickAtPress == clickHere && data.eligibleForClick)
        Execute<IPointerClickHandler>(clickAtPress, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
      data.eligibleForClick = false;
      data.lastPress = data.pointerPress;
      data.pointerPress = nullptr;
      data.rawPointerPress = nullptr;
      data.pointerClick = nullptr;
      break;
    }
    case PointerEventKind::Move:
      break;
  }
}

}  // namespace gobble
