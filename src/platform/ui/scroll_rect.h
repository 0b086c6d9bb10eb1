#pragma once
// A scroll view: a content rectangle moved inside a viewport. Scripts place the content
// (anchored x, width) directly or through the normalized position; dragging and inertia are
// the front end's business and not simulated.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vec.h"

namespace gobble {

class RectTransform;

class ScrollRect : public Component {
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

 private:
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float t);
};

}  // namespace gobble
