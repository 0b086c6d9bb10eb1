#pragma once
// The three-colour meter as the hunger meter and the face unlocker see it.
namespace gobble {

class RectTransform;

// Each bar is a slider: a write is kept inside the slider's range, and a read gives the value
// the slider actually holds.
class IMeterView {
 public:
  virtual ~IMeterView() = default;
  // The meter's whole screen rectangle.
  virtual RectTransform* Canvas() const = 0;
  virtual float White() const = 0;
  virtual void SetWhite(float value) = 0;
  virtual float Green() const = 0;
  virtual void SetGreen(float value) = 0;
  virtual float Red() const = 0;
  virtual void SetRed(float value) = 0;
};

class IMeterTransformProvider {
 public:
  virtual ~IMeterTransformProvider() = default;
  // The bar's rectangle and the rectangle of its caption.
  virtual RectTransform* Meter() const = 0;
  virtual RectTransform* Text() const = 0;
};

}  // namespace gobble
