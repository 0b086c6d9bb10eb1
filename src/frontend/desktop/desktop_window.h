#pragma once
// The desktop front end: an SDL2 window with an OpenGL 3.3 core context that shows the world
// at the phone's portrait aspect and feeds mouse and touch to the engine.
//
// The game always sees its virtual screen (the render system's screen size, 540 x 960 by
// default); the window may have any size and shows that screen letterboxed. Pointer
// positions are mapped into it (bottom-left origin, y up), including on the bars, where they
// fall outside 0..size.
//
// Offscreen mode uses SDL's offscreen video driver (EGL + Mesa, no display server): nothing is
// shown, frames are drawn and captured as on screen. The program's --screenshot uses it.
//
// A typical loop:
// Desktop keys: arrows or A / D steer (as a held drag), Space taps, Esc pauses (a panel with
// resume, sound, music and quit; the game is not stepped meanwhile), F11 switches full screen.
// The window opens at the size it was left at, or at the asked size shrunk to fit the display.
//
//   DesktopWindow window;
//   if (!window.Open(options)) fail(window.error());
//   while (window.PumpEvents(world)) {
//     world.Step(window.frameSeconds());
//     window.Render(world);
//   }
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/desktop/png_writer.h"
#include "frontend/desktop/render_stats.h"
#include "platform/math/vec.h"

namespace gobble {

class World;

struct DesktopOptions {
  std::string title = "Gobble Run";
  int width = 540;  // window size in screen units at start
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  int frameCap = 60;  // frames per second at most; 0: no cap (offscreen never waits)
  int msaaSamples = 4;  // window only; 0 to turn off, dropped when the driver lacks it
  bool offscreen = false;
  bool debugOverlay = false;  // window only; F1 toggles it
  // Where the window's size and place are remembered between runs (empty: not remembered).
  std::filesystem::path placementFile;

  // Tried in order; empty: FontAtlas::DefaultFontFiles().
  std::vector<std::filesystem::path> fontFiles;
};

class DesktopWindow {
 public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Is there a display a window can be shown on (not the offscreen or dummy drivers)?
  static bool DisplayAvailable();

  // Creates the window and the context. False with error() saying why.
  bool Open(const DesktopOptions& options);
  bool isOpen() const;
  const std::string& error() const { return _error; }
  // Problems that do not stop drawing (e.g. no font: texts are left out), empty when none.
  const std::string& warning() const { return _warning; }

  // Handles the window's events: pointer events are queued into the world's input; focus
  // changes notify focus and pause; a quit request notifies quit and returns false.
  bool PumpEvents(World& world);
  // The window was asked to close (the world has been told: OnApplicationQuit ran once).
  bool quitRequested() const;
  // Esc's pause panel is up: don't step the game.
  bool paused() const;

  // Draws the world's current state, shows it and waits for the frame cap.
  void Render(World& world);
  // Real seconds between the last two frames shown (1/60 before there were two, at most 0.1
  // so that a stall does not fling the game forward).
  float frameSeconds() const { return _frameSeconds; }
  void SetFrameCap(int framesPerSecond);

  // Draws the world into a picture of the virtual screen's size, independent of the window.
  CapturedFrame Capture(World& world);
  bool Screenshot(const std::filesystem::path& png, World& world);
  // What the last drawn frame cost (all zero when closed).
  RenderStats renderStats() const;

  void Close();

  // Window size in the units the window system reports pointer positions in.
  int windowWidth() const;
  int windowHeight() const;

 private:
  void SetPaused(World& world, bool on);
  void PauseClick(World& world, Vec2 point);
  struct State;
  std::unique_ptr<State> _s;
  std::string _error;
  std::string _warning;
  float _frameSeconds = 1.0f / 60;
};

// --screenshot: opens an offscreen window, runs `frames` frames (each: `step` when given,
// else world.Step(1/60)) and draws and writes the last one to `png` (the frames between are
// not drawn: nothing in the world depends on being drawn). False with `error`
// when the offscreen driver cannot start or the file cannot be written.
bool RenderOffscreenScreenshot(World& world, const std::filesystem::path& png, int frames, std::string& error,
                               const std::function<void(World&)>& step = {});

}  // namespace gobble
