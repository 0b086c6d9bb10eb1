#pragma once
// Writes the interface camera into the shared camera on creation; every reader of the shared
// camera must be created after it.
#include "platform/engine/component.h"

namespace gobble {

class Camera;

class UiCamRef : public Component {
  GOBBLE_COMPONENT(UiCamRef)
 public:
  Object* _uiCam = nullptr;  // GlobalCamera
  Camera* _cam = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
