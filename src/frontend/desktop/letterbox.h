#pragma once
// Fitting the game's fixed virtual screen into a window of any size: the largest centred
// rectangle of the virtual aspect, black bars around it.
//
// Window pixels have their origin at the top-left corner, y down (as the window system
// reports them); the viewport is given bottom-left, y up (as OpenGL wants it); virtual pixels
// are the game's screen: origin bottom-left, y up.
#include "platform/math/vec.h"

namespace gobble {

struct Letterbox {
  int windowWidth = 1, windowHeight = 1;
  int virtualWidth = 1, virtualHeight = 1;
  float scale = 1;  // window pixels per virtual pixel
  // The game's area in the window, bottom-left origin.
  int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;

  static Letterbox Fit(int windowWidth, int windowHeight, int virtualWidth, int virtualHeight);

  // A window position (top-left origin, y down; fractions allowed) to the virtual screen.
  // Points on the bars map outside 0..virtual size; they are not clamped.
  Vec2 WindowToVirtual(Vec2 window) const;
  // The inverse, for tests and overlays.
  Vec2 VirtualToWindow(Vec2 virtualPoint) const;
};

// The share of the window's pixels the scene is drawn at: the performance profile's rendering
// width over the display's, 0.25..1 (1 when either is unknown).
float RenderScale(int renderingWidth, int displayWidth);

}  // namespace gobble
