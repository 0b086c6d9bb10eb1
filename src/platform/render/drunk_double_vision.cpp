/*
 * Registers the shader by name, then declares its texture and its floats with their defaults.
 */
#include "platform/render/drunk_double_vision.h"

#include <iterator>
#include <string>

#include "platform/render/material.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"

namespace gobble {

Shader* RegisterDrunkDoubleVisionShader(RenderSystem& render) {
  Shader* s = render.RegisterShader(std::string(drunk_vision::kShaderName));
  s->AddTexture("_MainTex");
  // Names and rest values are paired by index, so both arrays must keep the same order.
  for (size_t i = 0; i < std::size(drunk_vision::kFloatProperties); ++i)
    s->AddFloat(drunk_vision::kFloatProperties[i], drunk_vision::kRestValues[i]);
  return s;
}

}  // namespace gobble
