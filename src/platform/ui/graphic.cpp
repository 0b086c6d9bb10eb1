/*
 * Gives drawn elements their rectangle, adding one on demand, and works out drawn alpha and hit
 * tests at each call instead of caching them.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() const {
  RectTransform* rt = GetComponent<RectTransform>();
  // Covers a call made while the object has no rectangle, so the reference below has something to
  // bind to.
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  return *rt;
}

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Color Graphic::DrawColor() const {
  Color c = color;
  c.a *= GroupAlpha(gameObject());
  return c;
}

bool Graphic::ContainsScreenPoint(Vec2 screenPoint) const { return RectangleContainsScreenPoint(rectTransform(), screenPoint); }

void Image::SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }

}  // namespace gobble
