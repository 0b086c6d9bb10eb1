#pragma once
// Full-screen effects on a camera. After the camera has drawn, the front end calls
// RenderSystem::RunPostProcess: every active effect on the camera's object, in component
// order, gets the picture so far (source) and the texture to fill (destination), and fills it
// with Blit: an unchanged copy, or the source drawn through a material (whose shader reads
// the source as "_MainTex"). Several effects chain through temporaries. The blits are recorded
// as commands; the front end executes them, headless runs and tests read them.
#include <iterator>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/material.h"

namespace gobble {

// The double-vision pass the window draws for materials of this shader, and the float
// properties it reads from them (sizes in virtual-screen pixels; "_Vignette" 1.5 or more
// leaves the corners alone, lower darkens towards them).
namespace drunk_vision {
inline constexpr const char* kShaderName = "Hidden/DrunkDoubleVision";
inline constexpr const char* kFloatProperties[] = {"_GhostOffsetPixels", "_GhostOpacity", "_ChromaticPixels",
                                                   "_DistortAmp",        "_DistortFreq",  "_DistortSpeed",
                                                   "_Blur",              "_Vignette",     "_Grain"};
// What each of them holds when a material is made from the shader: the effect's own settings,
// with distortion, blur and vignette at rest (the picture unbent).
inline constexpr float kRestValues[] = {3, 0.45f, 1.2f, 0, 9, 1.2f, 0, 1.5f, 0.2f};
static_assert(std::size(kRestValues) == std::size(kFloatProperties));
}  // namespace drunk_vision

struct BlitCommand {
  Ref<const RenderTexture> source;
  Ref<RenderTexture> destination;
  Ref<const Material> material;  // none: copy unchanged
};

// Derive, add GOBBLE_COMPONENT, override OnRenderImage, add the component to a camera's object.
class PostProcessEffect : public Component {
 public:
  // Must fill `destination` (with at least one Blit); an effect that does not leaves it as the
  // front end found it.
  virtual void OnRenderImage(const RenderTexture& source, RenderTexture& destination) = 0;

 protected:
  void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr);
};

}  // namespace gobble
