#pragma once
// Scrolls its renderer's main texture by Speed texture units per second.
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class Material;

class TexturePlayer : public Component {
  GOBBLE_COMPONENT(TexturePlayer)
 public:
  Vec2 Speed{0, 1};

  void Awake() override;
  void Update() override;

 private:
  Material* _mat = nullptr;
};

}  // namespace gobble
