#pragma once
// What one frame draws, gathered from the world without touching the graphics library, so
// that the order, colours and geometry can be checked without a display.
//
// 3D: every enabled camera, in draw order (depth, then enable order), gets a pass with the
// enabled renderers of active objects on the layers it draws. The objects are found by
// walking the scene hierarchy (roots in order, children in order, inactive subtrees skipped),
// so ties keep hierarchy order. Opaque meshes sort by render queue and sorting order;
// transparent meshes, sprites, trails and particles draw after them, by queue and sorting order,
// farther first.
//
// Interface: every enabled canvas on an active object that sorts on its own (a root canvas or
// a nested one overriding sorting) gives a batch, ordered by sorting order, ties in hierarchy
// order; inside a batch, hierarchy order (later siblings on top). Overlay canvases draw after
// every camera; a screen-space camera canvas draws right after its camera (as an overlay when
// it has no enabled render camera); world-space canvases draw in every pass whose camera
// draws their layer, after its transparent meshes, depth tested against the scene.
#include <cstdint>
#include <vector>

#include "platform/math/mat4.h"
#include "platform/math/vec.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"

namespace gobble {

class World;
class FontAtlas;
class Canvas;

// Colour and coverage texture coordinates (into the font atlas) per vertex; three per triangle.
struct ColorVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

struct MeshDraw {
  PrimitiveShape shape = PrimitiveShape::Box;
  Mat4 model;
  Color color = Color::White();
  const Renderer* renderer = nullptr;
  bool castsShadow = true;  // opaque meshes do
  bool unlit = false;       // "Unlit/Color": its colour as it is, no light or shadow
  // The material's main texture as painted marks (see Texture).
  TexturePattern pattern = TexturePattern::None;
  Color patternColor = Color::White();
  Vec2 patternScale{1, 1};
  Vec2 patternOffset{0, 0};
};

struct CameraPass {
  const Camera* camera = nullptr;
  Mat4 viewProjection;
  Vec3 eye;       // camera position
  Vec3 forward;   // camera forward
  bool orthographic = false;
  ViewportRect rect;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background = Color::Black();
  // Perspective cameras that clear to the sky draw a gradient and fade the distance into it.
  bool fog = false;
  bool shadows = false;       // set by the renderer when it drew a shadow map for this pass
  Mat4 lightViewProjection;   // world to the shadow map's clip space
  std::vector<MeshDraw> opaque;
  std::vector<MeshDraw> transparent;  // drawn blended, after the opaque ones
  std::vector<ColorVertex> effects;   // sprites, trails and particles, blended, after those
};

struct UiBatch {
  enum class Pass { Overlay, Camera, World };
  Pass pass = Pass::Overlay;
  const Camera* camera = nullptr;  // Camera pass: the canvas's render camera
  const Canvas* canvas = nullptr;
  int layer = 0;                   // World pass: the canvas object's layer
  Vec3 origin;                     // World pass: where the canvas stands
  int sortingOrder = 0;
  size_t firstVertex = 0;
  size_t vertexCount = 0;
};

struct FrameDrawList {
  std::vector<CameraPass> passes;
  // Interface vertices: screen pixels (z = 0) for screen-space batches, world units for
  // world-space ones.
  std::vector<ColorVertex> uiVertices;
  std::vector<UiBatch> uiBatches;  // in draw order
};

// Near world-space labels draw over the scene (see kNearWorldCanvasDepth); farther ones stay
// behind what stands in front of them.
inline constexpr float kLabelOverSceneDepth = kNearWorldCanvasDepth;
inline bool DrawnOverScene(const CameraPass& pass, const UiBatch& b) {
  if (b.pass != UiBatch::Pass::World || pass.orthographic) return false;
  const float depth = Dot(b.origin - pass.eye, pass.forward);
  return depth > 0 && depth < kLabelOverSceneDepth;
}

// Colour factor of a button's graphic while it is held down.
inline constexpr float kPressedTint = 0.78f;
// Sliders drawn without graphics of their own.
inline constexpr Color kSliderBackground{0.15f, 0.15f, 0.15f, 0.6f};
inline constexpr Color kSliderFill{1, 1, 1, 1};

void CollectScene(World& world, const FontAtlas* font, FrameDrawList& out);
// Texts are left out when `font` is null or not loaded.
void CollectInterface(World& world, const FontAtlas* font, FrameDrawList& out);
FrameDrawList CollectFrame(World& world, const FontAtlas* font);

}  // namespace gobble
