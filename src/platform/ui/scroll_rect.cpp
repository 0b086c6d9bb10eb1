/*
 * Scrolls a content rectangle inside a viewport, from a normalized position or from a drag. The
 * scroll position is not stored: reads derive it from the content's corners measured in the
 * viewport's units, and writes go to the content's anchored position. OnDrag builds on the start
 * position and press point that OnBeginDrag records, so that call must come first. It then uses
 * the normalized getters and setters to hold the content in range.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/templates.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

namespace {
// The content's bounds in the viewport's local units.
Rect ContentInView(const RectTransform& view, const RectTransform& content) {
  Vec3 corners[4];
  content.GetWorldCorners(corners);
  // The viewport need not be an ancestor of the content, so its own chain is synced before its
  // Transform is used.
  view.SyncChain();
  const Transform& vt = view.transform();
  Vec3 a = vt.InverseTransformPoint(corners[0]);
  Vec3 b = vt.InverseTransformPoint(corners[2]);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform& ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return *v;
  RectTransform* own = GetComponent<RectTransform>();
  if (!own) own = gameObject().AddComponent<RectTransform>();
  return *own;
}

// With a viewport from -50 to 50 and content from -150 to 150, hidden is 200 and the result is
// (-50 + 150) / 200 = 0.5.
float ScrollRect::NormalizedPosition(int axis) const {
  RectTransform* c = content.Get();
  if (!c) return 0;
  RectTransform& view = viewRect();
  Rect inView = ContentInView(view, *c);
  Rect v = view.rect();
  float hidden = Get(inView.size(), axis) - Get(v.size(), axis);
  if (hidden <= 0) return 0;
  return (Get(v.min(), axis) - Get(inView.min(), axis)) / hidden;
}

// Inverse of NormalizedPosition; t is not clamped here.
void ScrollRect::SetNormalizedPosition(int axis, float t) {
  RectTransform* c = content.Get();
  if (!c) return;
  RectTransform& view = viewRect();
  Rect inView = ContentInView(view, *c);
  Rect v = view.rect();
  float hidden = Get(inView.size(), axis) - Get(v.size(), axis);
  // With nothing hidden, t has no effect and the content's low edge goes to the viewport's low
  // edge.
  if (hidden <= 0) hidden = 0;
  float wantMin = Get(v.min(), axis) - t * hidden;
  float shift = wantMin - Get(inView.min(), axis);
  if (shift == 0) return;
  // The shift is in viewport units; the content moves in its parent's.
  const Transform& vt = view.transform();
  // Converting two points and subtracting cancels the translation, leaving only the rotation and
  // scale between the two spaces.
  Vec3 from = vt.TransformPoint({0, 0, 0});
  Vec3 to = vt.TransformPoint(axis == 0 ? Vec3{shift, 0, 0} : Vec3{0, shift, 0});
  Transform* parent = c->transform().parent();
  Vec3 d = parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from) : to - from;
  c->SetAnchoredPosition(c->anchoredPosition() + Vec2{d.x, d.y});
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  StopMovement();
  RectTransform* c = content.Get();
  _dragStart = c ? c->anchoredPosition() : Vec2{};
  _dragFrom = eventData.pressPosition;
}

// Each call starts again from _dragStart, so clamping never accumulates: a finger that overshoots
// an edge must come back the same distance before the content moves.
void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* c = content.Get();
  if (!c || !isActiveAndEnabled()) return;
  // The content follows the finger from where the press began, in its parent's units.
  Vec2 moved = eventData.position - _dragFrom;
  Vec3 from{_dragFrom.x, _dragFrom.y, 0};
  Vec3 to = from + Vec3{horizontal ? moved.x : 0.0f, vertical ? moved.y : 0.0f, 0};
  Transform* parent = c->transform().parent();
  Vec3 local = parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from) : to - from;
  c->SetAnchoredPosition(_dragStart + Vec2{local.x, local.y});
  // Content smaller than the viewport reads 0 here and returns to the low edge, so it cannot be
  // dragged away.
  if (horizontal) SetHorizontalNormalizedPosition(Clamp(horizontalNormalizedPosition(), 0.0f, 1.0f));
  if (vertical) SetVerticalNormalizedPosition(Clamp(verticalNormalizedPosition(), 0.0f, 1.0f));
}

void ScrollRect::OnEndDrag(PointerEventData&) { StopMovement(); }

void ScrollRect::RemapReferences(const CloneMap& map) {
  if (RectTransform* c = content.Get()) content = map.Map(c);
  if (RectTransform* v = viewport.Get()) viewport = map.Map(v);
}

}  // namespace gobble
