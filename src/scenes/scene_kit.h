#pragma once
// Small builders the end-of-level parts share: colour materials, primitive visuals, particle
// effects, layers set on a whole subtree, and colours read from content.
#include <string>

#include "platform/engine/world.h"
#include "platform/math/vec.h"
#include "platform/render/renderers.h"
#include "scenes/content_reader.h"

namespace gobble {

class Material;
class ParticleSystem;

// [r, g, b] or [r, g, b, a], each channel in 0..1; a problem and the fallback otherwise.
Color ReadColor(const ContentReader& r, const std::string& key, Color fallback);

template <class T>
T* FindOrCreateAsset(World& world, const std::string& name) {
  if (auto* a = dynamic_cast<T*>(world.FindAsset(name))) return a;
  return world.CreateAsset<T>(name);
}

Material* ColorMaterial(World& world, const std::string& name, Color color);
GameObject* Visual(World& world, Transform& parent, const std::string& name, PrimitiveShape shape, Vec3 at, Vec3 size,
                   Material* material);
void SetLayerRecursive(GameObject& go, int layer);
ParticleSystem* Effect(World& world, Transform& parent, const std::string& name, Color color, bool looping, float rate,
                       int burst);

// Colours of the end-of-level screens.
inline const Color kInk{0.30f, 0.16f, 0.08f};
inline const Color kCard{0.99f, 0.95f, 0.86f};
inline const Color kDim{0, 0, 0, 0.6f};
inline const Color kRevealSky{0.22f, 0.20f, 0.50f};  // behind the new face's rays
inline const Color kGold{0.98f, 0.80f, 0.15f};

}  // namespace gobble
