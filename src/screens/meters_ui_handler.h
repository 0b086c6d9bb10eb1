#pragma once
// The three-colour meter the hunger meter draws on. It announces itself on creation, so the
// hunger meter needs no reference to it.
#include "core/signal_bus.h"
#include "platform/engine/component.h"
#include "screens/meter_view.h"

namespace gobble {

class Slider;

class MetersUiHandler : public Component, public IMeterView, public IMeterTransformProvider {
  GOBBLE_COMPONENT(MetersUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  RectTransform* _canvas = nullptr;
  RectTransform* _bar = nullptr;
  RectTransform* _text = nullptr;
  Slider* _green = nullptr;
  Slider* _white = nullptr;
  Slider* _red = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // IMeterView.
  RectTransform* Canvas() const override { return _canvas; }
  float White() const override { return Read(_white); }
  void SetWhite(float value) override { Write(_white, value); }
  float Green() const override { return Read(_green); }
  void SetGreen(float value) override { Write(_green, value); }
  float Red() const override { return Read(_red); }
  void SetRed(float value) override { Write(_red, value); }

  // IMeterTransformProvider.
  RectTransform* Meter() const override { return _bar; }
  RectTransform* Text() const override { return _text; }

 private:
  static float Read(const Slider* slider);
  static void Write(Slider* slider, float value);
};

}  // namespace gobble
