#pragma once
// A camera that draws into a piece of the interface (the theme card, the face reveal).

namespace gobble {

class Camera;
class RectTransform;
class RenderSystem;

// Sets `camera`'s viewport to where `frame` lies on the screen, so its picture follows the
// frame as it moves and scales.
void FitCameraToFrame(Camera& camera, const RectTransform& frame, const RenderSystem& render);

}  // namespace gobble
