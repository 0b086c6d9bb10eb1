#pragma once
// Steering and tapping from the keyboard through the same pointer events a finger makes, so
// the game cannot tell them apart: a held arrow key (or A / D) puts a pointer down and drags it
// sideways at a person's drag speed, Space taps. A drag that reaches the side of the screen
// lets go and grabs again in the middle, as a thumb would. The keys aim at nothing, so the
// pointer only goes down where the run itself takes the press: never on a button or a form
// that happens to sit where the thumb would land.
#include <functional>
#include <vector>

#include "platform/input/pointer_event.h"
#include "platform/math/vec.h"

namespace gobble {

class World;

class KeyboardPointer {
 public:
  // Clear of the fingers (0 upwards, the smallest free) and the mouse (-1).
  static constexpr int kPointerId = 100;
  // Screen widths per second a held key drags.
  static constexpr float kDragSpeed = 0.9f;

  struct Keys {
    bool left = false;
    bool right = false;
  };
  // Whether a finger put down at that pixel would reach the run.
  using PressCheck = std::function<bool(Vec2)>;
  // One frame's events. `tap`: Space went down this frame. Without a check every point takes
  // the press.
  std::vector<RawPointerEvent> Update(Keys keys, bool tap, float dt, Vec2 screenSize, const PressCheck& mayPress = {});
  // Lifts the pointer (focus lost): an up when it is down.
  std::vector<RawPointerEvent> Release();
  bool down() const { return _down; }
  // Where the pointer goes down.
  static Vec2 Home(Vec2 screen) { return {screen.x * 0.5f, screen.y * 0.35f}; }

 private:
  bool _down = false;
  bool _regrab = false;   // lifted at the side: goes down at home next frame
  int _tapFrames = 0;     // frames left before a tap's up
  Vec2 _at;
};

// True when the topmost interface element under the pixel is the run's touch field (or part
// of it): what a real finger there would press is the run, not a screen over it.
bool TouchFieldTakesPress(World& world, Vec2 pixel);

}  // namespace gobble
