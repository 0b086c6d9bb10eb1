#pragma once
// A developer's overlay over the game window (--debug-ui): frame rate and the world's state
// at a glance. It reads the world only; F1 shows and hides it. Mouse events over its panel
// stay with it and do not reach the game.
#include <SDL.h>

#include <string>

namespace gobble {

class World;

class DebugOverlay {
 public:
  DebugOverlay() = default;
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // False with `error` when the overlay library is missing or refuses the context.
  bool Init(SDL_Window* window, SDL_GLContext context, std::string& error);
  bool active() const { return _active; }
  // True when the overlay took the event (the game should not see it).
  bool ProcessEvent(const SDL_Event& event);
  // Draws over what is in the framebuffer now; `renderLine` says what the frame cost to draw.
  void Draw(World& world, float frameSeconds, const std::string& renderLine = {});
  void Shutdown();

 private:
  bool _active = false;
  bool _visible = true;
  float _smoothedSeconds = 1.0f / 60;
};

}  // namespace gobble
