/*
 * Converts the frame's rectangle into screen fractions: 270 wide on a 1080 wide screen becomes
 * 0.25.
 */
#include "camera/frame_view.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace gobble {

void FitCameraToFrame(Camera& camera, const RectTransform& frame, const RenderSystem& render) {
  // At least 1, so a screen reporting zero size cannot cause a division by zero.
  const float w = static_cast<float>(std::max(1, render.screenWidth())), h = static_cast<float>(std::max(1, render.screenHeight()));
  Rect r = frame.WorldRect();
  camera.rect = {r.x / w, r.y / h, r.width / w, r.height / h};
}

}  // namespace gobble
