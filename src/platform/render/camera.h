#pragma once
// A camera as a scene object: its transform is the eye (looking along +z, +y up), the fields
// below are what the front end draws with.
//
// Screen pixels: origin at the bottom-left corner of the screen, x to the right, y up;
// (width, height) is the top-right corner. Viewport coordinates are the same over the
// camera's rect, 0..1. The z of a screen or viewport point is the distance from the camera
// along its forward axis (depth in camera space, not the straight-line distance).
// The screen is the render system's virtual screen (RenderSystem::SetScreenSize).
//
// Matrices use OpenGL's conventions (see mat4.h): worldToCameraMatrix maps into an eye space
// that looks down -z (our +z forward becomes -z), projectionMatrix maps into clip space with
// depth -1..1. The camera's scale is ignored.
#include "platform/engine/component.h"
#include "platform/math/mat4.h"
#include "platform/math/vec.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/ray.h"

namespace gobble {

// Part of the screen a camera draws to, in 0..1 of the screen (x, y from the bottom-left).
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  constexpr bool operator==(const ViewportRect&) const = default;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  GOBBLE_COMPONENT(Camera)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  ViewportRect rect;
  // The layers the camera draws (add or remove masks to show or hide layers on it).
  LayerMask cullingMask = LayerMask::Everything();
  float depth = 0;  // cameras draw in increasing depth (ties: enable order)
  // A camera drawn among the screen-space overlay canvases instead of under all of them: after
  // those sorting at or below `interfaceSortingOrder`, under the others (a live picture on a card).
  bool drawnWithInterface = false;
  int interfaceSortingOrder = 0;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::Black();

  // Size of the camera's part of the screen in pixels, and its width / height.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  bool DrawsLayer(int layer) const { return cullingMask.Contains(layer); }

  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const;
  Mat4 projectionMatrix() const;
  // projection * worldToCamera: world point to clip space.
  Mat4 viewProjectionMatrix() const;

  // Conversions (see the pixel convention at the top).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // From the near plane through the pixel (z ignored), direction normalised. Orthographic
  // rays all run along the camera's forward axis.
  Ray ScreenPointToRay(Vec3 screen) const;
  Ray ViewportPointToRay(Vec3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half extents of the view at depth z in camera space.
  Vec2 HalfExtentsAt(float z) const;
  // Camera-space (left-handed, +z forward) point of a viewport point, and back.
  Vec3 ViewportToLocal(Vec3 viewport) const;
  Vec3 LocalToViewport(Vec3 local) const;
};

}  // namespace gobble
