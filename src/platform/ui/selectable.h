#pragma once
// Controls: buttons and sliders.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace gobble {

class Graphic;
class RectTransform;

class Selectable : public Component {
 public:
  bool interactable() const { return _interactable; }
  void SetInteractable(bool on);
  // Own flag, active and enabled, and every opacity group above allows interaction.
  bool IsInteractable() const;
  Ref<Graphic> targetGraphic;

  void RemapReferences(const CloneMap& map) override;

 protected:
  virtual void OnInteractableChanged() {}

 private:
  bool _interactable = true;
};

// Clicks when a press that started on it is released over it, while interactable.
class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  GOBBLE_COMPONENT(Button)

 public:
  UiEvent<> onClick;

  // Between a press on the button and its release (only while interactable).
  bool isPressed() const { return _pressed; }
  // Clicks from code: runs onClick when active and interactable.
  void Press();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnDisable() override { _pressed = false; }
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnInteractableChanged() override;

 private:
  bool _pressed = false;
};

// A value in a range, shown by a fill rectangle and a handle. It is driven from code and
// bindings (no dragging: no screen needs it).
class Slider : public Selectable {
  GOBBLE_COMPONENT(Slider)

 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue() const { return _min; }
  float maxValue() const { return _max; }
  bool wholeNumbers() const { return _wholeNumbers; }
  // Changing the range or whole numbers clamps the value again (and reports a change).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  // The value held, always inside the range.
  float value() const { return _value; }
  // Clamps (and rounds with whole numbers); onValueChanged runs when the held value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  UiEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;
  // The fill's anchors span 0..value along the direction; the handle's anchors sit at the value.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  void RemapReferences(const CloneMap& map) override;
  void UpdateVisuals() const;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);

  float _min = 0;
  float _max = 1;
  bool _wholeNumbers = false;
  float _value = 0;
};

}  // namespace gobble
