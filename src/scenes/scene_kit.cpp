/*
 * Reads colours from content and makes coloured materials, primitive visuals and particle effects,
 * finding materials by name so that repeated builds share one asset.
 */
#include "scenes/scene_kit.h"

#include "platform/render/material.h"
#include "platform/render/particle_system.h"

namespace gobble {

Color ReadColor(const ContentReader& r, const std::string& key, Color fallback) {
  if (!r.Has(key)) {
    r.Problem(key, "missing field");
    return fallback;
  }
  const Json& a = r.node()[key];
  bool ok = a.is_array() && (a.size() == 3 || a.size() == 4);
  // `ok` short-circuits, so a value that is not an array is never indexed and a non-number never
  // converted: [0.2, 0.4, 1.5] fails on its third channel.
  for (size_t i = 0; ok && i < a.size(); ++i) ok = a[i].is_number() && a[i].get<float>() >= 0 && a[i].get<float>() <= 1;
  if (!ok) {
    r.Problem(key, "expected [r, g, b] or [r, g, b, a] with each channel in 0..1");
    return fallback;
  }
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() == 4 ? a[3].get<float>() : 1.0f};
}

// A name stands for one shared asset: another call with a new colour recolours everything already
// using it, and transparency is switched on for alpha below 1 but never back off.
Material* ColorMaterial(World& world, const std::string& name, Color color) {
  auto* m = FindOrCreateAsset<Material>(world, name);
  m->SetColor(color);
  if (color.a < 1) m->SetTransparent(true);
  return m;
}

GameObject* Visual(World& world, Transform& parent, const std::string& name, PrimitiveShape shape, Vec3 at, Vec3 size,
                   Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent);
  v->transform().SetLocalPosition(at);
  v->transform().SetLocalScale(size);
  v->AddComponent<MeshRenderer>(shape, material);
  return v;
}

// Reaches only the children present now, so call it once the subtree is complete.
void SetLayerRecursive(GameObject& go, int layer) {
  go.layer = layer;
  for (Transform* c : go.transform().children()) SetLayerRecursive(c->gameObject(), layer);
}

// Nothing shows until something plays the effect. With rate 0 and burst 12, it emits 12 particles
// at time 0.
ParticleSystem* Effect(World& world, Transform& parent, const std::string& name, Color color, bool looping, float rate,
                       int burst) {
  GameObject* go = world.CreateGameObject(name, &parent);
  auto* fx = go->AddComponent<ParticleSystem>();
  fx->main.looping = looping;
  fx->main.playOnAwake = false;
  fx->main.duration = looping ? 1.0f : 0.3f;
  fx->main.startLifetime = {0.3f, 0.6f};
  fx->main.startSpeed = {1.5f, 3.0f};
  fx->main.startSize = {0.1f, 0.25f};
  fx->main.startColor = color;
  fx->main.maxParticles = 64;
  fx->emission.rateOverTime = rate;
  if (burst > 0) fx->emission.bursts.push_back({0, burst});
  fx->material = ColorMaterial(world, name + " Particles", color);
  return fx;
}

}  // namespace gobble
