#pragma once
// Draws a world with OpenGL 3.3 core: flat-shaded primitives under one directional light and
// an ambient term, then blended sprites, trails and particles, then the interface (see
// draw_lists.h for what is drawn in which order). Needs a current context for every call.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/desktop/draw_lists.h"
#include "frontend/desktop/font_atlas.h"
#include "frontend/desktop/letterbox.h"

namespace gobble {

class World;

struct LightSettings {
  Vec3 towardsLight = Vec3{-0.35f, 1.0f, -0.55f}.Normalized();  // from above, behind the camera, a little left
  float ambient = 0.45f;
  float diffuse = 0.65f;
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

  // Draws the world into `framebuffer` (0: the window), whose size is the letterbox's window
  // size: black bars, then the game inside the letterbox's viewport.
  void Draw(World& world, const Letterbox& box, uint32_t framebuffer);

  // Frees the graphics objects (the context must still be current).
  void Shutdown();

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
  };
  void DrawPass(const CameraPass& pass, const FrameDrawList& frame, const Letterbox& box);
  void DrawMeshes(const std::vector<MeshDraw>& draws, const CameraPass& pass, bool blended);
  void DrawColored(const ColorVertex* vertices, size_t count, const Mat4& matrix);
  Mat4 ScreenMatrix() const;  // virtual screen pixels (z = 0) to clip space

  uint32_t _meshProgram = 0;
  int _uModel = -1, _uViewProj = -1, _uColor = -1, _uEye = -1, _uLight = -1, _uAmbient = -1, _uDiffuse = -1;
  uint32_t _colorProgram = 0;
  int _uMatrix = -1, _uAtlas = -1;
  std::array<GpuMesh, 6> _meshes{};
  uint32_t _streamVao = 0, _streamVbo = 0;
  size_t _streamCapacity = 0;
  uint32_t _atlasTexture = 0;
  FontAtlas _font;
  int _virtualWidth = 1, _virtualHeight = 1;
};

}  // namespace gobble
