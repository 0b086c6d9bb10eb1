#pragma once
// The render state of a world: the virtual screen, the enabled cameras, renderers and
// particle systems (in enable order), the shader registry, post-processing, and the quality,
// resolution and clear requests. Nothing here draws: the desktop front end reads this state
// each frame and draws it; headless runs and tests read the same state.
//
// Every list is in enable order (components register in OnEnable and leave in OnDisable), so
// lookups like MainCamera() never depend on addresses.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/math/vec.h"
#include "platform/render/post_process.h"

namespace gobble {

class World;
class Camera;
class Renderer;
class ParticleSystem;
class Shader;
class Material;
class RenderTexture;

struct ClearRequest {
  bool clearDepth = true;
  bool clearColor = true;
  Color backgroundColor = Color::Black();
  float depth = 1.0f;
};

class RenderSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Virtual screen in pixels (default 540 x 960, portrait). Sizes below 1 become 1.
  static constexpr int kDefaultScreenWidth = 540;
  static constexpr int kDefaultScreenHeight = 960;
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  // Cameras.
  // The first enabled camera (in enable order) whose object is tagged "MainCamera", or none.
  Camera* MainCamera() const;
  const std::vector<Camera*>& cameras() const { return cameras_; }
  // By depth, ties in enable order: the order the front end draws them.
  std::vector<Camera*> CamerasInDrawOrder() const;

  // Renderers and particle systems, enabled ones.
  const std::vector<Renderer*>& renderers() const {
    if (rendererGaps_) CloseRendererGaps();
    return renderers_;
  }
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  // What `camera` draws: enabled renderers on active objects whose layer is in its culling
  // mask, by render queue, then sorting order, then enable order.
  std::vector<Renderer*> VisibleRenderers(const Camera& camera) const;

  // Shaders. "Standard", "Unlit/Color", "Unlit/Texture", "Sprites/Default" and "Hidden/Blit"
  // exist from the start; the game registers its own. Registering a name again replaces the
  // description in place (materials keep pointing at it).
  Shader* RegisterShader(std::string shaderName);
  // nullptr for an unknown name, logged as a warning naming it.
  Shader* FindShader(std::string_view shaderName) const;

  // Post-processing: after `camera` has drawn into `source`, runs its effects into
  // `destination` and returns the blits to execute, in order. Empty when the camera has no
  // active effect (draw straight to the destination then).
  std::vector<BlitCommand> RunPostProcess(Camera& camera, const RenderTexture& source, RenderTexture& destination);
  // Recorded into the running post-process pass (PostProcessEffect::Blit calls it).
  void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr);

  // Quality level by index into qualityNames() (clamped).
  int QualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  const std::vector<std::string>& qualityNames() const { return qualityNames_; }
  void SetQualityNames(std::vector<std::string> names);
  bool lastQualityChangeExpensive() const { return qualityExpensive_; }

  // Screen resolution (changes the virtual screen size) and full-screen flag.
  void SetResolution(int width, int height, bool fullScreen);
  bool fullScreen() const { return fullScreen_; }
  // Rendering resolution of the main display (drawn at this size and scaled to the screen);
  // follows the screen size until set.
  void SetRenderingResolution(int width, int height);
  int renderingWidth() const { return renderingWidth_ > 0 ? renderingWidth_ : screenWidth_; }
  int renderingHeight() const { return renderingHeight_ > 0 ? renderingHeight_ : screenHeight_; }

  // Clear the current render target; recorded for the front end.
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor, float depth = 1.0f);
  const std::vector<ClearRequest>& clearRequests() const { return clearRequests_; }
  std::vector<ClearRequest> TakeClearRequests();

  // Registration, called by the components' enable and disable hooks.
  void RegisterCamera(Camera* camera);
  void UnregisterCamera(Camera* camera);
  void RegisterRenderer(Renderer* renderer);
  void UnregisterRenderer(Renderer* renderer);
  void RegisterParticleSystem(ParticleSystem* system);
  void UnregisterParticleSystem(ParticleSystem* system);

  World& world() const { return world_; }

 private:
  RenderTexture& Temporary(size_t index, int width, int height);
  void CloseRendererGaps() const;

  World& world_;
  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;
  std::vector<Camera*> cameras_;
  // Each renderer knows its slot, so leaving empties the slot instead of searching the list
  // (a level of hundreds of renderers leaves at once); the gaps close, keeping enable order,
  // before the list is next read or once they are half of it.
  mutable std::vector<Renderer*> renderers_;
  mutable size_t rendererGaps_ = 0;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<std::unique_ptr<Shader>> shaders_;
  std::vector<std::unique_ptr<RenderTexture>> temporaries_;
  std::vector<BlitCommand>* blitTarget_ = nullptr;
  int qualityLevel_ = 2;
  bool qualityExpensive_ = true;
  std::vector<std::string> qualityNames_;
  bool fullScreen_ = true;
  int renderingWidth_ = 0;
  int renderingHeight_ = 0;
  std::vector<ClearRequest> clearRequests_;
};

}  // namespace gobble
