/*
 * Draws a frame with OpenGL from the lists that CollectFrame gathers. Init builds the programs,
 * meshes and font atlas and must succeed before Draw does anything; Shutdown frees them. For each
 * camera, Draw makes a shadow map if wanted, then has DrawScene paint straight onto the window or
 * into an offscreen picture that RunBlits or CopyToScreen brings over, and lays that camera's
 * canvases on top. Overlay canvases follow, with some cameras slotted between them. The methods
 * share OpenGL's global state, so each sets the depth, blend and scissor switches it relies on.
 */
#include "frontend/desktop/gl_renderer.h"

#include "platform/device/device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "frontend/desktop/primitive_mesh.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

// vLocal is the object-space position times the object's scale, so a pattern keeps its tile size
// on a stretched mesh instead of stretching with it. vShadow is the same point as the light sees
// it.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uObjectScale;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vShadow;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vLocal = aPos * uObjectScale;
  vShadow = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Flat shading: each triangle's normal from its own plane, turned towards the viewer (the
// world is left-handed and planes are seen from both sides, so winding cannot be trusted).
// The direct light is dimmed where the shadow map sees something nearer the light (four taps
// of hardware comparison: soft edges), and distance fades everything into the horizon.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLocal;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec4 uEye;  // w = 1: the eye's position; w = 0: the direction towards the eye
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end (end <= start: no fog)
uniform int uPattern;  // 0 none, 1 stripes, 2 checker, 3 dots
uniform vec4 uPatternColor;
uniform vec4 uPatternST;  // tiles per unit (xy), offset (zw)
out vec4 fragColor;

float Pattern() {
  vec2 p = vLocal.xz * uPatternST.xy + uPatternST.zw;
  if (abs(vLocal.y) * uPatternST.y > abs(vLocal.z) * uPatternST.y + 0.25 && abs(vLocal.y) > abs(vLocal.x)) p = vLocal.xy * uPatternST.xy + uPatternST.zw;
  if (uPattern == 1) return step(0.5, fract(p.y));
  if (uPattern == 2) return mod(floor(p.x) + floor(p.y), 2.0);
  if (uPattern == 3) return 1.0 - step(0.3, length(fract(p) - 0.5));
  return 0.0;
}

void main() {
  vec3 n = cross(dFdx(vWorld), dFdy(vWorld));
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
  vec3 toEye = uEye.w > 0.5 ? uEye.xyz - vWorld : uEye.xyz;
  if (dot(n, toEye) < 0.0) n = -n;
  float sun = max(dot(n, uLight), 0.0);
  float lit = 1.0;
  if (uShadowStrength > 0.0 && sun > 0.0) {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
      vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
      float bias = 0.0015 + 0.004 * (1.0 - sun);
      float seen = texture(uShadowMap, vec3(s.xy + vec2(-0.75, -0.25) * texel, s.z - bias))
                 + texture(uShadowMap, vec3(s.xy + vec2(0.25, -0.75) * texel, s.z - bias))
                 + texture(uShadowMap, vec3(s.xy + vec2(0.75, 0.25) * texel, s.z - bias))
                 + texture(uShadowMap, vec3(s.xy + vec2(-0.25, 0.75) * texel, s.z - bias));
      lit = 1.0 - uShadowStrength * (1.0 - seen * 0.25);
    }
  }
  vec3 base = uColor.rgb;
  if (uPattern > 0) base = mix(base, uPatternColor.rgb, Pattern() * uPatternColor.a);
  vec3 c = base * (uAmbient + uDiffuse * sun * lit);
  float fog = 0.0;
  if (uFog.y > uFog.x && uEye.w > 0.5) fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uEye.xyz));
  fragColor = vec4(mix(c, uFogColor, fog), uColor.a);
}
)";

// DrawShadowMap feeds the light's matrix in as uViewProj, so the depth written is the distance
// along the light's direction.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: the shadow framebuffer has no colour attachment, and depth is written without
// any output here.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One program serves the sky, the effects and the interface; only uMatrix differs: identity for
// clip-space vertices, the camera's matrix for world ones, ScreenMatrix for virtual pixels.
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

// The atlas has a single channel, read as coverage that scales the vertex alpha. Plain rectangles
// point at the solid block, where coverage is 1, and so keep their own colour.
constexpr const char* kColorFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Full-screen passes: a triangle pair over the viewport, uv 0..1.
constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
  vUv = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// The sampler has the same name as in the drunk shader, so RunBlits can set it without caring
// which of the two programs it picked.
constexpr const char* kBlitFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_MainTex, vUv).rgb, 1.0); }
)";

// "Hidden/DrunkDoubleVision": the picture swims (a moving sine distortion), splits into its
// colours, softens, doubles into a swaying ghost, darkens at the edges and grains. Sizes in
// pixels are the virtual screen's, so the look does not depend on the window.
constexpr const char* kDrunkFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec2 uPixel;  // one virtual-screen pixel in uv
uniform float uTime;
uniform float _GhostOffsetPixels;
uniform float _GhostOpacity;
uniform float _ChromaticPixels;
uniform float _DistortAmp;
uniform float _DistortFreq;
uniform float _DistortSpeed;
uniform float _Blur;
uniform float _Vignette;
uniform float _Grain;
out vec4 fragColor;

vec3 Soft(vec2 uv) {
  vec3 c = texture(_MainTex, uv).rgb;
  if (_Blur <= 0.001) return c;
  vec2 r = uPixel * (1.0 + _Blur * 24.0);
  vec3 ring = texture(_MainTex, uv + vec2(r.x, 0.0)).rgb + texture(_MainTex, uv - vec2(r.x, 0.0)).rgb +
              texture(_MainTex, uv + vec2(0.0, r.y)).rgb + texture(_MainTex, uv - vec2(0.0, r.y)).rgb;
  float k = clamp(_Blur * 4.0, 0.0, 0.8);
  return mix(c, ring * 0.25, k);
}

vec3 Split(vec2 uv) {
  vec2 ch = vec2(_ChromaticPixels, 0.0) * uPixel * (1.0 + _DistortAmp * 300.0);
  return vec3(Soft(uv + ch).r, Soft(uv).g, Soft(uv - ch).b);
}

void main() {
  float phase = uTime * _DistortSpeed * 6.2831853;
  vec2 uv = vUv;
  uv.x += _DistortAmp * sin(vUv.y * _DistortFreq * 6.2831853 + phase);
  uv.y += _DistortAmp * 0.6 * cos(vUv.x * _DistortFreq * 6.2831853 + phase * 0.8);
  vec3 c = Split(uv);
  // The ghost sways around its offset and comes in with the distortion.
  float sway = 2.5 + 1.5 * sin(phase * 0.5);
  vec2 ghost = vec2(_GhostOffsetPixels, _GhostOffsetPixels * 0.35) * uPixel * sway * (1.0 + _DistortAmp * 400.0);
  float ghostMix = _GhostOpacity * clamp(_DistortAmp * 250.0, 0.0, 1.0);
  c = mix(c, Split(uv + ghost), ghostMix * 0.5);
  float d = length(vUv - 0.5) * 1.4142;
  float v = 1.0 - smoothstep(_Vignette, _Vignette + 0.6, d);
  c *= mix(0.25, 1.0, v);
  float h = fract(sin(dot(floor(vUv / uPixel) + fract(uTime * 7.0) * 101.0, vec2(12.9898, 78.233))) * 43758.5453);
  c += (h - 0.5) * _Grain * 0.25;
  fragColor = vec4(c, 1.0);
}
)";

// Returns 0 and fills error on failure, having deleted the shader; otherwise the caller owns the
// result. A long driver log is cut to fit the buffer.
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

// Returns 0 with error set if either stage or the link fails, and leaves no shader or program
// behind in that case.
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
  // Deleting an attached shader only marks it; it goes away with the program, so no one has to
  // remember it after this point.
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

// t = 0 gives a and t = 1 gives b; the result is opaque whatever the inputs' alpha.
Color Mix(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }
Color Scale(Color a, float k) { return {a.r * k, a.g * k, a.b * k, 1}; }

// A right-handed look-at view (eye space looks down -z), as the projections expect.
Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up) {
  // f, s and u are the view's forward, right and up. The up argument must not be parallel to the
  // viewing direction, or the cross product has no length to normalise; DrawShadowMap picks its up
  // vector with that in mind.
  Vec3 f = (target - eye).Normalized();
  Vec3 s = Cross(f, up).Normalized();
  Vec3 u = Cross(s, f);
  Mat4 m = Mat4::Identity();
  // The last column moves the eye to the origin, so the eye itself maps to (0, 0, 0) and a target
  // 5 units ahead to (0, 0, -5).
  m(0, 0) = s.x, m(0, 1) = s.y, m(0, 2) = s.z, m(0, 3) = -Dot(s, eye);
  m(1, 0) = u.x, m(1, 1) = u.y, m(1, 2) = u.z, m(1, 3) = -Dot(u, eye);
  m(2, 0) = -f.x, m(2, 1) = -f.y, m(2, 2) = -f.z, m(2, 3) = Dot(f, eye);
  return m;
}

// How long the object's unit axis c becomes in the world, which is its scale on that axis, without
// sign.
float ColumnLength(const Mat4& m, int c) { return std::sqrt(m(0, c) * m(0, c) + m(1, c) * m(1, c) + m(2, c) * m(2, c)); }

// Closed shapes are wound outwards, so their far sides can be skipped: most of what the
// software renderer spends a frame on is filling pixels, and the hills' and boxes' backs are
// hidden anyway. Planes and quads are seen from both sides and never culled. Which screen
// winding faces out depends on the handedness of the whole transform (a mirrored object flips it).
void CullBackFaces(PrimitiveShape shape, const Mat4& viewProj, const Mat4& model) {
  if (shape == PrimitiveShape::Plane || shape == PrimitiveShape::Quad) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Scaling a model by -1 on one axis flips the determinant's sign and with it the winding taken
  // as front, so mirrored shapes keep their outer faces.
  glFrontFace((viewProj * model).Determinant() > 0 ? GL_CW : GL_CCW);
}

// A blit without a material counts as a plain copy.
bool IsDrunkShader(const Material* m) { return m && m->shaderName() == drunk_vision::kShaderName; }

// Do the effects' blits only carry the camera's picture onto the screen unchanged (an effect at
// rest copies)? Then the scene can be drawn straight onto the screen: an offscreen picture, its
// resolve and a full-screen copy cost the software renderer a third of a frame.
bool OnlyCopiesToScreen(const std::vector<BlitCommand>& blits, const RenderTexture* scene, const RenderTexture* screen) {
  // holdingScene lists the textures that at this point hold the camera's picture unchanged. Scene
  // to A, then A to screen leaves screen in the list; a later copy to screen from a texture
  // outside the list takes it out again.
  std::vector<const RenderTexture*> holdingScene{scene};
  auto holds = [&](const RenderTexture* t) { return std::find(holdingScene.begin(), holdingScene.end(), t) != holdingScene.end(); };
  for (const BlitCommand& b : blits) {
    if (IsDrunkShader(b.material.Get())) return false;
    const RenderTexture* from = b.source.Get();
    const RenderTexture* to = b.destination.Get();
    // RunBlits skips these as well, so they must not change the outcome here.
    if (!from || !to) continue;
    // Asked before the destination is erased, since a blit may name the same texture at both ends.
    const bool carries = holds(from);
    std::erase(holdingScene, to);
    if (carries) holdingScene.push_back(to);
  }
  // With no blits at all the scene is simply drawn on the screen.
  return blits.empty() || holds(screen);
}

}  // namespace

GlRenderer::PixelRect GlRenderer::CameraViewport(const Letterbox& box, const ViewportRect& r) {
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  float bw = static_cast<float>(box.viewportWidth), bh = static_cast<float>(box.viewportHeight);
  int x0 = box.viewportX + px(std::max(0.0f, r.x) * bw), y0 = box.viewportY + px(std::max(0.0f, r.y) * bh);
  int x1 = box.viewportX + px(std::min(1.0f, r.x + r.width) * bw), y1 = box.viewportY + px(std::min(1.0f, r.y + r.height) * bh);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

GlRenderer::~GlRenderer() = default;  // graphics objects die with their context

// Needs a current OpenGL context. False means a program failed to build and nothing was kept. A
// missing font is not fatal: the result is still true, with error saying that texts are not drawn,
// so a caller wanting that message must look at error on success too.
bool GlRenderer::Init(const std::vector<std::filesystem::path>& fontFiles, std::string& error) {
  _meshProgram = Link(kMeshVertex, kMeshFragment, error);
  if (!_meshProgram) return false;
  _colorProgram = Link(kColorVertex, kColorFragment, error);
  // Each program is tried only if the one before it was built, so error keeps the first failure,
  // and a zero in _drunkProgram stands for a failure anywhere in the chain.
  _depthProgram = _colorProgram ? Link(kDepthVertex, kDepthFragment, error) : 0;
  _blitProgram = _depthProgram ? Link(kQuadVertex, kBlitFragment, error) : 0;
  _drunkProgram = _blitProgram ? Link(kQuadVertex, kDrunkFragment, error) : 0;
  if (!_drunkProgram) {
    for (GLuint p : {_meshProgram, _colorProgram, _depthProgram, _blitProgram})
      if (p) glDeleteProgram(p);
    // _meshProgram must go back to 0, because Shutdown takes it as the sign that there is
    // something to free.
    _meshProgram = _colorProgram = _depthProgram = _blitProgram = 0;
    return false;
  }
  _uModel = glGetUniformLocation(_meshProgram, "uModel");
  _uViewProj = glGetUniformLocation(_meshProgram, "uViewProj");
  _uColor = glGetUniformLocation(_meshProgram, "uColor");
  _uEye = glGetUniformLocation(_meshProgram, "uEye");
  _uLight = glGetUniformLocation(_meshProgram, "uLight");
  _uAmbient = glGetUniformLocation(_meshProgram, "uAmbient");
  _uDiffuse = glGetUniformLocation(_meshProgram, "uDiffuse");
  _uLightViewProj = glGetUniformLocation(_meshProgram, "uLightViewProj");
  _uShadowMap = glGetUniformLocation(_meshProgram, "uShadowMap");
  _uShadowStrength = glGetUniformLocation(_meshProgram, "uShadowStrength");
  _uFogColor = glGetUniformLocation(_meshProgram, "uFogColor");
  _uFog = glGetUniformLocation(_meshProgram, "uFog");
  _uPattern = glGetUniformLocation(_meshProgram, "uPattern");
  _uPatternColor = glGetUniformLocation(_meshProgram, "uPatternColor");
  _uPatternST = glGetUniformLocation(_meshProgram, "uPatternST");
  _uObjectScale = glGetUniformLocation(_meshProgram, "uObjectScale");
  _uDepthModel = glGetUniformLocation(_depthProgram, "uModel");
  _uDepthViewProj = glGetUniformLocation(_depthProgram, "uViewProj");
  _uMatrix = glGetUniformLocation(_colorProgram, "uMatrix");
  _uAtlas = glGetUniformLocation(_colorProgram, "uAtlas");

  // A mesh's place in the array is its PrimitiveShape value; the drawing code indexes with the
  // shape directly.
  for (size_t i = 0; i < _meshes.size(); ++i) {
    PrimitiveMesh m = BuildPrimitiveMesh(static_cast<PrimitiveShape>(i));
    GpuMesh& g = _meshes[i];
    glGenVertexArrays(1, &g.vao);
    // The vertex array is bound first because it records the attribute layout and the index
    // buffer; drawing then needs only the vertex array.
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
    g.boundsMin = m.boundsMin;
    g.boundsMax = m.boundsMax;
  }

  glGenVertexArrays(1, &_streamVao);
  glBindVertexArray(_streamVao);
  // Gets no storage here: DrawColored allocates it on first use and grows it as needed.
  glGenBuffers(1, &_streamVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<const void*>(offsetof(ColorVertex, color)));

  // Two triangles that cover clip space from corner to corner; the viewport decides which pixels
  // that means.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &_quadVao);
  glBindVertexArray(_quadVao);
  glGenBuffers(1, &_quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);

  std::string fontError;
  // The first file that loads wins. Clearing fontError each time means that, if none loads, the
  // message is about the last file tried.
  for (const auto& f : fontFiles) {
    fontError.clear();
    if (_font.Load(f, fontError)) break;
  }
  if (!_font.loaded()) error = fontError.empty() ? "no font file given: texts are not drawn" : fontError + "; texts are not drawn";

  // Without a font the atlas is one solid texel, so rectangles still draw.
  glGenTextures(1, &_atlasTexture);
  glBindTexture(GL_TEXTURE_2D, _atlasTexture);
  // Rows are packed one byte per texel; OpenGL's default expects rows padded to four bytes, which
  // would skew a picture whose width is not a multiple of four.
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

// Zero names are skipped and the struct ends up zeroed, so half-built targets and repeated calls
// are fine. TargetFor also uses this before it rebuilds at another size.
void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.msFbo) glDeleteFramebuffers(1, &t.msFbo);
  if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
  if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
  t = {};
}

// The context must still be current. A second call, or one after a failed Init, returns at once
// because _meshProgram is 0.
void GlRenderer::Shutdown() {
  if (!_meshProgram) return;
  for (GpuMesh& g : _meshes) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteVertexArrays(1, &g.vao);
    g = {};
  }
  for (auto& [texture, target] : _targets) FreeTarget(target);
  _targets.clear();
  if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
  if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
  _shadowFbo = _shadowTexture = 0;
  _shadowSize = 0;
  glDeleteBuffers(1, &_streamVbo);
  glDeleteVertexArrays(1, &_streamVao);
  glDeleteBuffers(1, &_quadVbo);
  glDeleteVertexArrays(1, &_quadVao);
  glDeleteTextures(1, &_atlasTexture);
  for (GLuint p : {_meshProgram, _colorProgram, _depthProgram, _blitProgram, _drunkProgram}) glDeleteProgram(p);
  _meshProgram = _colorProgram = _depthProgram = _blitProgram = _drunkProgram = 0;
  _streamVao = _streamVbo = _quadVao = _quadVbo = _atlasTexture = 0;
  // Without this reset, a buffer made by a later Init would be taken as already large enough and
  // would be written without storage.
  _streamCapacity = 0;
}

// Maps virtual pixels, with the origin at the bottom left and y up, to clip space: at a virtual
// width of 1080, x = 540 lands in the middle. The virtual size must be set first, as Draw and
// DrawScreenVertices do.
Mat4 GlRenderer::ScreenMatrix() const {
  return Mat4::Orthographic(0, static_cast<float>(_virtualWidth), 0, static_cast<float>(_virtualHeight), -1, 1);
}

// Gives the texture's framebuffer, making it on first use and rebuilding it, contents lost, when
// the size or the wish for multisampling changes. Building leaves a framebuffer of its own bound,
// so callers bind theirs after this returns.
GlRenderer::Target& GlRenderer::TargetFor(const RenderTexture* texture, int width, int height, bool multisampled) {
  Target& t = _targets[texture];
  int samples = multisampled ? std::max(0, msaaSamples) : 0;
  if (t.fbo && t.width == width && t.height == height && (t.msFbo != 0) == (samples > 0)) return t;
  FreeTarget(t);
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  // A multisampled renderbuffer cannot be read as a texture. Drawing therefore goes to msFbo, and
  // Draw resolves the result into fbo, whose colour texture the blits sample.
  if (samples > 0) {
    glGenRenderbuffers(1, &t.msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // No multisampling here: draw straight into the texture.
      glDeleteFramebuffers(1, &t.msFbo);
      glDeleteRenderbuffers(1, &t.msColor);
      glDeleteRenderbuffers(1, &t.msDepth);
      // Draw takes a zero msFbo as the sign to draw into fbo and skip the resolve.
      t.msFbo = t.msColor = t.msDepth = 0;
    }
  }
  return t;
}

// Draws the opaque shadow casters' depth as seen from the light and hands back the matrix that
// DrawMeshes needs to look them up. Transparent meshes cast nothing, as only pass.opaque is
// walked. The shadow framebuffer and its viewport stay bound afterwards, so the caller must bind
// its own.
void GlRenderer::DrawShadowMap(const CameraPass& pass, Mat4& lightViewProj) {
  int size = std::max(64, light.shadowMapSize);
  if (_shadowSize != size) {
    if (!_shadowTexture) glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Turns reads into comparisons: the shader passes a depth and gets back how much of the
    // filtered area is not nearer the light, from 0 to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!_shadowFbo) glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // Depth only: a colour buffer selected for drawing or reading with nothing attached would make
    // the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    _shadowSize = size;
  }
  // The square around where the camera looks at the ground (or a little ahead of it).
  Vec3 focus = pass.eye + pass.forward * light.shadowRange;
  if (pass.forward.y < -0.05f) {
    // The distance along the view to the plane y = 0. An eye at height 10 looking down with
    // forward.y = -0.5 gives 20, within the limits for a range of 20, and the focus goes three
    // quarters of the way, 15 units ahead. The clamp keeps a nearly level view from throwing the
    // focus far off.
    float t = std::clamp(-pass.eye.y / pass.forward.y, 2.0f, light.shadowRange * 1.6f);
    focus = pass.eye + pass.forward * (t * 0.75f);
  }
  Vec3 l = light.towardsLight.Normalized();
  float r = light.shadowRange;
  // Under a nearly vertical light the usual up vector would be almost parallel to the view, and
  // LookAt's cross product would collapse.
  Vec3 up = std::fabs(l.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  // The light's eye stands three ranges back and the far plane lies at six, so the focus sits
  // about halfway through the depth and casters on both sides of it are caught.
  Mat4 view = LookAt(focus + l * (r * 3), focus, up);
  lightViewProj = Mat4::Orthographic(-r, r, -r, r, 0.1f, r * 6) * view;

  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  // Clearing obeys the scissor box and the depth mask, and both may be left over from the drawing
  // of an earlier camera.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClearDepth(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so lit surfaces do not shadow themselves
  // through rounding; the mesh shader adds a small bias of its own.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(_depthProgram);
  glUniformMatrix4fv(_uDepthViewProj, 1, GL_FALSE, lightViewProj.data());
  for (const MeshDraw& d : pass.opaque) {
    if (!d.castsShadow) continue;
    // Tested against the light's view, not the camera's: an object outside the picture can still
    // throw a shadow into it. The counters add up both kinds of drawing, so a mesh can count twice
    // in a frame.
    if (Culled(d, lightViewProj)) {
      ++_stats.meshesCulled;
      continue;
    }
    ++_stats.meshesDrawn;
    const GpuMesh& g = _meshes[static_cast<size_t>(d.shape)];
    glUniformMatrix4fv(_uDepthModel, 1, GL_FALSE, d.model.data());
    CullBackFaces(d.shape, lightViewProj, d.model);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// A mesh whose bounding box lies wholly beyond one side of the view is left out: each draw
// costs the software renderer its vertices and setup on the one thread that feeds it.
bool GlRenderer::Culled(const MeshDraw& d, const Mat4& viewProj) const {
  const GpuMesh& g = _meshes[static_cast<size_t>(d.shape)];
  const Mat4 m = viewProj * d.model;
  unsigned outside = 0x3f;  // sides every corner so far lies beyond: -x, +x, -y, +y, near, far
  for (int i = 0; i < 8 && outside; ++i) {
    const Vec3 p{(i & 1) ? g.boundsMax.x : g.boundsMin.x, (i & 2) ? g.boundsMax.y : g.boundsMin.y,
                 (i & 4) ? g.boundsMax.z : g.boundsMin.z};
    float c[4];
    // The corner stays in homogeneous form and is compared with w instead of being divided by it,
    // so corners behind the eye need no special case.
    for (int r = 0; r < 4; ++r) c[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
    const unsigned beyond = (c[0] < -c[3] ? 1u : 0u) | (c[0] > c[3] ? 2u : 0u) | (c[1] < -c[3] ? 4u : 0u) |
                            (c[1] > c[3] ? 8u : 0u) | (c[2] < -c[3] ? 16u : 0u) | (c[2] > c[3] ? 32u : 0u);
    // A side's bit survives only if all corners tested so far lie beyond that same side. A large
    // box around the whole view has corners beyond different sides, ends at 0 and is drawn. Some
    // boxes outside near a corner of the view are drawn too, which costs time but loses nothing.
    outside &= beyond;
  }
  return outside != 0;
}

// Sends the shared uniforms once, then draws in list order, which matters for blended meshes. The
// caller sets the blend and depth state; blended here only decides whether alpha is used and back
// faces are kept. A null lightViewProj means no shadows.
void GlRenderer::DrawMeshes(const std::vector<MeshDraw>& draws, const CameraPass& pass, bool blended, const Mat4* lightViewProj) {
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
  glUniform1f(_uShadowStrength, lightViewProj ? light.shadowStrength : 0.0f);
  Mat4 lvp = lightViewProj ? *lightViewProj : Mat4::Identity();
  glUniformMatrix4fv(_uLightViewProj, 1, GL_FALSE, lvp.data());
  // The shadow map lives on unit 1, leaving unit 0 to the atlas and the blits. Unit 0 is made
  // active again below because TargetFor and DrawShadowMap bind textures without choosing a unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, lightViewProj ? _shadowTexture : 0);
  glUniform1i(_uShadowMap, 1);
  glActiveTexture(GL_TEXTURE0);
  glUniform3f(_uFogColor, _fogColor.r, _fogColor.g, _fogColor.b);
  bool fog = !pass.orthographic && pass.fog;
  // Equal start and end switch the fog off in the shader.
  glUniform2f(_uFog, fog ? light.fogStart : 0.0f, fog ? light.fogEnd : 0.0f);
  // Matches the lit values just sent, so the light uniforms are sent again only where the list
  // changes between lit and unlit.
  bool unlit = false;
  for (const MeshDraw& d : draws) {
    if (Culled(d, pass.viewProjection)) {
      ++_stats.meshesCulled;
      continue;
    }
    ++_stats.meshesDrawn;
    if (d.unlit != unlit) {
      unlit = d.unlit;
      // Ambient 1 and diffuse 0 make the shader's light factor exactly 1, leaving the colour as it
      // is; fog still applies on top.
      glUniform1f(_uAmbient, unlit ? 1.0f : light.ambient);
      glUniform1f(_uDiffuse, unlit ? 0.0f : light.diffuse);
    }
    const GpuMesh& g = _meshes[static_cast<size_t>(d.shape)];
    glUniformMatrix4fv(_uModel, 1, GL_FALSE, d.model.data());
    // Opaque materials ignore their alpha.
    glUniform4f(_uColor, d.color.r, d.color.g, d.color.b, blended ? d.color.a : 1.0f);
    glUniform1i(_uPattern, static_cast<int>(d.pattern));
    // Without a pattern these uniforms keep values from an earlier mesh, which does no harm since
    // the shader uses them only when uPattern is above 0.
    if (d.pattern != TexturePattern::None) {
      glUniform4f(_uPatternColor, d.patternColor.r, d.patternColor.g, d.patternColor.b, d.patternColor.a);
      glUniform4f(_uPatternST, d.patternScale.x, d.patternScale.y, d.patternOffset.x, d.patternOffset.y);
      glUniform3f(_uObjectScale, ColumnLength(d.model, 0), ColumnLength(d.model, 1), ColumnLength(d.model, 2));
    }
    // Glass shows its far side through its near one.
    if (blended)
      glDisable(GL_CULL_FACE);
    else
      CullBackFaces(d.shape, pass.viewProjection, d.model);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_CULL_FACE);
}

// Streams the vertices into one shared buffer and draws them as triangles, so count should be a
// multiple of three. Target, viewport, blending and depth state are the caller's to set.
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
    // Doubling avoids a new allocation for each slightly larger batch: 10,000 bytes reserve
    // 20,000, the next 15,000 fit, and 24,000 grow it to 48,000.
    _streamCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_streamCapacity), nullptr, GL_STREAM_DRAW);
  }
  // Writes over the previous batch from the start; OpenGL guarantees that draws already issued
  // still see the data they were given.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

// Zenith at the top, the horizon colour from the horizon down (where fogged ground meets it).
void GlRenderer::DrawSky(const CameraPass& pass) {
  Color zenith = Scale(pass.background, light.zenithShade);
  Vec3 flat{pass.forward.x, 0, pass.forward.z};
  float horizonY = -1.2f;  // clip space; looking straight down: no horizon on screen
  if (flat.Length() > 1e-3f) {
    // A far point at eye height straight ahead stands in for the horizon; its projected y is where
    // sky and fogged ground meet.
    Vec3 far = pass.eye + flat.Normalized() * 1000.0f;
    const Mat4& m = pass.viewProjection;
    float y = m(1, 0) * far.x + m(1, 1) * far.y + m(1, 2) * far.z + m(1, 3);
    float w = m(3, 0) * far.x + m(3, 1) * far.y + m(3, 2) * far.z + m(3, 3);
    // The clamp keeps the line on the screen's top edge when the horizon lies above it, and just
    // under the bottom edge when it lies below.
    if (w > 1e-4f) horizonY = std::clamp(y / w, -1.2f, 1.0f);
  }
  // Without a font the atlas is a single solid texel, so any coordinate will do.
  Vec2 uv = _font.loaded() ? _font.solidUv() : Vec2{};
  auto v = [&](float x, float y, Color c) { return ColorVertex{{x, y, 0}, uv, c}; };
  Color h = _fogColor;
  // Two quads: a flat one in the horizon colour below the line, and one above it whose corner
  // colours blend from horizon to zenith.
  ColorVertex q[] = {v(-1, -1, h), v(1, -1, h), v(1, horizonY, h), v(-1, -1, h), v(1, horizonY, h), v(-1, horizonY, h),
                     v(-1, horizonY, h), v(1, horizonY, h), v(1, 1, zenith), v(-1, horizonY, h), v(1, 1, zenith), v(-1, 1, zenith)};
  // The sky is painted right after the clear and must leave the depth buffer untouched, so that
  // meshes at any distance draw over it. Depth writing comes back on at the end for the opaque
  // meshes.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawColored(q, std::size(q), Mat4::Identity());
  glDepthMask(GL_TRUE);
}

// Draws one camera's view into whatever framebuffer the caller bound, at vp within it. The order
// is fixed: clear, sky, opaque meshes that fill the depth buffer, then blended things that test
// against it without writing.
void GlRenderer::DrawScene(const CameraPass& pass, const FrameDrawList& frame, PixelRect vp) {
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  // Confines the clears below to this camera's rectangle, so cameras sharing the window do not
  // wipe each other out.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Set before anything is drawn, because DrawSky and DrawMeshes both read it; using one colour is
  // what lets the distant ground melt into the sky.
  _fogColor = Mix(pass.background, Color::White(), light.horizonLift);
  bool sky = !pass.orthographic && pass.fog;
  switch (pass.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (sky) DrawSky(pass);
      break;
    // Keeps the colours already there but forgets their depth, so this camera's objects land on
    // top of them.
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawMeshes(pass.opaque, pass, false, pass.shadows ? &pass.lightViewProjection : nullptr);

  glEnable(GL_BLEND);
  // Alpha gets its own factors so that the target's alpha builds up as coverage: two layers of 0.5
  // over 0 give 0.5, then 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces are hidden by opaque ones but must not hide what is drawn after them.
  glDepthMask(GL_FALSE);
  DrawMeshes(pass.transparent, pass, true, pass.shadows ? &pass.lightViewProjection : nullptr);
  // After the see-through meshes: labels on glass (the gates' numbers) stay crisp; the near
  // ones last, over everything (see DrawnOverScene).
  for (bool over : {false, true}) {
    // The first round draws the depth-tested labels, the second the near ones with the test off,
    // so a near label is never covered by a farther one.
    if (over) glDisable(GL_DEPTH_TEST);
    for (const UiBatch& b : frame.uiBatches)
      if (b.pass == UiBatch::Pass::World && pass.camera->DrawsLayer(b.layer) && DrawnOverScene(pass, b) == over)
        DrawColored(frame.uiVertices.data() + b.firstVertex, b.vertexCount, pass.viewProjection);
  }
  // The effects are tested against the scene again, whatever the label loop left behind.
  glEnable(GL_DEPTH_TEST);
  DrawColored(pass.effects.data(), pass.effects.size(), pass.viewProjection);
  glDepthMask(GL_TRUE);
}

// Runs the blits in order, each a full-screen draw that may read what an earlier one wrote. A blit
// to destination goes to vp of the given framebuffer; others go into a target of their own with
// the size of vp. The source picture must already have been drawn and resolved.
void GlRenderer::RunBlits(const std::vector<BlitCommand>& blits, const RenderTexture& source, const RenderTexture& destination,
                          uint32_t framebuffer, PixelRect vp, float time) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  for (const BlitCommand& b : blits) {
    const RenderTexture* from = b.source.Get();
    const RenderTexture* to = b.destination.Get();
    if (!from || !to) continue;
    auto found = _targets.find(from);
    if (found == _targets.end() || !found->second.color) continue;  // never drawn: nothing to read
    if (to == &destination) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glViewport(vp.x, vp.y, vp.w, vp.h);
    } else {
      Target& t = TargetFor(to, vp.w, vp.h, false);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glViewport(0, 0, vp.w, vp.h);
    }
    const Material* m = b.material.Get();
    // A material with any other shader, or none, falls back to a plain copy.
    GLuint program = IsDrunkShader(m) ? _drunkProgram : _blitProgram;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, found->second.color);
    glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
    if (program == _drunkProgram) {
      // The size of a virtual pixel, not a window pixel, so offsets given in pixels look the same
      // at any window size.
      glUniform2f(glGetUniformLocation(program, "uPixel"), 1.0f / static_cast<float>(_virtualWidth), 1.0f / static_cast<float>(_virtualHeight));
      glUniform1f(glGetUniformLocation(program, "uTime"), time);
      // m cannot be null here, as IsDrunkShader only accepts a real material.
      for (const char* name : drunk_vision::kFloatProperties)
        glUniform1f(glGetUniformLocation(program, name), m->GetFloat(name));
    }
    glBindVertexArray(_quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  (void)source;
  glDepthMask(GL_TRUE);
}

// At scale 1 or more the viewport comes back unchanged, which Draw relies on when it compares
// sizes. A smaller one starts at 0, 0 because it describes an offscreen picture: 1001 x 500 at
// 0.75 gives 751 x 375, and never less than one pixel a side.
GlRenderer::PixelRect GlRenderer::ScaledViewport(PixelRect vp, float scale) {
  if (scale >= 1) return vp;
  return {0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.w) * scale))),
          std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.h) * scale)))};
}

// Draws the interface batches that pick accepts, in list order, into the bound framebuffer.
// Vertices are in virtual pixels and are stretched over the letterbox's viewport; the scissor
// keeps them off the black bars.
template <class Pick>
void GlRenderer::DrawScreenBatches(const FrameDrawList& frame, const Letterbox& box, Pick pick) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glViewport(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  glScissor(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  Mat4 screen = ScreenMatrix();
  for (const UiBatch& b : frame.uiBatches)
    if (pick(b)) DrawColored(frame.uiVertices.data() + b.firstVertex, b.vertexCount, screen);
}

// Replaces the pixels of vp with the given texture. The texture may be smaller, as with a reduced
// render scale; its linear filter smooths the enlargement.
void GlRenderer::CopyToScreen(uint32_t color, uint32_t framebuffer, PixelRect vp) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(_blitProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color);
  glUniform1i(glGetUniformLocation(_blitProgram, "_MainTex"), 0);
  glBindVertexArray(_quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDepthMask(GL_TRUE);
}

// Draws extra virtual-pixel triangles over whatever the framebuffer already holds, without
// clearing. It sets the virtual size and all the state it needs, so it does not depend on an
// earlier Draw.
void GlRenderer::DrawScreenVertices(const std::vector<ColorVertex>& vertices, const Letterbox& box, uint32_t framebuffer) {
  if (!initialized() || vertices.empty()) return;
  _virtualWidth = box.virtualWidth;
  _virtualHeight = box.virtualHeight;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glViewport(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  glScissor(box.viewportX, box.viewportY, box.viewportWidth, box.viewportHeight);
  DrawColored(vertices.data(), vertices.size(), ScreenMatrix());
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Draws the ordinary cameras first, then the overlay canvases with the remaining cameras slotted
// in by sorting order. The given framebuffer is the window's; offscreen work always ends by
// binding it again.
void GlRenderer::Draw(World& world, const Letterbox& box, uint32_t framebuffer) {
  if (!initialized()) return;
  _virtualWidth = box.virtualWidth;
  _virtualHeight = box.virtualHeight;
  // A null font makes the collection leave texts out while rectangles still draw.
  FrameDrawList frame = CollectFrame(world, _font.loaded() ? &_font : nullptr);
  _stats = {};

  // The black bars, cleared once the first shadow map is drawn: cleared before it, the
  // software renderer would write the whole cleared window out when the shadow map's picture
  // is bound, and read it back for the scene.
  bool windowCleared = false;
  auto clearWindow = [&] {
    if (windowCleared) return;
    windowCleared = true;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, box.windowWidth, box.windowHeight);
    // Masked depth writes would make the depth clear do nothing, and an earlier call may have left
    // the mask off.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };

  float time = static_cast<float>(world.time().time);
  const float scale = RenderScale(world.device().renderingWidth(), world.device().currentResolution().width);
  auto drawPass = [&](CameraPass& pass) {
    PixelRect vp = CameraViewport(box, pass.rect);
    if (vp.w <= 0 || vp.h <= 0) return;
    // An orthographic camera gets no shadow map, nor does a pass without opaque meshes, which
    // would have nothing to cast a shadow.
    pass.shadows = light.shadowStrength > 0 && !pass.orthographic && !pass.opaque.empty();
    if (pass.shadows) {
      DrawShadowMap(pass, pass.lightViewProjection);
      ++_stats.shadowMaps;
    }
    clearWindow();

    // A camera with full-screen effects draws into a picture of its own, which the effects
    // then draw onto the screen.
    // A weaker device's profile renders the scene at fewer pixels, scaled up to the window;
    // the interface stays sharp.
    PixelRect sv = ScaledViewport(vp, scale);
    std::vector<BlitCommand> blits;
    if (Camera* cam = const_cast<Camera*>(pass.camera)) {
      // Both sizes are set before the effects run, since these two objects are what the effects
      // receive. Their addresses also serve as keys: OnlyCopiesToScreen and RunBlits recognise the
      // scene and the screen by them.
      _sceneTexture.width = sv.w;
      _sceneTexture.height = sv.h;
      _screenTexture.width = vp.w;
      _screenTexture.height = vp.h;
      blits = world.render().RunPostProcess(*cam, _sceneTexture, _screenTexture);
    }
    // The short way needs both: equal sizes, as drawing straight onto the window cannot rescale,
    // and effects that change nothing.
    if (sv.w == vp.w && sv.h == vp.h && OnlyCopiesToScreen(blits, &_sceneTexture, &_screenTexture)) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      DrawScene(pass, frame, vp);
    } else {
      ++_stats.offscreenPictures;
      Target& t = TargetFor(&_sceneTexture, sv.w, sv.h, true);
      // (A camera that clears only depth sees a black picture under its own here.)
      glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo ? t.msFbo : t.fbo);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawScene(pass, frame, {0, 0, sv.w, sv.h});
      if (t.msFbo) {
        // DrawScene leaves the scissor on, and it would clip the resolve. Source and target
        // rectangles are equal because a multisampled picture cannot be scaled while it is
        // resolved.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, sv.w, sv.h, 0, 0, sv.w, sv.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
      // Reached without effects when only the render scale made the detour necessary.
      if (blits.empty())
        CopyToScreen(t.color, framebuffer, vp);
      else
        RunBlits(blits, _sceneTexture, _screenTexture, framebuffer, vp, time);
      // The canvases below go to whichever framebuffer is bound, so the window's must be back.
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    // Screen-space canvases rendered by this camera lie over what it drew (and over its
    // effects), on the whole screen.
    DrawScreenBatches(frame, box, [&](const UiBatch& b) { return b.pass == UiBatch::Pass::Camera && b.camera == pass.camera; });
    glDepthMask(GL_TRUE);
    };
  auto withInterface = [](const CameraPass& p) { return p.camera && p.camera->drawnWithInterface; };
  for (CameraPass& pass : frame.passes)
    if (!withInterface(pass)) drawPass(pass);

  // Cameras drawn among the overlay canvases, each after the canvases at or below its order.
  int drawnUpTo = std::numeric_limits<int>::min();
  std::vector<CameraPass*> inInterface;
  for (CameraPass& pass : frame.passes)
    if (withInterface(pass)) inInterface.push_back(&pass);
  // Stable, so cameras with equal order keep the order of the passes.
  std::stable_sort(inInterface.begin(), inInterface.end(), [](const CameraPass* a, const CameraPass* b) {
    return a->camera->interfaceSortingOrder < b->camera->interfaceSortingOrder;
  });
  // Clears here if no pass has done so yet; otherwise a world without cameras would keep the last
  // frame under its interface.
  clearWindow();
  for (CameraPass* pass : inInterface) {
    const int upTo = pass->camera->interfaceSortingOrder;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    DrawScreenBatches(frame, box, [&](const UiBatch& b) {
      // With cameras at 5 and 10 and canvases at 0, 5, 7 and 12, the order is 0, 5, first camera,
      // 7, second camera, and 12 after the loop. A second camera at the same order finds an empty
      // span, so no canvas is drawn twice.
      return b.pass == UiBatch::Pass::Overlay && b.sortingOrder > drawnUpTo && b.sortingOrder <= upTo;
    });
    drawnUpTo = std::max(drawnUpTo, upTo);
    drawPass(*pass);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  DrawScreenBatches(frame, box, [&](const UiBatch& b) { return b.pass == UiBatch::Pass::Overlay && b.sortingOrder > drawnUpTo; });
  // Left as DrawScreenVertices leaves it too: no scissor, vertex array or program lingering for
  // whoever draws next in this context.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace gobble
