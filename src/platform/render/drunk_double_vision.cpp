#include "platform/render/drunk_double_vision.h"

#include <string>

#include "platform/render/render_system.h"

namespace gobble {

DrunkDoubleVisionParams DrunkDoubleVisionParams::From(const Material& m) {
  DrunkDoubleVisionParams p;
  p.ghostOffsetPixels = m.GetFloat(kGhostOffsetPixels);
  p.ghostOpacity = m.GetFloat(kGhostOpacity);
  p.chromaticPixels = m.GetFloat(kChromaticPixels);
  p.distortAmp = m.GetFloat(kDistortAmp);
  p.distortFreq = m.GetFloat(kDistortFreq);
  p.distortSpeed = m.GetFloat(kDistortSpeed);
  p.blur = m.GetFloat(kBlur);
  p.vignette = m.GetFloat(kVignette);
  p.grain = m.GetFloat(kGrain);
  return p;
}

Shader* RegisterDrunkDoubleVisionShader(RenderSystem& render) {
  Shader* s = render.RegisterShader(std::string(kDrunkDoubleVisionShader));
  const DrunkDoubleVisionParams d;
  s->AddTexture("_MainTex")
      .AddFloat("_GhostOffsetPixels", d.ghostOffsetPixels)
      .AddFloat("_GhostOpacity", d.ghostOpacity)
      .AddFloat("_ChromaticPixels", d.chromaticPixels)
      .AddFloat("_DistortAmp", d.distortAmp)
      .AddFloat("_DistortFreq", d.distortFreq)
      .AddFloat("_DistortSpeed", d.distortSpeed)
      .AddFloat("_Blur", d.blur)
      .AddFloat("_Vignette", d.vignette)
      .AddFloat("_Grain", d.grain);
  return s;
}

}  // namespace gobble
