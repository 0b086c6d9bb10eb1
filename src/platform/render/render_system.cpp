/*
 * Keeps the lists a front end draws from and records the work it has to do, without drawing
 * anything itself. Cameras and renderers are registered here and handed out in draw order, and
 * shaders are stored and found by name. RunPostProcess points blitTarget_ at a local command list
 * and calls the effects in turn, whose Blit calls append to that list. Clear requests queue up
 * until they are taken.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"

namespace gobble {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : world_(world), qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {
  RegisterShader("Standard")->AddColor("_Color").AddTexture("_MainTex");
  RegisterShader("Unlit/Color")->AddColor("_Color");
  RegisterShader("Unlit/Texture")->AddTexture("_MainTex");
  Shader* sprites = RegisterShader("Sprites/Default");
  sprites->AddColor("_Color").AddTexture("_MainTex");
  sprites->renderQueue = kRenderQueueTransparent;
  RegisterShader("Hidden/Blit")->AddTexture("_MainTex");
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

// ---------------------------------------------------------------------------------------
// Cameras and renderers

Camera* RenderSystem::MainCamera() const {
  // With several active tagged cameras the one registered first wins.
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->gameObject().tag == Camera::kMainCameraTag) return c;
  return nullptr;
}

std::vector<Camera*> RenderSystem::CamerasInDrawOrder() const {
  std::vector<Camera*> out = cameras_;
  // Cameras of equal depth keep their registration order.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

std::vector<Renderer*> RenderSystem::VisibleRenderers(const Camera& camera) const {
  std::vector<Renderer*> out;
  // Entries are used without a null check, so renderers() must hand out the list with its gaps
  // closed.
  for (Renderer* r : renderers())
    if (r->isActiveAndEnabled() && camera.DrawsLayer(r->gameObject().layer)) out.push_back(r);
  auto queue = [](const Renderer* r) {
    const Material* m = r->sharedMaterial();
    return m ? m->renderQueue() : kRenderQueueGeometry;
  };
  // The queue decides before sortingOrder: queue 2000 with order 10 draws before queue 3000 with
  // order 0. Full ties keep their list order because the sort is stable.
  std::stable_sort(out.begin(), out.end(), [&](const Renderer* a, const Renderer* b) {
    int qa = queue(a), qb = queue(b);
    if (qa != qb) return qa < qb;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void RenderSystem::RegisterCamera(Camera* camera) { AddOnce(cameras_, camera); }
void RenderSystem::UnregisterCamera(Camera* camera) { RemoveItem(cameras_, camera); }
void RenderSystem::RegisterRenderer(Renderer* renderer) {
  if (renderer->renderSlot_ != Renderer::kNoSlot) return;
  // Closing comes before the slot is taken, since it shortens the list. With 10 entries, 6 gaps
  // give 12 > 10, so the list shrinks to 4 and the new renderer gets slot 4; 5 gaps are left
  // alone.
  if (rendererGaps_ * 2 > renderers_.size()) CloseRendererGaps();
  renderer->renderSlot_ = renderers_.size();
  renderers_.push_back(renderer);
}

void RenderSystem::UnregisterRenderer(Renderer* renderer) {
  const size_t slot = renderer->renderSlot_;
  if (slot == Renderer::kNoSlot || slot >= renderers_.size() || renderers_[slot] != renderer) return;
  // Leaving a gap instead of erasing keeps the slots stored in the other renderers right and takes
  // constant time.
  renderers_[slot] = nullptr;
  renderer->renderSlot_ = Renderer::kNoSlot;
  ++rendererGaps_;
}

// Moves the entries forward in place, in order, and rewrites their slots: A, gap, B becomes A, B,
// and B goes from slot 2 to slot 1.
void RenderSystem::CloseRendererGaps() const {
  size_t kept = 0;
  for (Renderer* r : renderers_)
    if (r) {
      r->renderSlot_ = kept;
      renderers_[kept++] = r;
    }
  renderers_.resize(kept);
  rendererGaps_ = 0;
}
void RenderSystem::RegisterParticleSystem(ParticleSystem* system) { AddOnce(particleSystems_, system); }
void RenderSystem::UnregisterParticleSystem(ParticleSystem* system) { RemoveItem(particleSystems_, system); }

// ---------------------------------------------------------------------------------------
// Shaders

Shader* RenderSystem::RegisterShader(std::string shaderName) {
  // A known name resets the shader's properties and queue but keeps the object, so pointers to it
  // held elsewhere stay valid.
  for (auto& s : shaders_)
    if (s->name == shaderName) {
      s->properties.clear();
      s->renderQueue = kRenderQueueGeometry;
      return s.get();
    }
  shaders_.push_back(std::make_unique<Shader>(std::move(shaderName)));
  return shaders_.back().get();
}

Shader* RenderSystem::FindShader(std::string_view shaderName) const {
  for (auto& s : shaders_)
    if (s->name == shaderName) return s.get();
  Log::Warning("Shader '" + std::string(shaderName) + "' not found");
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Post-processing

RenderTexture& RenderSystem::Temporary(size_t index, int width, int height) {
  while (temporaries_.size() <= index) {
    temporaries_.push_back(std::make_unique<RenderTexture>(width, height));
    temporaries_.back()->name = "PostProcess Temporary " + std::to_string(temporaries_.size() - 1);
  }
  RenderTexture& t = *temporaries_[index];
  t.width = width;
  t.height = height;
  return t;
}

std::vector<BlitCommand> RenderSystem::RunPostProcess(Camera& camera, const RenderTexture& source, RenderTexture& destination) {
  std::vector<Ref<PostProcessEffect>> effects;
  for (PostProcessEffect* e : camera.gameObject().GetComponents<PostProcessEffect>())
    if (e->isActiveAndEnabled()) effects.emplace_back(e);
  std::vector<BlitCommand> commands;
  // Without an active effect the list is empty: not even a plain copy to the destination is
  // recorded.
  if (effects.empty() || !camera.isActiveAndEnabled()) return commands;

  // The previous target is saved and put back, so a pass started from within an effect does not
  // leave the outer one without its list.
  std::vector<BlitCommand>* outer = blitTarget_;
  blitTarget_ = &commands;
  const RenderTexture* in = &source;
  for (size_t i = 0; i < effects.size(); ++i) {
    // Two temporaries alternate between effects in the middle of the chain.
    RenderTexture& out = i + 1 == effects.size() ? destination : Temporary(i % 2, source.width, source.height);
    // An effect may have been destroyed by an earlier one; the input then stays the last live
    // effect's output. Three live effects go from source to temporary 0, temporary 1 and
    // destination.
    if (PostProcessEffect* e = effects[i].Get()) {
      GuardedCall(e, "OnRenderImage", [&] { e->OnRenderImage(*in, out); });
      in = &out;
    }
  }
  blitTarget_ = outer;
  return commands;
}

void RenderSystem::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
  if (!blitTarget_) {
    Log::Warning("Blit outside a post-process pass is ignored");
    return;
  }
  blitTarget_->push_back({Ref<const RenderTexture>(&source), Ref<RenderTexture>(&destination), Ref<const Material>(material)});
}

void PostProcessEffect::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material) {
  world().render().Blit(source, destination, material);
}

// ---------------------------------------------------------------------------------------
// Quality, resolution, clearing

void RenderSystem::SetQualityLevel(int index, bool applyExpensiveChanges) {
  int last = static_cast<int>(qualityNames_.size()) - 1;
  // With six names, 9 becomes 5 and -1 becomes 0. The inner max covers an empty list, where last
  // is -1 and would lie below the lower bound.
  qualityLevel_ = std::clamp(index, 0, std::max(0, last));
  qualityExpensive_ = applyExpensiveChanges;
}

void RenderSystem::SetQualityNames(std::vector<std::string> names) {
  qualityNames_ = std::move(names);
  // Clamps the current level again: level 5 with three new names becomes 2.
  SetQualityLevel(qualityLevel_, qualityExpensive_);
}

void RenderSystem::SetResolution(int width, int height, bool fullScreen) {
  SetScreenSize(width, height);
  fullScreen_ = fullScreen;
}

void RenderSystem::SetRenderingResolution(int width, int height) {
  renderingWidth_ = std::max(1, width);
  renderingHeight_ = std::max(1, height);
}

void RenderSystem::ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth) {
  clearRequests_.push_back({clearDepth, clearColor, backgroundColor, depth});
}

std::vector<ClearRequest> RenderSystem::TakeClearRequests() {
  std::vector<ClearRequest> out;
  // The swap empties the queue, so each request is handed out once.
  out.swap(clearRequests_);
  return out;
}

}  // namespace gobble
