#pragma once
// Turns this frame's pointer events into interface events, right after the input layer has
// read them (see the frame order in world.h). The world's event system is the current one;
// enabling or disabling it (or its input module) switches pointer handling on and off.
//
// For each pointer event, in order:
//   - the graphics under the pointer are ray cast, topmost first (see Canvas for the order);
//     only active, enabled raycast-target graphics of enabled canvases with an enabled
//     GraphicRaycaster, outside groups that stop raycasts, count (world-space canvases only
//     with a render camera);
//   - down: the topmost hit's nearest object (itself or an ancestor) with an enabled
//     IPointerDownHandler gets OnPointerDown and takes the press; with no down handler the
//     nearest click handler takes it. The nearest click handler is remembered;
//   - up: the object that took the press gets OnPointerUp, wherever the pointer is; then, if
//     the nearest click handler of what is under the pointer now is the one remembered at the
//     press, it gets OnPointerClick;
//   - the module remembers, per pointer id, the object hit by the pointer's last event.
// Whatever is topmost takes the event, so an active full-screen raycast target blocks
// everything behind it. Every handler call is guarded: one that throws is logged.
//
// Every frame the enabled layout groups are laid out. On a frame with pointer events every
// canvas is refreshed before them: root canvases fitted to the screen, rectangles brought up
// to date (RefreshLayout; a front end calls it before drawing). Other frames skip the walk:
// it is most of a headless frame's cost, and the rectangle getters sync what they read.
#include <map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/input/pointer_event.h"
#include "platform/math/vec.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

class World;
class Canvas;
class GameObject;
class Graphic;
class HorizontalLayoutGroup;
class Transform;

class PointerInputModule {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool on);

  // The object the pointer's last event hit (none when it hit nothing or it is gone).
  GameObject* GetLastRaycastObject(int pointerId = kMousePointerId) const;
  // The pointer's record as of its last event, or none for a pointer never seen.
  const PointerEventData* GetPointerEventData(int pointerId = kMousePointerId) const;
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const { return GetLastRaycastObject(pointerId) != nullptr; }

 private:
  friend class EventSystem;
  bool _enabled = true;
  std::map<int, PointerEventData> _pointers;
};

class EventSystem {
 public:
  // Presses closer together than this (unscaled seconds) on the same object count as one
  // multiple click.
  static constexpr double kMultiClickInterval = 0.3;
  static constexpr float kDragThreshold = 10;  // pixels a press moves before it is a drag

  explicit EventSystem(World& world);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // Called by the world each frame after Input::BeginFrame.
  void Process();

  bool enabled() const { return _enabled; }
  // Disabling forgets the presses in progress (they get no up).
  void SetEnabled(bool on);
  // The scene component that stands for the current event system (the first enabled one; a
  // later scene's own copy finds it taken). None when no scene has one.
  Object* current() const { return _current.Get(); }
  void SetCurrent(Object* owner) { _current.Reset(owner); }

  PointerInputModule& inputModule() { return _module; }
  const PointerInputModule& inputModule() const { return _module; }

  // Graphics under a screen pixel, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  // The same into a caller's list, which keeps its capacity from call to call.
  void RaycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) const;
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const { return _module.IsPointerOverGameObject(pointerId); }

  void RefreshLayout();

  // Canvases register while enabled.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  const std::vector<Canvas*>& canvases() const { return _canvases; }
  // Layout groups register while enabled.
  void RegisterLayoutGroup(HorizontalLayoutGroup* group);
  void UnregisterLayoutGroup(HorizontalLayoutGroup* group);

 private:
  void Dispatch(const RawPointerEvent& e);
  void Drag(PointerEventData& data);
  // Appends the object's place in the hierarchy (root index, then sibling indices down to it).
  void AppendHierarchyKey(const GameObject& go, std::vector<size_t>& key) const;

  struct RaycastHitScratch {
    RaycastResult result;
    size_t keyFrom, keyTo;  // its canvas's hierarchy key in _keyScratch
  };
  struct RaycastWalkItem {
    Transform* t;
    Canvas* owner;
  };

  World& _world;
  bool _enabled = true;
  Ref<Object> _current;
  PointerInputModule _module;
  std::vector<Canvas*> _canvases;  // enable order
  std::vector<HorizontalLayoutGroup*> _layoutGroups;  // enable order
  std::vector<HorizontalLayoutGroup*> _groupScratch;
  std::vector<Canvas*> _refreshRoots;
  struct LayoutWalkItem {
    Transform* t;
    bool parentHasRect;
    Rect parentRect;  // as the walk computed it, so each element's chain is not walked again
  };
  std::vector<LayoutWalkItem> _refreshStack;
  std::vector<RawPointerEvent> _eventScratch;
  std::vector<RaycastResult> _dispatchHits;
  mutable std::vector<RaycastHitScratch> _hitScratch;
  mutable std::vector<size_t> _keyScratch;
  mutable std::vector<RaycastWalkItem> _walkScratch;
};

}  // namespace gobble
