#pragma once
// Window-system pointer events to the engine's raw pointer events on the virtual screen.
//
// The mouse is pointer -1 (left button only; other buttons are not the game's). Fingers get
// the smallest free id from 0 when they go down and keep it until they go up, whatever
// numbers the touch device uses. Mouse events the window system made up from touches are
// dropped, so a tap is one pointer, not two.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/desktop/letterbox.h"
#include "platform/input/pointer_event.h"

namespace gobble {

class PointerTranslator {
 public:
  // The event as the game sees it, or none when it is not a pointer event for the game.
  // `box` maps the window (in the units SDL reports mouse positions in) to the virtual screen.
  std::optional<RawPointerEvent> Translate(const SDL_Event& event, const Letterbox& box);

  // Fingers currently down (touch device, finger) -> game id.
  size_t FingersDown() const { return _fingers.size(); }
  // Forgets the fingers, e.g. when the window loses focus and their ups may never come.
  // Returns an up for each (the mouse first, then the fingers in the order they went down),
  // so the game releases them.
  std::vector<RawPointerEvent> ReleaseAll();

 private:
  struct Finger {
    SDL_TouchID touch = 0;
    SDL_FingerID finger = 0;
    int id = 0;
    Vec2 last;
  };
  int FreeId() const;

  std::vector<Finger> _fingers;  // down order
  bool _mouseDown = false;
  Vec2 _mouseLast;
};

}  // namespace gobble
