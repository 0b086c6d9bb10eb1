/*
 * Keeps two descriptions of a rectangle's place in step: the anchored position stored here and the
 * Transform's local position. Position reads go through Sync, which adopts a Transform moved from
 * outside or else carries the rectangle along with its parent; setters call Sync, change their
 * value, then Apply. Sizes are computed through the parent chain on request, not cached. A root
 * screen-space canvas is exempt, because the canvas drives its rectangle. World and screen queries
 * bring the ancestors up to date first.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace gobble {

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Canvas* RectTransform::DrivingCanvas() const {
  Canvas* c = GetComponent<Canvas>();
  if (c && c->isRootCanvas() && c->renderMode != Canvas::RenderMode::WorldSpace) return c;
  return nullptr;
}

Vec2 RectTransform::sizeDelta() const {
  if (DrivingCanvas()) return size();
  return _sizeDelta;
}

Vec2 RectTransform::size() const {
  // A root screen-space canvas is the screen in canvas units.
  if (Canvas* c = DrivingCanvas()) return world().input().screenSize() / c->scaleFactor();
  Vec2 ps = parentRect() ? parentRect()->size() : Vec2{};
  return SizeWithin(ps);
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  Vec2 p = _pivot;
  if (DrivingCanvas()) p = {0.5f, 0.5f};
  // The pivot is the origin: 100 by 40 with pivot (0.5, 0) spans x -50 to 50 and y 0 to 40.
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  if (!parent) return {};
  return AnchorReferenceIn(parent->rect());
}

Vec2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
  // With anchors 0 to 0.5 and pivot 0.5 the fraction is 0.25; in a parent spanning -100 to 100
  // that is -50.
  Vec2 a = _anchorMin + Mul(_anchorMax - _anchorMin, _pivot);
  return pr.min() + Mul(pr.size(), a);
}

void RectTransform::Sync() const {
  if (Canvas* c = DrivingCanvas()) {
    c->DriveRootRect();
    return;
  }
  SyncTo(AnchorReference());
}

// Takes the parent's rectangle from the caller, null for none, and returns its own for the
// children, so a top-down walk need not climb the chain per element.
Rect RectTransform::SyncWithin(const Rect* parentRect) const {
  if (Canvas* c = DrivingCanvas()) {
    c->DriveRootRect();
    return rect();
  }
  SyncTo(parentRect ? AnchorReferenceIn(*parentRect) : Vec2{});
  const Vec2 s = SizeWithin(parentRect ? parentRect->size() : Vec2{});
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

void RectTransform::SyncTo(Vec2 ref) const {
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  if (!_synced || lp.x != _syncedLocal.x || lp.y != _syncedLocal.y) {
    // First look, or somebody moved the Transform: its position wins.
    _anchored = Vec2{lp.x, lp.y} - ref;
    _syncedLocal = {lp.x, lp.y};
    _synced = true;
    return;
  }
  // With anchored x 10, a reference moving from 0 to 50 takes local x from 10 to 60.
  Vec2 want = ref + _anchored;
  if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition({want.x, want.y, lp.z});
  _syncedLocal = want;
}

// The opposite priority to SyncTo: the anchored position wins here, so Sync must already have
// taken in any outside move.
void RectTransform::Apply() const {
  if (DrivingCanvas()) return;
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  Vec2 want = AnchorReference() + _anchored;
  if (want.x != lp.x || want.y != lp.y) t.SetLocalPosition({want.x, want.y, lp.z});
  _syncedLocal = want;
  _synced = true;
}

// Ancestors first, up to the nearest parent without a RectTransform.
void RectTransform::SyncChain() const {
  if (const RectTransform* parent = parentRect()) parent->SyncChain();
  Sync();
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return _anchored;
}

// Sync must run under the old anchors: it turns an outside move into an anchored position, and
// Apply would otherwise overwrite that move.
void RectTransform::SetAnchorMin(Vec2 v) {
  Sync();
  _anchorMin = v;
  Apply();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Sync();
  _anchorMax = v;
  Apply();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Sync();
  _anchorMin = min;
  _anchorMax = max;
  Apply();
}

void RectTransform::SetPivot(Vec2 v) {
  Sync();
  _pivot = v;
  Apply();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  _sizeDelta = v;
  Apply();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Sync();
  _anchored = v;
  Apply();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(_sizeDelta, _pivot); }

Vec2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(_sizeDelta, Vec2{1, 1} - _pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  Sync();
  // The opposite edge stays put: with pivot 0.5, moving the minimum by 10 shrinks the size by 10
  // and shifts the anchored position by 5.
  _sizeDelta -= offset;
  _anchored += Mul(offset, Vec2{1, 1} - _pivot);
  Apply();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  Sync();
  _sizeDelta += offset;
  _anchored += Mul(offset, _pivot);
  Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  Sync();
  Vec2 ps = parentRect() ? parentRect()->size() : Vec2{};
  // sizeDelta holds what the anchor span does not cover: 150 wide in a 200-wide parent with
  // anchors 0 to 1 gives -50.
  if (axis == Axis::Horizontal)
    _sizeDelta.x = s - ps.x * (_anchorMax.x - _anchorMin.x);
  else
    _sizeDelta.y = s - ps.y * (_anchorMax.y - _anchorMin.y);
  Apply();
}

Vec3 RectTransform::worldPosition() const {
  SyncChain();
  return transform().position();
}

void RectTransform::SetWorldPosition(Vec3 world) {
  SyncChain();
  transform().SetPosition(world);
  // Sync sees that the Transform has moved and recomputes the anchored position from it.
  Sync();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  SyncChain();
  Rect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

// Axis-aligned box around the corners, with z dropped; a square turned by 45 degrees gets a box
// larger than itself.
Rect RectTransform::WorldRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint) {
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, nullptr, localPoint);
}

// Intersects the view ray with the rectangle's plane; localPoint is written only on success.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera, Vec2& localPoint) {
  Canvas* c = rect.canvas();
  if (!c) return false;
  bool screenSpace = c->isScreenSpace();
  if (!screenSpace && !camera) camera = c->rootCanvas()->worldCamera.Get();
  if (!screenSpace && !camera) return false;
  rect.SyncChain();
  const Transform& t = rect.transform();
  Vec3 scale = t.lossyScale();
  if (scale.x == 0 || scale.y == 0) return false;
  // Screen-space canvases are in pixels: the view ray through a pixel runs along +z.
  Ray ray = screenSpace ? Ray({screenPoint.x, screenPoint.y, 0}, Vec3::Forward()) : camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  Vec3 normal = t.rotation() * Vec3::Forward();
  float denom = Dot(normal, ray.direction);
  // The plane is seen edge-on, so there is no usable intersection to divide out.
  if (std::fabs(denom) < 1e-6f) return false;
  float s = Dot(normal, t.position() - ray.origin) / denom;
  // Behind the camera. A screen-space ray starts at z 0, so a rectangle at negative z gives a
  // negative s that still counts.
  if (!screenSpace && s < 0) return false;
  Vec3 local = t.InverseTransformPoint(ray.GetPoint(s));
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect.rect().Contains(local);
}

}  // namespace gobble
