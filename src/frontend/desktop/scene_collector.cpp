/*
 * Turns the world's active objects into draw lists, one pass per enabled camera. CollectScene
 * walks the hierarchy once, noting each drawable with its world matrix, and every camera then
 * filters that list by layer and measures depth from its own eye. Meshes become MeshDraw entries,
 * while sprites, trails and particles are expanded here into coloured triangles, since trails and
 * particles have to face the camera. Sorting comes last in a pass, before the sort keys are
 * dropped. CollectFrame adds the interface after the scene.
 */
#include <algorithm>
#include <cmath>

#include "frontend/desktop/draw_lists.h"
#include "frontend/desktop/font_atlas.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace gobble {
namespace {

// A drawable found in the hierarchy, with the object's local-to-world matrix.
struct Found {
  // Borrowed from the world, so the list must not outlive the CollectScene call that made it.
  const Component* component = nullptr;
  int layer = 0;
  Mat4 model;
};

// Visits a parent before its children, handing its matrix down so that each child's matrix is
// relative to the world. An inactive object, or one about to be destroyed, hides its whole
// subtree. The visiting order later settles ties, because the sorts are stable.
template <class F>
void Walk(const GameObject& go, const Mat4& parent, F&& visit) {
  if (!go.activeSelf() || go.destroyRequested()) return;
  const Transform& t = go.transform();
  Mat4 model = parent * Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  visit(go, model);
  for (const Transform* c : t.children()) Walk(c->gameObject(), model, visit);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// White leaves a colour unchanged when multiplied, so an object without a material keeps its own.
Color MaterialColor(const Material* m) { return m ? m->color() : Color::White(); }

int QueueOf(const Material* m) { return m ? m->renderQueue() : kRenderQueueGeometry; }

// One blended thing of a pass, sorted before its vertices go into the pass.
struct Blended {
  int queue = 0;
  int sortingOrder = 0;
  float depth = 0;  // along the camera's forward axis
  std::vector<ColorVertex> vertices;
};

void PushQuad(std::vector<ColorVertex>& out, const Vec3 p[4], Vec2 uv0, Vec2 uv1, Color c) {
  // Corners: bottom-left, top-left, top-right, bottom-right; uv0 is the top-left.
  ColorVertex v[4] = {{p[0], {uv0.x, uv1.y}, c}, {p[1], uv0, c}, {p[2], {uv1.x, uv0.y}, c}, {p[3], uv1, c}};
  out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void AddSprite(const SpriteRenderer& s, const Mat4& model, const FontAtlas* font, std::vector<ColorVertex>& out) {
  Color c = Multiply(s.color, MaterialColor(s.sharedMaterial()));
  // The sprite is a unit square around the object's origin; its size and tilt come from the model
  // matrix alone.
  Vec3 p[4] = {model.MultiplyPoint3x4({-0.5f, -0.5f, 0}), model.MultiplyPoint3x4({-0.5f, 0.5f, 0}),
               model.MultiplyPoint3x4({0.5f, 0.5f, 0}), model.MultiplyPoint3x4({0.5f, -0.5f, 0})};
  PushQuad(out, p, font ? font->spotUv0() : Vec2{}, font ? font->spotUv1() : Vec2{}, c);
}

void AddTrail(const TrailRenderer& trail, Vec3 eye, const FontAtlas* font, std::vector<ColorVertex>& out) {
  int n = trail.positionCount();
  // One point has no direction to draw along, and n - 1 is a divisor below.
  if (n < 2) return;
  Color tint = MaterialColor(trail.sharedMaterial());
  Vec2 uv = font ? font->solidUv() : Vec2{};
  std::vector<ColorVertex> strip;
  for (int i = 0; i < n; ++i) {
    Vec3 p = trail.GetPosition(i);
    // The direction runs from the previous point to the next. At the ends the index is clamped, so
    // the first and last points use their single neighbour.
    Vec3 dir = trail.GetPosition(std::min(i + 1, n - 1)) - trail.GetPosition(std::max(i - 1, 0));
    // Perpendicular to both the trail and the line to the eye, which turns the ribbon's flat side
    // to the camera.
    Vec3 side = Cross(dir, eye - p).Normalized();
    // The newest point (the last) is the head: start width and colour there.
    float t = static_cast<float>(i) / static_cast<float>(n - 1);
    // With five points, t is 0 at the oldest, 0.5 at the third and 1 at the newest, so the width
    // grows from endWidth to startWidth.
    float half = Lerp(trail.endWidth, trail.startWidth, t) * 0.5f;
    Color c = Multiply(Lerp(trail.endColor, trail.startColor, t), tint);
    strip.push_back({p - side * half, uv, c});
    strip.push_back({p + side * half, uv, c});
  }
  // Each point added two vertices, so a step of 2 makes one quad between neighbouring points:
  // three points give six vertices and two quads.
  for (size_t i = 0; i + 3 < strip.size(); i += 2)
    out.insert(out.end(), {strip[i], strip[i + 1], strip[i + 3], strip[i], strip[i + 3], strip[i + 2]});
}

// Draws a particle as a square facing the camera, or as a streak when velocityScale is above 0.
// Particles keep the order of the system's list; the system is sorted against other effects as a
// whole.
void AddParticles(const ParticleSystem& ps, const Mat4& model, const Camera& cam, const FontAtlas* font,
                  std::vector<ColorVertex>& out) {
  Vec3 right = cam.transform().right(), up = cam.transform().up();
  Color tint = MaterialColor(ps.material.Get());
  Vec2 uv0 = font ? font->spotUv0() : Vec2{}, uv1 = font ? font->spotUv1() : Vec2{};
  bool local = ps.main.simulationSpace == ParticleSimulationSpace::Local;
  for (const Particle& p : ps.particles()) {
    // Local particles move with the object and need its matrix; the others are already in world
    // space.
    Vec3 at = local ? model.MultiplyPoint3x4(p.position) : p.position;
    // The fade below changes this copy alone. With a lifetime of 2 s it spans the last 0.5 s, so
    // at 0.25 s left the alpha is halved.
    Color c = Multiply(p.startColor, tint);
    // Fade out over the last quarter of the lifetime instead of popping.
    if (p.startLifetime > 0) c.a *= Clamp01(p.remainingLifetime / (0.25f * p.startLifetime));
    float h = p.startSize * 0.5f;
    if (ps.renderer.velocityScale > 0) {
      // A streak from where the particle was a moment ago to where it is, as wide as its size,
      // turned across the line of sight.
      Vec3 v = local ? model.MultiplyVector(p.velocity) : p.velocity;
      Vec3 tail = at - v * ps.renderer.velocityScale;
      Vec3 side = Cross(v, at - cam.transform().position());
      // A particle at rest, or flying straight along the line of sight, gives a cross product near
      // zero that has no usable direction; it falls through to the square below.
      if (side.SqrLength() > 1e-12f) {
        side = side.Normalized() * h;
        Vec3 q[4] = {tail - side, at - side, at + side, tail + side};
        PushQuad(out, q, uv0, uv1, c);
        continue;
      }
    }
    Vec3 q[4] = {at - right * h - up * h, at - right * h + up * h, at + right * h + up * h, at + right * h - up * h};
    PushQuad(out, q, uv0, uv1, c);
  }
}

}  // namespace

// Appends its passes to `out` in the cameras' drawing order. The hierarchy is walked once,
// whatever the number of cameras.
void CollectScene(World& world, const FontAtlas* font, FrameDrawList& out) {
  std::vector<Found> found;
  for (GameObject* root : world.Roots())
    Walk(*root, Mat4::Identity(), [&](const GameObject& go, const Mat4& model) {
      for (const auto& c : go.components()) {
        if (!c || !c->enabled()) continue;
        const Component* comp = c.get();
        if (dynamic_cast<const MeshRenderer*>(comp) || dynamic_cast<const SpriteRenderer*>(comp) ||
            dynamic_cast<const TrailRenderer*>(comp) || dynamic_cast<const ParticleSystem*>(comp))
          found.push_back({comp, go.layer, model});
      }
    });

  for (const Camera* cam : world.render().CamerasInDrawOrder()) {
    if (!cam->isActiveAndEnabled()) continue;
    CameraPass pass;
    pass.camera = cam;
    pass.viewProjection = cam->viewProjectionMatrix();
    pass.eye = cam->transform().position();
    pass.forward = cam->transform().forward();
    pass.orthographic = cam->orthographic;
    pass.rect = cam->rect;
    pass.clearFlags = cam->clearFlags;
    pass.background = cam->backgroundColor;
    pass.fog = !cam->orthographic && cam->clearFlags == CameraClearFlags::Skybox;

    // The sort keys sit beside the draw and are left behind when the sorted draws go into the
    // pass.
    struct Keyed {
      int queue, sortingOrder;
      float depth;
      MeshDraw draw;
    };
    std::vector<Keyed> opaque, transparent;
    std::vector<Blended> blended;
    for (const Found& f : found) {
      if (!cam->DrawsLayer(f.layer)) continue;
      // Column 3 of the matrix is the object's world position, so depth is measured to its origin,
      // not its nearest surface. With the eye at z -10 looking along +z, an object at z 5 has
      // depth 15.
      float depth = Dot(Vec3{f.model(0, 3), f.model(1, 3), f.model(2, 3)} - pass.eye, pass.forward);
      if (auto* mr = dynamic_cast<const MeshRenderer*>(f.component)) {
        const Material* m = mr->sharedMaterial();
        Keyed k{QueueOf(m), mr->sortingOrder, depth, {mr->shape, f.model, MaterialColor(m), mr}};
        bool clear = m && m->transparent();
        // A transparent material rules out a shadow even when the renderer asks for one.
        k.draw.castsShadow = !clear && mr->castShadows;
        k.draw.unlit = m && m->shaderName() == "Unlit/Color";
        // The texture's base colour tints the mesh even when it has no pattern; the pattern fields
        // are filled in just below, for a patterned texture alone.
        if (const Texture* tex = m ? m->mainTexture() : nullptr) k.draw.color = Multiply(k.draw.color, tex->baseColor);
        if (const Texture* tex = m ? m->mainTexture() : nullptr; tex && tex->pattern != TexturePattern::None) {
          k.draw.pattern = tex->pattern;
          k.draw.patternColor = tex->markColor;
          k.draw.patternScale = m->mainTextureScale();
          k.draw.patternOffset = m->mainTextureOffset();
        }
        (clear ? transparent : opaque).push_back(k);
      } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(f.component)) {
        Blended b{QueueOf(sr->sharedMaterial()), sr->sortingOrder, depth, {}};
        AddSprite(*sr, f.model, font, b.vertices);
        blended.push_back(std::move(b));
      } else if (auto* tr = dynamic_cast<const TrailRenderer*>(f.component)) {
        Blended b{QueueOf(tr->sharedMaterial()), tr->sortingOrder, depth, {}};
        AddTrail(*tr, pass.eye, font, b.vertices);
        blended.push_back(std::move(b));
      } else if (auto* ps = dynamic_cast<const ParticleSystem*>(f.component)) {
        // Particle systems enter with sorting order 0, so within a queue they compete by depth
        // with sprites and trails of order 0.
        Blended b{QueueOf(ps->material.Get()), 0, depth, {}};
        AddParticles(*ps, f.model, *cam, font, b.vertices);
        blended.push_back(std::move(b));
      }
    }
    // Opaque meshes are not sorted by depth; equal keys keep the hierarchy's order.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Keyed& a, const Keyed& b) {
      return a.queue != b.queue ? a.queue < b.queue : a.sortingOrder < b.sortingOrder;
    });
    // Generic because it compares both Keyed and Blended, which must keep these three field names
    // in common. With equal queue and order, depth 12 goes before depth 5.
    auto backToFront = [](const auto& a, const auto& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.depth > b.depth;
    };
    std::stable_sort(transparent.begin(), transparent.end(), backToFront);
    std::stable_sort(blended.begin(), blended.end(), backToFront);
    for (const Keyed& k : opaque) pass.opaque.push_back(k.draw);
    for (const Keyed& k : transparent) pass.transparent.push_back(k.draw);
    // The effects end up as one run of vertices, so their order survives only as position in it.
    // Transparent meshes stay in a list of their own and are not sorted against them.
    for (const Blended& b : blended) pass.effects.insert(pass.effects.end(), b.vertices.begin(), b.vertices.end());
    out.passes.push_back(std::move(pass));
  }
}

// Scene first, then interface, both into the same list, which starts empty on each call.
FrameDrawList CollectFrame(World& world, const FontAtlas* font) {
  FrameDrawList out;
  CollectScene(world, font, out);
  CollectInterface(world, font, out);
  return out;
}

}  // namespace gobble
