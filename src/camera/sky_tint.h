#pragma once
// Part of a theme's background: gives the world camera the background's sky colour.
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class SkyTint : public Component {
  GOBBLE_COMPONENT(SkyTint)
 public:
  Color _sky = Color::White();

  void OnEnable() override { Apply(); }
  void Start() override { Apply(); }

 private:
  void Apply();
};

}  // namespace gobble
