#pragma once
// Screen rectangle of an interface element, laid out inside its parent's rectangle.
//
// Units: on a screen-space canvas, world positions are screen pixels (origin bottom-left, y up)
// and rectangle sizes are canvas units (pixels divided by the canvas scale factor).
//
// The element's pivot sits at anchoredPosition from the anchor reference point (the point
// between the anchors chosen by the pivot) in the parent's rectangle; the object's Transform
// local position is kept equal to that point (z is left alone), and its local scale and
// rotation are the element's. A direct write to the Transform's local position (a tween, a
// re-parent keeping the world pose) wins: the anchored position is re-derived from it the next
// time the rectangle is read. When the parent's rectangle changes (screen size, parent anchors
// or size), the anchored position stays and the local position follows.
//
// A new RectTransform adopts the object's current local position.
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class Canvas;
class Camera;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the bottom-left corner
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vec2 size() const { return {width, height}; }
  // Edges included.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Shares some area (touching edges do not count).
  constexpr bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
  constexpr bool operator==(const Rect&) const = default;
};

constexpr Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

class RectTransform : public Component {
  GOBBLE_COMPONENT(RectTransform)

 public:
  enum class Axis { Horizontal, Vertical };

  Vec2 anchorMin() const { return _anchorMin; }
  Vec2 anchorMax() const { return _anchorMax; }
  Vec2 pivot() const { return _pivot; }
  Vec2 sizeDelta() const;
  Vec2 anchoredPosition() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  // Edges relative to the anchors (offsetMin: bottom-left corner, offsetMax: top-right).
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local units, relative to the pivot.
  Rect rect() const;
  Vec2 size() const;
  // World pose of the pivot (pixels on a screen-space canvas), after bringing the chain up to date.
  Vec3 worldPosition() const;
  void SetWorldPosition(Vec3 world);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  // Axis-aligned bounds of the world corners (pixels on a screen-space canvas).
  Rect WorldRect() const;

  RectTransform* parentRect() const;
  // The canvas the element is drawn by (nearest in its parents, the element's own included).
  Canvas* canvas() const;

  // Brings the Transform's local position and the anchored position into agreement; the
  // rectangle getters call it. SyncChain does it from the topmost rectangle down to this one.
  void Sync() const;
  void SyncChain() const;
  // Sync for a walk that goes parents first (the layout refresh): the parent's rectangle, as
  // this walk already computed it (nullptr when the parent has none), stands in for the walk up
  // the chain that Sync does for it. Returns this element's rectangle, for its children.
  Rect SyncWithin(const Rect* parentRect) const;

 private:
  friend class Canvas;
  Vec2 AnchorReference() const;
  Vec2 AnchorReferenceIn(const Rect& parentRect) const;
  Vec2 SizeWithin(Vec2 parentSize) const { return Mul(parentSize, _anchorMax - _anchorMin) + _sizeDelta; }
  void SyncTo(Vec2 ref) const;
  Canvas* DrivingCanvas() const;
  void Apply() const;

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _sizeDelta{100, 100};
  mutable Vec2 _anchored;
  mutable Vec2 _syncedLocal;
  mutable bool _synced = false;
};

// Local point (relative to the pivot, in the element's units) under a screen pixel: the point
// where the view ray through the pixel meets the element's plane. Screen-space canvases are
// laid out in pixels, so their ray runs straight along +z and needs no camera; world-space
// canvases use `camera`, or their canvas's render camera when none is given. False outside
// any canvas, without a camera for a world-space canvas, for an element seen edge-on or
// behind the camera, and for an element scaled to zero.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera = nullptr);
// The screen pixel of a world point on a screen-space canvas (drops z).
inline Vec2 WorldToScreenPoint(Vec3 world) { return {world.x, world.y}; }

}  // namespace gobble
