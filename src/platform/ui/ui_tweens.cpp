/*
 * Builds tweens that animate properties of interface components. Most functions give the world's
 * tween manager a getter, a setter, an end value and a duration, while scale, rotation and local x
 * go through the manager's own transform tweens. Either way the component becomes the tween's
 * target, and the handle is returned so the caller can add options. Nothing is stored here: the
 * lambdas hold raw pointers and rely on the target to end the tween with its component.
 */
#include "platform/ui/ui_tweens.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {

namespace {
// Tweens run on the manager of the component's own world, so the component must already belong to
// one.
TweenManager& Tweens(Component& c) { return c.world().tweens(); }
}  // namespace

TweenHandle TweenAnchoredPosition(RectTransform& rect, Vec2 to, float duration) {
  // The lambdas outlive this call, so they capture a copy of this pointer and nothing from the
  // stack frame.
  RectTransform* r = &rect;
  return Tweens(rect).To([r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, to, duration).SetTarget(r);
}

TweenHandle TweenAnchoredPositionX(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  // The setter reads y afresh at each step instead of keeping the starting one, so an x tween and
  // a y tween can run together on one rectangle without undoing each other.
  return Tweens(rect)
      .To([r] { return r->anchoredPosition().x; }, [r](float x) { r->SetAnchoredPosition({x, r->anchoredPosition().y}); }, to, duration)
      .SetTarget(r);
}

TweenHandle TweenAnchoredPositionY(RectTransform& rect, float to, float duration) {
  RectTransform* r = &rect;
  // Mirror of the x version: x is read again at each step and passed through unchanged.
  return Tweens(rect)
      .To([r] { return r->anchoredPosition().y; }, [r](float y) { r->SetAnchoredPosition({r->anchoredPosition().x, y}); }, to, duration)
      .SetTarget(r);
}

TweenHandle TweenJumpAnchoredPosition(RectTransform& rect, Vec2 to, float height, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).Jump([r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, to, height, duration).SetTarget(r);
}

TweenHandle TweenAnchorMin(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).To([r] { return r->anchorMin(); }, [r](Vec2 v) { r->SetAnchorMin(v); }, to, duration).SetTarget(r);
}

TweenHandle TweenAnchorMax(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).To([r] { return r->anchorMax(); }, [r](Vec2 v) { r->SetAnchorMax(v); }, to, duration).SetTarget(r);
}

TweenHandle TweenPivot(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).To([r] { return r->pivot(); }, [r](Vec2 v) { r->SetPivot(v); }, to, duration).SetTarget(r);
}

TweenHandle TweenSizeDelta(RectTransform& rect, Vec2 to, float duration) {
  RectTransform* r = &rect;
  return Tweens(rect).To([r] { return r->sizeDelta(); }, [r](Vec2 v) { r->SetSizeDelta(v); }, to, duration).SetTarget(r);
}

TweenHandle TweenLocalPositionX(RectTransform& rect, float to, float duration) {
  // The transform is what moves, but the rectangle is named as target, so this tween is found and
  // stopped like the others.
  return Tweens(rect).MoveAxis(rect.transform(), Axis::X, to, duration, TweenSpace::Local).SetTarget(&rect);
}

TweenHandle TweenScale(RectTransform& rect, Vec3 to, float duration) { return Tweens(rect).Scale(rect.transform(), to, duration).SetTarget(&rect); }

TweenHandle TweenScale(RectTransform& rect, float to, float duration) { return TweenScale(rect, Vec3{to, to, to}, duration); }

TweenHandle TweenLocalRotation(RectTransform& rect, Vec3 eulerTo, float duration, bool beyond360) {
  TweenManager& t = Tweens(rect);
  // From 0 to 270 degrees about one axis, the shortest way turns back by 90, while beyond360 turns
  // forward through all 270.
  TweenHandle h = beyond360 ? t.RotateBeyond360(rect.transform(), eulerTo, duration, TweenSpace::Local)
                            : t.RotateEuler(rect.transform(), eulerTo, duration, TweenSpace::Local);
  return h.SetTarget(&rect);
}

TweenHandle TweenAlpha(CanvasGroup& group, float to, float duration) {
  CanvasGroup* g = &group;
  return Tweens(group).To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration).SetTarget(g);
}

TweenHandle TweenColor(Graphic& graphic, Color to, float duration) {
  Graphic* g = &graphic;
  return Tweens(graphic).To([g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration).SetTarget(g);
}

TweenHandle TweenAlpha(Graphic& graphic, float to, float duration) {
  Graphic* g = &graphic;
  // Writes the alpha channel alone, so red, green and blue keep what other code gives them. A
  // TweenColor on the same graphic writes alpha too, so the two would compete.
  return Tweens(graphic).To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration).SetTarget(g);
}

TweenHandle TweenValue(Slider& slider, float to, float duration, bool snapping) {
  Slider* s = &slider;
  // Snapping rounds the written value, not the tween's own progress: 2.4 is written as 2 and 2.5
  // as 3. An end value of 2.6 therefore finishes on 3.
  return Tweens(slider)
      .To([s] { return s->value(); }, [s, snapping](float v) { s->SetValue(snapping ? std::round(v) : v); }, to, duration)
      .SetTarget(s);
}

TweenHandle TweenScale(Text& text, float to, float duration) { return Tweens(text).Scale(text.transform(), to, duration).SetTarget(&text); }

TweenHandle TweenCounter(Text& text, int from, int to, float duration, std::function<std::string(int)> format) {
  Text* t = &text;
  // Held by shared pointer so that copies of the setter share one formatter instead of each
  // copying it.
  auto fmt = std::make_shared<std::function<std::string(int)>>(std::move(format));
  // The getter returns the fixed `from`, so the count starts there whatever the text shows
  // beforehand.
  return Tweens(text)
      .To([from] { return from; }, [t, fmt](int v) { t->SetText(*fmt ? (*fmt)(v) : std::to_string(v)); }, to, duration)
      .SetTarget(t);
}

}  // namespace gobble
