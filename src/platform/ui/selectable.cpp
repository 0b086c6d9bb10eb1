/*
 * Keeps the state of buttons and sliders and runs their events. A button's pointer handlers track
 * a pressed flag, and its clicks go through Press, which tests interactability. Slider value and
 * range changes go through Set, which clamps, stores, updates the visuals and then notifies, so a
 * listener finds the new value and the moved rectangles in place.
 */
#include "platform/ui/selectable.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

void Selectable::SetInteractable(bool on) {
  if (_interactable == on) return;
  _interactable = on;
  OnInteractableChanged();
}

bool Selectable::IsInteractable() const { return _interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject()); }

void Selectable::RemapReferences(const CloneMap& map) {
  if (Graphic* g = targetGraphic.Get()) targetGraphic = map.Map(g);
}

// ---------------------------------------------------------------------------------------

void Button::Press() {
  // Tested at click time, so a button turned off between press and release does not fire.
  if (!IsInteractable()) return;
  onClick.Invoke(this, "onClick");
}

void Button::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsInteractable()) return;
  _pressed = true;
}

void Button::OnPointerUp(PointerEventData& eventData) {
  // Interactability is not asked here, so a press still ends when a group above blocked
  // interaction midway.
  if (eventData.button != InputButton::Left) return;
  _pressed = false;
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnInteractableChanged() {
  if (!interactable()) _pressed = false;
}

void Button::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  onClick.RemapTargets(map);
}

// ---------------------------------------------------------------------------------------

float Slider::Clamped(float v) const {
  // The limits may be given in either order: min 10 and max 0 still clamp to 0..10.
  float lo = std::fmin(_min, _max), hi = std::fmax(_min, _max);
  // A stored NaN would never equal itself, and each later Set would report a change.
  if (std::isnan(v)) v = lo;
  v = Clamp(v, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float c = Clamped(v);
  // Compared after clamping, so pushing further past a limit stays silent.
  if (c == _value) return;
  _value = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(this, "onValueChanged", _value);
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  if (v == _min) return;
  _min = v;
  Set(_value, true);
  // Set returns early when the held value survives, yet its relative place has moved: value 6 in
  // 0..10 sits at 0.6, and with min 2 at 0.5.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == _max) return;
  _max = v;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == _wholeNumbers) return;
  _wholeNumbers = on;
  Set(_value, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (_min == _max) return 0;
  return InverseLerp(_min, _max, _value);
}

// Whole numbers still round the result: in 0..10, t = 0.26 gives 2.6, held as 3.
void Slider::SetNormalizedValue(float t) { SetValue(Lerp(_min, _max, Clamp01(t))); }

void Slider::UpdateVisuals() const {
  float t = normalizedValue();
  bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  int axis = vertical ? 1 : 0;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    set(lo, reverse ? 1 - t : 0);
    set(hi, reverse ? 1 : t);
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    float at = reverse ? 1 - t : t;
    set(lo, at);
    set(hi, at);
    handle->SetAnchors(lo, hi);
  }
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  if (RectTransform* f = fillRect.Get()) fillRect = map.Map(f);
  if (RectTransform* h = handleRect.Get()) handleRect = map.Map(h);
  onValueChanged.RemapTargets(map);
}

}  // namespace gobble
