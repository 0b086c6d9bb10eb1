#pragma once
// Things the front end draws for a scene object: primitive meshes, sprites, trails, plus the
// outline highlight and blend shape weights. State only; nothing here draws.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/render/material.h"

namespace gobble {

// Base of everything drawn with a material. Registered with the render system while enabled
// (subclasses that override OnEnable/OnDisable call the base).
class Renderer : public Component {
 public:
  Renderer() = default;
  // A clone shares the shared material and gets its own copy of a material instance.
  Renderer(const Renderer& other);
  ~Renderer() override;

  // The material drawn with: the renderer's own instance once material() made one, else the
  // shared asset. Changing a shared asset changes every renderer that draws with it.
  Material* sharedMaterial() const { return instance_ ? instance_.get() : sharedMaterial_.Get(); }
  // Draws with `m` from now on; an instance made earlier is dropped.
  void SetSharedMaterial(Material* m);
  // This renderer's own copy, made from the shared material on first access (named
  // "<shared> (Instance)"), so changes reach no other renderer. Lives as long as the renderer.
  Material* material();
  bool hasMaterialInstance() const { return instance_ != nullptr; }

  int sortingOrder = 0;  // ties within a render queue: lower first
  // Off for what casts no shadow anyone sees (the ground, far scenery): drawing it into the
  // shadow map costs a software renderer most of the map's pixels and triangles.
  bool castShadows = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  size_t renderSlot_ = kNoSlot;  // index in the render system's list while registered
  Ref<Material> sharedMaterial_;
  std::unique_ptr<Material> instance_;
};

// The front end draws flat-shaded unit primitives scaled by the transform.
enum class PrimitiveShape { Box, Cylinder, Sphere, Plane, Quad, Capsule };

class MeshRenderer : public Renderer {
  GOBBLE_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveShape s, Material* m = nullptr) : shape(s) { SetSharedMaterial(m); }
  PrimitiveShape shape = PrimitiveShape::Box;
};

// A deformable mesh: blend shape weights 0..100 (0 = rest shape, 100 = full shape).
class SkinnedMeshRenderer : public MeshRenderer {
  GOBBLE_COMPONENT(SkinnedMeshRenderer)
 public:
  SkinnedMeshRenderer() = default;
  explicit SkinnedMeshRenderer(std::vector<std::string> shapeNames);

  int AddBlendShape(std::string shapeName);  // returns its index
  int blendShapeCount() const { return static_cast<int>(weights_.size()); }
  int GetBlendShapeIndex(const std::string& shapeName) const;  // -1 when absent
  // Weights are clamped to 0..100; a bad index is logged and ignored.
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;  // 0 for a bad index
  const std::vector<std::string>& blendShapeNames() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::vector<float> weights_;
};

class SpriteRenderer : public Renderer {
  GOBBLE_COMPONENT(SpriteRenderer)
 public:
  Ref<Texture> sprite;
  Color color = Color::White();  // tint; alpha is the opacity
  bool flipX = false;
  bool flipY = false;
  float opacity() const { return color.a; }
  void SetOpacity(float a) { color.a = a; }
};

// A ribbon behind a moving object: points are added where the object goes (every
// minVertexDistance while emitting) and dropped after `time` seconds of scaled time. Updated
// after the frame's updates (LateUpdate), so it follows the object's final position.
// Disabling clears the trail, so a re-shown object does not draw a stale ribbon.
class TrailRenderer : public Renderer {
  GOBBLE_COMPONENT(TrailRenderer)
 public:
  float time = 5.0f;
  float minVertexDistance = 0.1f;
  bool emitting = true;
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int index) const;
  void SetPosition(int index, Vec3 p);
  // Copies up to out.size() points, oldest first; returns how many.
  int GetPositions(std::span<Vec3> out) const;
  // Writes the first min(in.size(), positionCount()) points (their ages stay); extra entries
  // are ignored, so a fixed-size buffer filled by GetPositions can be written back as is.
  void SetPositions(std::span<const Vec3> in);
  void AddPosition(Vec3 p);
  void Clear() { points_.clear(); }

  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vec3 position;
    float age = 0;
  };
  std::vector<Point> points_;
};

enum class OutlineMode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };

// Highlight drawn around the object's renderers (add the component to show it, remove it to
// hide it). OutlineVisible draws on the visible parts only.
class Outline : public Component {
  GOBBLE_COMPONENT(Outline)
 public:
  Outline() = default;
  Outline(Color c, float width, OutlineMode mode = OutlineMode::OutlineAll)
      : outlineColor(c), outlineWidth(width), outlineMode(mode) {}
  Color outlineColor = Color::White();
  float outlineWidth = 2.0f;
  OutlineMode outlineMode = OutlineMode::OutlineAll;
};

}  // namespace gobble
