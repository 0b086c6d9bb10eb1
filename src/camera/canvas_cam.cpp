/*
 * Reads the interface camera once, in Awake; a value set after that does not reach the canvas
 * through this component.
 */
#include "camera/canvas_cam.h"

#include "core/interfaces.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace gobble {

void CanvasCam::Awake() {
  auto* getUiCam = Cast<IReadable<Camera*>>(_uiCam);
  if (getUiCam && _canvas) _canvas->worldCamera = getUiCam->Value();
}

void CanvasCam::RemapReferences(const CloneMap& map) { _canvas = map.Map(_canvas); }

}  // namespace gobble
