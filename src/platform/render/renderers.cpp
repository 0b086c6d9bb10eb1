/*
 * Keeps the state the front end reads for materials, blend shapes and trails. Enabling a renderer
 * puts it in the world's render system list and disabling takes it out, so a subclass hook has to
 * pass through the base one. Blend shape names and weights are parallel vectors sharing one index.
 * A trail is a vector of aged points, oldest first, which LateUpdate trims at the front and
 * extends at the back.
 */
#include "platform/render/renderers.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/render/render_system.h"

namespace gobble {

// ---------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer(const Renderer& other)
    : Component(other), sortingOrder(other.sortingOrder), castShadows(other.castShadows), sharedMaterial_(other.sharedMaterial_) {
  // renderSlot_ is not copied: the clone keeps kNoSlot until it registers itself.
  if (other.instance_) instance_ = std::make_unique<Material>(*other.instance_);
}

Renderer::~Renderer() = default;

void Renderer::SetSharedMaterial(Material* m) {
  sharedMaterial_.Reset(m);
  // sharedMaterial() prefers the instance, so keeping it would hide the new material.
  instance_.reset();
}

// Even a call that only reads creates the instance, and later edits to the shared asset no longer
// show here.
Material* Renderer::material() {
  if (!instance_) {
    Material* shared = sharedMaterial_.Get();
    instance_ = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>();
    instance_->name = (shared ? shared->name : std::string("Default-Material")) + " (Instance)";
  }
  return instance_.get();
}

void Renderer::OnEnable() { world().render().RegisterRenderer(this); }
void Renderer::OnDisable() { world().render().UnregisterRenderer(this); }

// ---------------------------------------------------------------------------------------
// SkinnedMeshRenderer

SkinnedMeshRenderer::SkinnedMeshRenderer(std::vector<std::string> shapeNames)
    : names_(std::move(shapeNames)), weights_(names_.size(), 0.0f) {}

int SkinnedMeshRenderer::AddBlendShape(std::string shapeName) {
  names_.push_back(std::move(shapeName));
  weights_.push_back(0.0f);
  return static_cast<int>(weights_.size()) - 1;
}

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& shapeName) const {
  // With duplicate names the first index wins.
  auto it = std::find(names_.begin(), names_.end(), shapeName);
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    Log::Error("SetBlendShapeWeight: index " + std::to_string(index) + " is out of range (the mesh has " +
                   std::to_string(blendShapeCount()) + " blend shapes)",
               &gameObject());
    return;
  }
  weights_[static_cast<size_t>(index)] = Clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= blendShapeCount()) return 0.0f;
  return weights_[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------
// TrailRenderer

Vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) return;
  points_[static_cast<size_t>(index)].position = p;
}

int TrailRenderer::GetPositions(std::span<Vec3> out) const {
  size_t n = std::min(out.size(), points_.size());
  for (size_t i = 0; i < n; ++i) out[i] = points_[i].position;
  return static_cast<int>(n);
}

void TrailRenderer::SetPositions(std::span<const Vec3> in) {
  size_t n = std::min(in.size(), points_.size());
  for (size_t i = 0; i < n; ++i) points_[i].position = in[i];
}

// Skips the emitting and minVertexDistance checks; age 0 at the back keeps the ages in order.
void TrailRenderer::AddPosition(Vec3 p) { points_.push_back({p, 0.0f}); }

void TrailRenderer::OnDisable() {
  Renderer::OnDisable();
  Clear();
}

void TrailRenderer::LateUpdate() {
  float dt = world().time().deltaTime;
  for (auto& p : points_) p.age += dt;
  // Points are oldest first: drop the expired prefix.
  auto firstAlive = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age < time; });
  // With time 5, ages 5.1, 5.0 and 4.9 leave only the last.
  points_.erase(points_.begin(), firstAlive);
  // Tested after ageing and trimming, so a trail that stopped emitting still fades out.
  if (!emitting) return;
  Vec3 here = transform().position();
  // Distance counts from the last stored point, not the last frame: at 0.04 per frame and a
  // minimum of 0.1, every third frame adds one.
  if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance) points_.push_back({here, 0.0f});
}

}  // namespace gobble
