#pragma once
// What the track's kinds are built from: materials, visuals, trigger volumes, drawn paths, and
// the registration that reads a kind's parameters with the code that validated them. Shared
// by track_part.cpp (bands, decor, materializer), track_obstacles_part.cpp and
// track_shapes_part.cpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline_container.h"
#include "scenes/content_reader.h"
#include "scenes/track_kinds.h"

namespace gobble {

// hurdle, fire_stove, limbo, danda, boulder, barrier.
void RegisterTrackObstacleKinds(TrackKindRegistry& kinds);
// jump, fall_zone, turn, elevator, curve, double_ramp, bridge.
void RegisterTrackShapeKinds(TrackKindRegistry& kinds);

namespace track_kit {

inline constexpr float kBandDepth = 0.5f;
inline constexpr float kBandHeight = 3.0f;
// A curve's band sits this far ahead of its first knot, so the contact comes when the knot
// reaches the player and the world does not jump when the follower takes over.
inline constexpr float kCurveBandLead = 0.45f;

// ---------------------------------------------------------------------------------------
// Building blocks

inline Material* TrackMaterial(World& world, const std::string& name, Color color) {
  const std::string full = "Track/" + name;
  if (auto* m = dynamic_cast<Material*>(world.FindAsset(full))) return m;
  auto* m = world.CreateAsset<Material>(full);
  m->SetColor(color);
  return m;
}

inline GameObject* AddVisual(World& world, GameObject& parent, const std::string& name, PrimitiveShape shape, Vec3 localPos, Vec3 scale,
                      Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent.transform());
  v->transform().SetLocalPosition(localPos);
  v->transform().SetLocalScale(scale);
  v->AddComponent<MeshRenderer>(shape, material);
  return v;
}

inline GameObject* AddChild(World& world, GameObject& parent, const std::string& name, Vec3 localPos, const char* tag = nullptr) {
  GameObject* c = world.CreateGameObject(name, &parent.transform());
  c->transform().SetLocalPosition(localPos);
  if (tag) c->tag = tag;
  return c;
}

// A trigger volume standing on the track: `width` across, `depth` along, from the ground up.
inline BoxCollider* AddVolume(GameObject& object, float width, float depth, float height, float zOffset = 0) {
  return object.AddComponent<BoxCollider>(Vec3{width, height, depth}, true, Vec3{0, height * 0.5f, zOffset});
}

// A volume hanging from an object above the track (a bar) down to the ground.
inline BoxCollider* AddVolumeDownFrom(GameObject& object, float width, float depth, float height) {
  float top = height + 0.5f;
  return object.AddComponent<BoxCollider>(Vec3{width, top, depth}, true, Vec3{0, top * 0.5f - height, 0});
}

// Drawn track along a path (a route of a curve, a ramp's deck): slabs between samples.
inline void DrawPath(World& world, GameObject& parent, const std::string& name, const Spline& path, float width, Material* top,
              Material* side) {
  GameObject* drawn = world.CreateGameObject(name, &parent.transform());
  float length = path.Length();
  int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0f)));
  Vec3 a = path.EvaluatePosition(0);
  for (int i = 1; i <= steps; ++i) {
    Vec3 b = path.EvaluatePosition(static_cast<float>(i) / static_cast<float>(steps));
    Vec3 d = b - a;
    float len = d.Length();
    if (len > 1e-4f) {
      GameObject* slab = world.CreateGameObject("Slab", &drawn->transform());
      slab->transform().SetLocalPosition((a + b) * 0.5f + Vec3{0, -0.25f, 0});
      slab->transform().SetLocalRotation(Quat::LookRotation(d));
      slab->transform().SetLocalScale({width, 0.5f, len + 0.1f});
      slab->AddComponent<MeshRenderer>(PrimitiveShape::Box, top);
      for (float s : {-0.5f, 0.5f}) {
        GameObject* rail = world.CreateGameObject("Rail", &slab->transform());
        rail->transform().SetLocalPosition({s, 0.6f, 0});
        rail->transform().SetLocalScale({0.06f, 0.5f, 1.0f});
        rail->AddComponent<MeshRenderer>(PrimitiveShape::Box, side);
      }
    }
    a = b;
  }
}

// An arch of two posts and a top bar (gate keepers, the finish line).
inline void AddArch(World& world, GameObject& parent, float width, float height, Material* material) {
  for (float s : {-0.5f, 0.5f})
    AddVisual(world, parent, "Arch Post", PrimitiveShape::Box, {s * width, height * 0.5f, 0}, {0.25f, height, 0.25f}, material);
  AddVisual(world, parent, "Arch Top", PrimitiveShape::Box, {0, height, 0}, {width + 0.25f, 0.3f, 0.3f}, material);
}

// Reads a kind's parameters with the same code that validated them; at build time the file is
// known to be good, so problems go to a scratch list.
template <class Read, class Build>
inline void RegisterKind(TrackKindRegistry& kinds, const std::string& name, Read read, Build build) {
  kinds.Register(name, {[read](const ContentReader& p) { read(p); },
                        [read, build](TrackKindContext& ctx, GameObject& o, const Json& params) {
                          ContentProblems scratch;
                          ContentReader r(params, "level", "$", scratch);
                          build(ctx, o, read(r));
                        }});
}

inline Color ReadColor(const ContentReader& p, const std::string& key, Color fallback) {
  Vec3 v = p.Vector3(key, {fallback.r, fallback.g, fallback.b}, false);
  if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z < 0 || v.z > 1) {
    p.Problem(key, "colour channels must lie in [0, 1]");
    return fallback;
  }
  return {v.x, v.y, v.z};
}

// A route as knots relative to its object; it must start at the object.
inline std::vector<Vec3> ReadRoute(const ContentReader& p, const std::string& key) {
  std::vector<Vec3> knots = p.Points(key);
  if (!knots.empty() && knots.front().Length() > 1e-4f) p.Problem(key + "[0]", "a route starts at its object: expected [0, 0, 0]");
  return knots;
}

}  // namespace track_kit
}  // namespace gobble
