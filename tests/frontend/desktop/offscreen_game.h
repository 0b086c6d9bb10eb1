#pragma once
// What the screenshot tests share: an offscreen window (and, from the support header, booting the game).
#include <gtest/gtest.h>

#include <string>

#include "frontend/desktop/desktop_window.h"
#include "support/game_scene.h"

namespace gobble::testing {

// Opens `window` offscreen, uncapped; false when the driver cannot start (see `WhyNoOffscreen`).
inline bool OpenOffscreen(DesktopWindow& window) {
  DesktopOptions o;
  o.offscreen = true;
  o.vsync = false;
  o.frameCap = 0;
  return window.Open(o);
}

inline std::string WhyNoOffscreen(const DesktopWindow& window) {
  return "SDL's offscreen video driver could not start (" + window.error() +
         "); it needs Debian's libegl1, libegl-mesa0 and libgl1-mesa-dri";
}

}  // namespace gobble::testing
