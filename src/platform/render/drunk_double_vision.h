#pragma once
// The "Hidden/DrunkDoubleVision" full-screen pass: the names of its properties, their defaults,
// and the parameters the front end reads from a blit's material to draw it. The pass draws the
// source ("_MainTex") with a ghost copy offset by _GhostOffsetPixels at _GhostOpacity, colour
// channels pulled _ChromaticPixels apart, a moving sinusoidal distortion (_DistortAmp of the
// screen, _DistortFreq waves, _DistortSpeed per second), a blur of _Blur, a vignette whose
// value is the clear radius (1.5: none on screen; lower: darker corners) and film grain.
#include <string_view>

#include "platform/render/material.h"
#include "platform/render/name_hash.h"

namespace gobble {

class RenderSystem;
class Shader;

inline constexpr std::string_view kDrunkDoubleVisionShader = "Hidden/DrunkDoubleVision";

struct DrunkDoubleVisionParams {
  float ghostOffsetPixels = 3;
  float ghostOpacity = 0.45f;
  float chromaticPixels = 1.2f;
  float distortAmp = 0;
  float distortFreq = 9;
  float distortSpeed = 1.2f;
  float blur = 0;
  float vignette = 1.5f;
  float grain = 0.2f;

  static constexpr int kGhostOffsetPixels = NameHash("_GhostOffsetPixels");
  static constexpr int kGhostOpacity = NameHash("_GhostOpacity");
  static constexpr int kChromaticPixels = NameHash("_ChromaticPixels");
  static constexpr int kDistortAmp = NameHash("_DistortAmp");
  static constexpr int kDistortFreq = NameHash("_DistortFreq");
  static constexpr int kDistortSpeed = NameHash("_DistortSpeed");
  static constexpr int kBlur = NameHash("_Blur");
  static constexpr int kVignette = NameHash("_Vignette");
  static constexpr int kGrain = NameHash("_Grain");

  // The pass's parameters as a material holds them.
  static DrunkDoubleVisionParams From(const Material& m);
};

// Registers the shader with its properties (idempotent: a second call updates it in place).
Shader* RegisterDrunkDoubleVisionShader(RenderSystem& render);

}  // namespace gobble
