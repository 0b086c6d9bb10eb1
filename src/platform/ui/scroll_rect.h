#pragma once
// A scroll view: a content rectangle moved inside a viewport. Scripts place the content
// (anchored x, width) directly or through the normalized position; a finger drags it along its
// axes, held inside its bounds. No inertia: the content stops where the finger lifts.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vec.h"
#include "platform/ui/pointer_events.h"

namespace gobble {

class RectTransform;

class ScrollRect : public Component, public IDragHandler {
  GOBBLE_COMPONENT(ScrollRect)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  Vec2 velocity;

  // 0: content's left (bottom) edge at the viewport's left (bottom) edge, 1: right (top) edges
  // aligned. 0 when the content is no larger than the viewport.
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float t);
  void SetVerticalNormalizedPosition(float t);
  void StopMovement() { velocity = {}; }

  RectTransform& viewRect() const;
  void RemapReferences(const CloneMap& map) override;

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  float NormalizedPosition(int axis) const;
  Vec2 _dragStart;  // the content's anchored position when the drag began
  Vec2 _dragFrom;   // where the finger pressed
  void SetNormalizedPosition(int axis, float t);
};

}  // namespace gobble
