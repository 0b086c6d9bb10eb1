#pragma once
// The length of a level template in world units, on the template's root.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class LevelMeasurement : public Component, public IReadable<float> {
  GOBBLE_COMPONENT(LevelMeasurement)
 public:
  float _value = 0;
  float Value() const override { return _value; }
};

}  // namespace gobble
