#pragma once
// Makes the main camera the render camera of a canvas, on creation.
#include "platform/engine/component.h"

namespace gobble {

class Canvas;

class CanvasMainCam : public Component {
  GOBBLE_COMPONENT(CanvasMainCam)
 public:
  Canvas* _canvas = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
