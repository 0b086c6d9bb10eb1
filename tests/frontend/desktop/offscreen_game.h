#pragma once
// What the screenshot tests share: an offscreen window and the game booted for it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "frontend/desktop/desktop_window.h"
#include "frontend/game.h"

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

// The game of `options`, booted; a boot that refuses is a test failure with the game's messages.
inline std::unique_ptr<Game> BootGame(const GameOptions& options) {
  auto game = std::make_unique<Game>(options);
  std::ostringstream err;
  if (!game->Boot(err)) ADD_FAILURE() << "the game did not boot: " << err.str();
  return game;
}

}  // namespace gobble::testing
