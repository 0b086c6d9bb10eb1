/*
 * Registers canvases with the event system while they are enabled, works out their scale and
 * screen-filling rectangle, and combines CanvasGroup settings up the hierarchy. Scale comes from
 * the outermost canvas above a nested one, while sorting order comes from the nearest canvas
 * upward that overrides it or is the root. Rectangle driving depends on the scale and touches only
 * root screen-space canvases. The raycaster filters the event system's scene-wide hits down to its
 * own canvas.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { world().eventSystem().RegisterCanvas(this); }

void Canvas::OnDisable() { world().eventSystem().UnregisterCanvas(this); }

void Canvas::RemapReferences(const CloneMap& map) {
  if (Camera* cam = worldCamera.Get()) worldCamera = map.Map(cam);
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // Walks to the very top instead of stopping at the first canvas found, so the outermost one wins
  // when several are nested.
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::WorldSpace) return 1;
  if (root->scaleMode == ScaleMode::ConstantPixelSize) return root->constantScaleFactor > 0 ? root->constantScaleFactor : 1;
  Vec2 screen = world().input().screenSize();
  Vec2 ref = root->referenceResolution;
  // The logarithms below need positive ratios, so an unusable reference size falls back to one
  // pixel per unit.
  if (ref.x <= 0 || ref.y <= 0) return 1;
  float logW = std::log2(screen.x / ref.x);
  float logH = std::log2(screen.y / ref.y);
  // Blending exponents treats doubling and halving evenly. With reference 540x960 and screen
  // 1080x3840 the logs are 1 and 2: match 0 gives 2, match 1 gives 4, match 0.5 gives 2^1.5, about
  // 2.83.
  return std::exp2(Lerp(logW, logH, Clamp01(root->matchWidthOrHeight)));
}

const Canvas* Canvas::sortingCanvas() const {
  const Canvas* c = this;
  while (!c->isRootCanvas() && !c->overrideSorting) {
    const Canvas* up = c->transform().parent()->gameObject().GetComponentInParent<Canvas>();
    if (!up) break;
    c = up;
  }
  return c;
}

int Canvas::effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }

RectTransform& Canvas::rectTransform() const {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  return *rt;
}

void Canvas::DriveRootRect() const {
  if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  RectTransform& rt = rectTransform();
  Vec2 screen = world().input().screenSize();
  float s = scaleFactor();
  rt._anchorMin = {0, 0};
  rt._anchorMax = {0, 0};
  rt._pivot = {0.5f, 0.5f};
  // A 1080x1920 screen at scale 2 gives a 540x960 rectangle, which the local scale set below
  // brings back to full pixel size.
  rt._sizeDelta = screen / s;
  Transform& t = transform();
  t.SetLocalScale({s, s, s});
  t.SetRotation(Quat::Identity());
  t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  // SetPosition takes the screen centre in world space, so the local position is read back and
  // stored in both fields before the rectangle is marked as synced.
  Vec3 lp = t.localPosition();
  rt._anchored = {lp.x, lp.y};
  rt._syncedLocal = {lp.x, lp.y};
  rt._synced = true;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  results.clear();
  if (!isActiveAndEnabled()) return;
  // A hit carries its nearest canvas, so graphics under a nested canvas are left out here and need
  // that canvas's own raycaster.
  const Canvas* own = gameObject().GetComponent<Canvas>();
  for (RaycastResult& r : world().eventSystem().RaycastAll(eventData.position))
    if (r.canvas.Get() == own) results.push_back(std::move(r));
}

void CanvasGroup::SetAlpha(float a) { _alpha = Clamp01(a); }

namespace {
template <class F>
void ForEachGroup(const GameObject& go, F&& f) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    // The remembered answer spares the cast over every component of each ancestor.
    if (t->gameObject().GetComponent<CanvasGroup>()) t->gameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
      // A disabled group contributes nothing, and its ignoreParentGroups does not end the walk
      // either.
      if (!g.enabled()) return;
      f(g);
      if (g.ignoreParentGroups) stop = true;
    });
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const GameObject& go) {
  float a = 1;
  // Nested alphas of 0.5 and 0.4 give 0.2; without any group the result stays 1.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool GroupsAllowInteraction(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const GameObject& go) {
  bool ok = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

}  // namespace gobble
