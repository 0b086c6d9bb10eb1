/*
 * Asks the renderer once, in Awake, so a later change of main camera is not passed on to the
 * canvas.
 */
#include "camera/canvas_main_cam.h"

#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"

namespace gobble {

void CanvasMainCam::Awake() {
  if (_canvas) _canvas->worldCamera = world().render().MainCamera();
}

void CanvasMainCam::RemapReferences(const CloneMap& map) { _canvas = map.Map(_canvas); }

}  // namespace gobble
