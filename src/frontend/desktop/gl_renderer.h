#pragma once
// Draws a world with OpenGL 3.3 core: flat-shaded primitives under one soft directional light
// with a shadow map, fog that melts the far track into a sky gradient, then blended sprites,
// trails and particles, the cameras' full-screen effects, then the interface (see
// draw_lists.h for what is drawn in which order). Needs a current context for every call.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/desktop/draw_lists.h"
#include "frontend/desktop/font_atlas.h"
#include "frontend/desktop/letterbox.h"
#include "frontend/desktop/render_stats.h"
#include "platform/render/material.h"

namespace gobble {

class World;
class RenderTexture;
struct BlitCommand;

struct LightSettings {
  Vec3 towardsLight = Vec3{-0.35f, 1.0f, -0.55f}.Normalized();  // from above, behind the camera, a little left
  float ambient = 0.52f;
  float diffuse = 0.58f;
  // Share of the direct light a shadow takes away (0: no shadow pass at all).
  float shadowStrength = 0.5f;
  int shadowMapSize = 512;  // with four soft taps about as smooth as 1024 texels, a quarter of the filling
  float shadowRange = 22;  // half the side of the shadowed square around what the camera looks at
  // Perspective cameras fade what is this far from the eye into the horizon colour.
  float fogStart = 45;
  float fogEnd = 120;
  // Horizon colour: the camera's background lightened this much towards white; the zenith is
  // the background darkened by zenithShade.
  float horizonLift = 0.45f;
  float zenithShade = 0.82f;
};

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the programs, uploads the meshes and bakes the font (the first of `fontFiles`
  // that loads; texts are not drawn when none does, which is reported in `error` but is not
  // a failure). False when the graphics library refuses; `error` says why.
  bool Init(const std::vector<std::filesystem::path>& fontFiles, std::string& error);
  bool initialized() const { return _meshProgram != 0; }
  const FontAtlas& font() const { return _font; }

  LightSettings light;
  // Samples of the offscreen pictures cameras with full-screen effects draw into (0: none).
  int msaaSamples = 4;

  // Draws the world into `framebuffer` (0: the window), whose size is the letterbox's window
  // size: black bars, then the game inside the letterbox's viewport.
  void Draw(World& world, const Letterbox& box, uint32_t framebuffer);

  const RenderStats& lastFrameStats() const { return _stats; }

  // Draws virtual-screen triangles (atlas coverage, as the interface) over the picture.
  void DrawScreenVertices(const std::vector<ColorVertex>& vertices, const Letterbox& box, uint32_t framebuffer);

  // Frees the graphics objects (the context must still be current).
  void Shutdown();

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vec3 boundsMin, boundsMax;
  };
  // A picture a camera or an effect draws into.
  struct Target {
    uint32_t fbo = 0, color = 0, depth = 0;  // color: a texture
    uint32_t msFbo = 0, msColor = 0, msDepth = 0;  // multisampled twin drawn into, resolved into fbo
    int width = 0, height = 0;
  };

 public:
  // The part of the letterbox a camera's rectangle covers, in framebuffer pixels.
  struct PixelRect {
    int x, y, w, h;
  };
  static PixelRect CameraViewport(const Letterbox& box, const ViewportRect& r);
  static PixelRect ScaledViewport(PixelRect vp, float scale);

 private:

  void DrawScene(const CameraPass& pass, const FrameDrawList& frame, PixelRect vp);
  void CopyToScreen(uint32_t color, uint32_t framebuffer, PixelRect vp);
  // The screen-space interface batches `pick` chooses, over the letterboxed game area.
  template <class Pick>
  void DrawScreenBatches(const FrameDrawList& frame, const Letterbox& box, Pick pick);
  void DrawSky(const CameraPass& pass);
  void DrawShadowMap(const CameraPass& pass, Mat4& lightViewProj);
  void DrawMeshes(const std::vector<MeshDraw>& draws, const CameraPass& pass, bool blended, const Mat4* lightViewProj);
  bool Culled(const MeshDraw& d, const Mat4& viewProj) const;
  void DrawColored(const ColorVertex* vertices, size_t count, const Mat4& matrix);
  void RunBlits(const std::vector<BlitCommand>& blits, const RenderTexture& source, const RenderTexture& destination,
                uint32_t framebuffer, PixelRect vp, float time);
  Target& TargetFor(const RenderTexture* texture, int width, int height, bool multisampled);
  void FreeTarget(Target& t);
  Mat4 ScreenMatrix() const;  // virtual screen pixels (z = 0) to clip space

  uint32_t _meshProgram = 0;
  int _uModel = -1, _uViewProj = -1, _uColor = -1, _uEye = -1, _uLight = -1, _uAmbient = -1, _uDiffuse = -1;
  int _uLightViewProj = -1, _uShadowMap = -1, _uShadowStrength = -1, _uFogColor = -1, _uFog = -1;
  int _uPattern = -1, _uPatternColor = -1, _uPatternST = -1, _uObjectScale = -1;
  uint32_t _depthProgram = 0;
  int _uDepthModel = -1, _uDepthViewProj = -1;
  uint32_t _colorProgram = 0;
  int _uMatrix = -1, _uAtlas = -1;
  uint32_t _blitProgram = 0, _drunkProgram = 0;
  uint32_t _quadVao = 0, _quadVbo = 0;
  std::array<GpuMesh, 6> _meshes{};
  uint32_t _streamVao = 0, _streamVbo = 0;
  size_t _streamCapacity = 0;
  uint32_t _atlasTexture = 0;
  uint32_t _shadowFbo = 0, _shadowTexture = 0;
  int _shadowSize = 0;
  Color _fogColor = Color::White();
  std::map<const RenderTexture*, Target> _targets;
  RenderTexture _sceneTexture, _screenTexture;  // what a camera with effects drew; the screen
  FontAtlas _font;
  int _virtualWidth = 1, _virtualHeight = 1;
  RenderStats _stats;
};

}  // namespace gobble
