/*
 * Objects made here live in a World the test owns, so the returned pointers are usable only while
 * that world keeps them. A test makes a canvas, hangs boxes under it, attaches handlers with
 * Listen and then calls Tap, which queues input and steps the world so that events get delivered.
 * Handlers sharing one log leave their entries in the order they were called.
 */
#pragma once
// Small builders for interface tests: a canvas over the 540 x 960 screen (scale 1) and boxes
// placed in pixels, plus handlers that write what they receive into a shared log.
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gobble::ui_test {

inline GameObject* MakeCanvas(World& w, const char* name, int sortingOrder = 0, bool raycaster = true) {
  GameObject* go = w.CreateGameObject(name);
  go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  if (raycaster) go->AddComponent<GraphicRaycaster>();
  return go;
}

// A box with an image, its bottom-left corner at (x, y) of its parent's rectangle.
inline GameObject* MakeBox(World& w, GameObject* parent, const char* name, Rect r) {
  GameObject* go = w.CreateGameObject(name, &parent->transform());
  go->AddComponent<Image>();
  // No RectTransform is added by hand: the lookup relies on the Image having brought one, so it
  // has to come after AddComponent.
  RectTransform* rt = go->GetComponent<RectTransform>();
  // With anchors and pivot all at the zero corner, the size delta is the full size and the
  // anchored position is the offset of the bottom-left corner.
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta(r.size());
  rt->SetAnchoredPosition(r.min());
  return go;
}

// Handlers; each writes "<object>:<event>".
class DownUpLog : public Component, public IPointerDownHandler, public IPointerUpHandler {
  GOBBLE_COMPONENT(DownUpLog)
 public:
  // Stays null until Listen sets it; the handlers write through it unchecked, so set it before the
  // first event.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back(gameObject().name + ":down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(gameObject().name + ":up"); }
};

class ClickLog : public Component, public IPointerClickHandler {
  GOBBLE_COMPONENT(ClickLog)
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerClick(PointerEventData& e) override {
    // The count is added from the second click on: "Play:click", then "Play:click2".
    log->push_back(gameObject().name + ":click" + (e.clickCount > 1 ? std::to_string(e.clickCount) : std::string()));
  }
};

class AllLog : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  GOBBLE_COMPONENT(AllLog)
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back(gameObject().name + ":down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(gameObject().name + ":up"); }
  void OnPointerClick(PointerEventData&) override { log->push_back(gameObject().name + ":click"); }
};

// H needs a public log pointer; the vector must outlive every event H can receive.
template <class H>
H* Listen(GameObject* go, std::vector<std::string>& log) {
  H* h = go->AddComponent<H>();
  h->log = &log;
  return h;
}

// Press and release get a step each, so the world handles them in separate frames; different
// points make a release away from the press.
inline void Tap(World& w, Vec2 down, Vec2 up, int pointer = kMousePointerId) {
  w.input().QueuePointer(PointerEventKind::Down, down, pointer);
  w.Step(1.0f / 60);
  w.input().QueuePointer(PointerEventKind::Up, up, pointer);
  w.Step(1.0f / 60);
}

inline ::testing::AssertionResult Near(Vec2 a, Vec2 b, float eps = 1e-3f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace gobble::ui_test
