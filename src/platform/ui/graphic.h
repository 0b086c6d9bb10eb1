#pragma once
// Drawn interface elements. A graphic with raycastTarget set is what pointer events hit.
#include <string>

#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class RectTransform;
class Canvas;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Graphics live on rectangles: one is added with the first graphic on an object.
  void Awake() override;

  RectTransform& rectTransform() const;
  Canvas* canvas() const;
  // The colour as drawn: alpha times every opacity group above.
  Color DrawColor() const;
  // Is the screen pixel inside the drawn rectangle?
  virtual bool ContainsScreenPoint(Vec2 screenPoint) const;
};

class Image : public Graphic {
  GOBBLE_COMPONENT(Image)

 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::string sprite;  // sprite asset name; empty draws a plain rectangle
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: left / bottom, 1: right / top (radial: the starting corner or edge)
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1

 private:
  float _fillAmount = 1;
};

}  // namespace gobble
