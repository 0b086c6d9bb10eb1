#include "frontend/desktop/gl_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "frontend/desktop/primitive_mesh.h"
#include "platform/engine/world.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";

// Flat shading: each triangle's normal from its own plane, turned towards the viewer (the
// world is left-handed and planes are seen from both sides, so winding cannot be trusted).
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec4 uColor;
uniform vec4 uEye;  // w = 1: the eye's position; w = 0: the direction towards the eye
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
out vec4 fragColor;
void main() {
  vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
  vec3 toEye = uEye.w > 0.5 ? uEye.xyz - vWorld : uEye.xyz;
  if (dot(n, toEye) < 0.0) n = -n;
  float lit = uAmbient + uDiffuse * max(dot(n, uLight), 0.0);
  fragColor = vec4(uColor.rgb * lit, uColor.a);
}
)";

constexpr const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

constexpr const char* kColorFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The part of the letterbox a camera's rectangle covers, in framebuffer pixels.
struct PixelRect {
  int x, y, w, h;
};
PixelRect CameraViewport(const Letterbox& box, const ViewportRect& r) {
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  float bw = static_cast<float>(box.viewportWidth), bh = static_cast<float>(box.viewportHeight);
  int x0 = box.viewportX + px(std::max(0.0f, r.x) * bw), y0 = box.viewportY + px(std::max(0.0f, r.y) * bh);
  int x1 = box.viewportX + px(std::min(1.0f, r.x + r.width) * bw), y1 = box.viewportY + px(std::min(1.0f, r.y + r.height) * bh);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

GlRenderer::~GlRenderer() = default;  // graphics objects die with their context

bool GlRenderer::Init(const std::vector<std::filesystem::path>& fontFiles, std::string& error) {
  _meshProgram = Link(kMeshVertex, kMeshFragment, error);
  if (!_meshProgram) return false;
  _colorProgram = Link(kColorVertex, kColorFragment, error);
  if (!_colorProgram) {
    glDeleteProgram(_meshProgram);
    _meshProgram = 0;
    return false;
  }
  _uModel = glGetUniformLocation(_meshProgram, "uModel");
  _uViewProj = glGetUniformLocation(_meshProgram, "uViewProj");
  _uColor = glGetUniformLocation(_meshProgram, "uColor");
  _uEye = glGetUniformLocation(_meshProgram, "uEye");
  _uLight = glGetUniformLocation(_meshProgram, "uLight");
  _uAmbient = glGetUniformLocation(_meshProgram, "uAmbient");
  _uDiffuse = glGetUniformLocation(_meshProgram, "uDiffuse");
  _uMatrix = glGetUniformLocation(_colorProgram, "uMatrix");
  _uAtlas = glGetUniformLocation(_colorProgram, "uAtlas");

  for (size_t i = 0; i < _meshes.size(); ++i) {
    PrimitiveMesh m = BuildPrimitiveMesh(static_cast<PrimitiveShape>(i));
    GpuMesh& g = _meshes[i];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.positions.size() * sizeof(Vec3)), m.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(m.indices.size());
  }

  glGenVertexArrays(1, &_streamVao);
  glBindVertexArray(_streamVao);
  glGenBuffers(1, &_streamVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, color)));
  glBindVertexArray(0);

  std::string fontError;
  for (const auto& f : fontFiles) {
    fontError.clear();
    if (_font.Load(f, fontError)) break;
  }
  if (!_font.loaded()) error = fontError.empty() ? "no font file given: texts are not drawn" : fontError + "; texts are not drawn";

  // Without a font the atlas is one solid texel, so rectangles still draw.
  glGenTextures(1, &_atlasTexture);
  glBindTexture(GL_TEXTURE_2D, _atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t solid = 255;
  if (_font.loaded())
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _font.width(), _font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, _font.pixels().data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &solid);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void GlRenderer::Shutdown() {
  if (!_meshProgram) return;
  for (GpuMesh& g : _meshes) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteVertexArrays(1, &g.vao);
    g = {};
  }
  glDeleteBuffers(1, &_streamVbo);
  glDeleteVertexArrays(1, &_streamVao);
  glDeleteTextures(1, &_atlasTexture);
  glDeleteProgram(_meshProgram);
  glDeleteProgram(_colorProgram);
  _meshProgram = _colorProgram = _streamVao = _streamVbo = _atlasTexture = 0;
  _streamCapacity = 0;
}

Mat4 GlRenderer::ScreenMatrix() const {
  return Mat4::Orthographic(0, static_cast<float>(_virtualWidth), 0, static_cast<float>(_virtualHeight), -1, 1);
}

void GlRenderer::DrawMeshes(const std::vector<MeshDraw>& draws, const CameraPass& pass, bool blended) {
  if (draws.empty()) return;
  glUseProgram(_meshProgram);
  glUniformMatrix4fv(_uViewProj, 1, GL_FALSE, pass.viewProjection.data());
  if (pass.orthographic)
    glUniform4f(_uEye, -pass.forward.x, -pass.forward.y, -pass.forward.z, 0);
  else
    glUniform4f(_uEye, pass.eye.x, pass.eye.y, pass.eye.z, 1);
  Vec3 l = light.towardsLight.Normalized();
  glUniform3f(_uLight, l.x, l.y, l.z);
  glUniform1f(_uAmbient, light.ambient);
  glUniform1f(_uDiffuse, light.diffuse);
  for (const MeshDraw& d : draws) {
    const GpuMesh& g = _meshes[static_cast<size_t>(d.shape)];
    glUniformMatrix4fv(_uModel, 1, GL_FALSE, d.model.data());
    // Opaque materials ignore their alpha.
    glUniform4f(_uColor, d.color.r, d.color.g, d.color.b, blended ? d.color.a : 1.0f);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }
}

void GlRenderer::DrawColored(const ColorVertex* vertices, size_t count, const Mat4& matrix) {
  if (count == 0) return;
  glUseProgram(_colorProgram);
  glUniformMatrix4fv(_uMatrix, 1, GL_FALSE, matrix.data());
  glUniform1i(_uAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _atlasTexture);
  glBindVertexArray(_streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  size_t bytes = count * sizeof(ColorVertex);
  if (bytes > _streamCapacity) {
    _streamCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_streamCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

void GlRenderer::DrawPass(const CameraPass& pass, const FrameDrawList& frame, const Letterbox& box) {
  PixelRect vp = CameraViewport(box, pass.rect);
  if (vp.w <= 0 || vp.h <= 0) return;
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  glDepthMask(GL_TRUE);
  switch (pass.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawMeshes(pass.opaque, pass, false);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const UiBatch& b : frame.uiBatches)
    if (b.pass == UiBatch::Pass::World && pass.camera->DrawsLayer(b.layer))
      DrawColored(frame.uiVertices.data() + b.firstVertex, b.vertexCount, pass.viewProjection);
  DrawMeshes(pass.transparent, pass, true);
  DrawColored(pass.effects.data(), pass.effects.size(), pass.viewProjection);

  // Screen-space canvases rendered by this camera lie over what it drew, on the whole screen.
  glDisable(GL_DEPTH_TEST);
  glViewport(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  glScissor(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  Mat4 screen = ScreenMatrix();
  for (const UiBatch& b : frame.uiBatches)
    if (b.pass == UiBatch::Pass::Camera && b.camera == pass.camera)
      DrawColored(frame.uiVertices.data() + b.firstVertex, b.vertexCount, screen);
  glDepthMask(GL_TRUE);
}

void GlRenderer::Draw(World& world, const Letterbox& box, uint32_t framebuffer) {
  if (!initialized()) return;
  _virtualWidth = box.virtualWidth;
  _virtualHeight = box.virtualHeight;
  FrameDrawList frame = CollectFrame(world, _font.loaded() ? &_font : nullptr);

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, box.windowWidth, box.windowHeight);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_SCISSOR_TEST);
  for (const CameraPass& pass : frame.passes) DrawPass(pass, frame, box);

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  glScissor(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  Mat4 screen = ScreenMatrix();
  for (const UiBatch& b : frame.uiBatches)
    if (b.pass == UiBatch::Pass::Overlay) DrawColored(frame.uiVertices.data() + b.firstVertex, b.vertexCount, screen);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace gobble
