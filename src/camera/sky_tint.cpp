/*
 * Writes _sky to the main camera on enable and on start, skipping a missing camera.
 */
#include "camera/sky_tint.h"

#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace gobble {

void SkyTint::Apply() {
  if (Camera* cam = world().render().MainCamera()) cam->backgroundColor = _sky;
}

}  // namespace gobble
