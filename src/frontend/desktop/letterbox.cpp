/*
 * Places a virtual screen of fixed size inside a window and converts points both ways. Fit
 * computes the viewport, and both conversions work from the numbers it stored, so a Letterbox must
 * be fitted again when the window changes size.
 */
#include "frontend/desktop/letterbox.h"

#include <algorithm>
#include <cmath>

namespace gobble {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight) {
  Letterbox l;
  // Sizes below 1 become 1, which keeps the divisions here and in the conversions away from zero.
  l.windowWidth = std::max(1, windowWidth);
  l.windowHeight = std::max(1, windowHeight);
  l.virtualWidth = std::max(1, virtualWidth);
  l.virtualHeight = std::max(1, virtualHeight);
  float sx = static_cast<float>(l.windowWidth) / static_cast<float>(l.virtualWidth);
  float sy = static_cast<float>(l.windowHeight) / static_cast<float>(l.virtualHeight);
  // The smaller ratio fits both ways: 540 x 960 in a 1920 x 1080 window gives min(3.56, 1.125) =
  // 1.125, a viewport of 608 x 1080 and viewportX 656.
  l.scale = std::min(sx, sy);
  // Whole pixels for the viewport; the bars share the remainder evenly.
  l.viewportWidth = std::clamp(static_cast<int>(std::lround(static_cast<float>(l.virtualWidth) * l.scale)), 1, l.windowWidth);
  l.viewportHeight = std::clamp(static_cast<int>(std::lround(static_cast<float>(l.virtualHeight) * l.scale)), 1, l.windowHeight);
  // An odd remainder leaves its extra pixel in the right or top bar.
  l.viewportX = (l.windowWidth - l.viewportWidth) / 2;
  l.viewportY = (l.windowHeight - l.viewportHeight) / 2;
  return l;
}

Vec2 Letterbox::WindowToVirtual(Vec2 window) const {
  // The viewport's exact size, so its edges land on the virtual screen's edges.
  float kx = static_cast<float>(viewportWidth) / static_cast<float>(virtualWidth);
  float ky = static_cast<float>(viewportHeight) / static_cast<float>(virtualHeight);
  float fromLeft = window.x - static_cast<float>(viewportX);
  // Flips y: the height above the window's bottom edge, less the bar below the viewport.
  float fromBottom = static_cast<float>(windowHeight) - window.y - static_cast<float>(viewportY);
  return {fromLeft / kx, fromBottom / ky};
}

Vec2 Letterbox::VirtualToWindow(Vec2 v) const {
  float kx = static_cast<float>(viewportWidth) / static_cast<float>(virtualWidth);
  float ky = static_cast<float>(viewportHeight) / static_cast<float>(virtualHeight);
  return {static_cast<float>(viewportX) + v.x * kx, static_cast<float>(windowHeight) - static_cast<float>(viewportY) - v.y * ky};
}

float RenderScale(int renderingWidth, int displayWidth) {
  if (renderingWidth <= 0 || displayWidth <= 0) return 1;
  float s = static_cast<float>(renderingWidth) / static_cast<float>(displayWidth);
  return s < 0.25f ? 0.25f : (s > 1 ? 1.0f : s);
}

}  // namespace gobble
