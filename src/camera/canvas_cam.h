#pragma once
// Makes the shared interface camera the render camera of a canvas, on creation.
#include "platform/engine/component.h"

namespace gobble {

class Canvas;

class CanvasCam : public Component {
  GOBBLE_COMPONENT(CanvasCam)
 public:
  Object* _uiCam = nullptr;  // GlobalCamera
  Canvas* _canvas = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
