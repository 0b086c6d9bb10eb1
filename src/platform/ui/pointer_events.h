#pragma once
// The pointer event record handed to interface handlers, ray cast hits, and the handler
// interfaces a component implements to receive pointer-down, pointer-up, click and drag.
#include "platform/engine/object.h"
#include "platform/math/vec.h"

namespace gobble {

class GameObject;
class Graphic;
class Canvas;

enum class InputButton { Left, Right, Middle };

// One graphic under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;       // the canvas whose ray caster found it
  Vec2 screenPosition;      // pixels
  int sortingOrder = 0;     // of the canvas it is sorted with
  int depth = 0;            // draw order inside that canvas: higher is drawn later, on top
  bool isValid() const { return gameObject.Get() != nullptr; }
};

// Handlers may keep a copy: every object it names is a checked reference.
struct PointerEventData {
  int pointerId = -1;        // mouse -1, fingers 0..n
  InputButton button = InputButton::Left;
  Vec2 position;             // pixels, now
  Vec2 pressPosition;        // pixels, where the press started
  Vec2 delta;                // pixels moved since this pointer's previous event
  Ref<GameObject> pointerEnter;     // topmost object under the pointer at the last event
  Ref<GameObject> pointerPress;     // the object that took the press (handler of the down, or the click handler)
  Ref<GameObject> rawPointerPress;  // the object hit at the press, handler or not
  Ref<GameObject> pointerClick;     // the click handler found at the press
  Ref<GameObject> lastPress;        // the previous press, for the click count
  Ref<GameObject> pointerDrag;      // the drag handler found at the press
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  int clickCount = 0;        // 1 for a single click, 2 for a double click within 0.3 s of real time
  double clickTime = 0;      // unscaled time of the last press
  bool eligibleForClick = false;
  bool dragging = false;     // past the drag threshold: the press is a drag, no longer a click
  bool used = false;
  void Use() { used = true; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// A press that moves past the drag threshold becomes a drag of the nearest handler above what
// it pressed; the press then no longer clicks.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
  virtual void OnDrag(PointerEventData& eventData) = 0;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace gobble
