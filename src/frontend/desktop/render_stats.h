#pragma once
// What the window's last frame cost to draw, for --debug-ui and the tests: whole-picture passes
// beyond drawing the scene onto the screen, and the meshes sent to the graphics library.

namespace gobble {

struct RenderStats {
  int offscreenPictures = 0;  // cameras drawn into a picture of their own (effects, a lower render scale)
  int shadowMaps = 0;
  int meshesDrawn = 0;   // in the scenes and the shadow maps
  int meshesCulled = 0;  // wholly outside the camera's or the shadow map's view: not sent
};

}  // namespace gobble
