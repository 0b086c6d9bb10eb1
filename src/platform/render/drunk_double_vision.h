#pragma once
// The "Hidden/DrunkDoubleVision" shader as the game registers it: "_MainTex" and every float of
// `drunk_vision::kFloatProperties` (post_process.h, the one list the window's pass reads) at
// its rest value.
namespace gobble {

class RenderSystem;
class Shader;

// Idempotent: a second call updates the shader in place.
Shader* RegisterDrunkDoubleVisionShader(RenderSystem& render);

}  // namespace gobble
