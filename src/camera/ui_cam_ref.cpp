/*
 * Stores _cam in the shared slot once, on waking, and skips a _uiCam that cannot take a camera.
 */
#include "camera/ui_cam_ref.h"

#include "core/interfaces.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"

namespace gobble {

void UiCamRef::Awake() {
  if (auto* slot = Cast<IWriteable<Camera*>>(_uiCam)) slot->SetValue(_cam);
}

void UiCamRef::RemapReferences(const CloneMap& map) { _cam = map.Map(_cam); }

}  // namespace gobble
