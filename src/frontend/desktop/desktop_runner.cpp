#include "frontend/desktop/desktop_runner.h"

#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/game.h"
#include "platform/audio/sdl/sdl_mixer_output.h"

namespace gobble {

bool DesktopDisplayAvailable() { return DesktopWindow::DisplayAvailable(); }

int RunWindowed(const GameOptions& options, std::ostream& err) {
  Game game(options);
  if (!game.Boot(err)) return 2;
  DesktopOptions d;
  d.frameCap = options.frameCap;
  d.debugOverlay = options.debugUi;
  DesktopWindow window;
  if (!window.Open(d)) {
    err << "gobble: cannot open the window: " << window.error() << "\n";
    return 1;
  }
  if (!window.warning().empty()) err << "gobble: " << window.warning() << "\n";
  std::string audioError;
  if (auto mixer = SdlMixerOutput::Open(audioError))
    game.SetAudioOutput(std::move(mixer));
  else
    game.UseRecordingAudio("no audio device (" + audioError + ")", LogLevel::Warning);
  Autopilot autopilot;
  World& world = game.world();
  while (window.PumpEvents(world)) {
    if (options.autopilot) autopilot.BeforeFrame(world);
    game.Step(window.frameSeconds());
    window.Render(world);
  }
  // The window told the world of a quit already; only the store is left to save.
  if (window.quitRequested())
    game.Save();
  else
    game.NotifyQuit();
  game.SetAudioOutput(nullptr);  // the device closes before the window
  window.Close();
  return 0;
}

int RunScreenshot(const GameOptions& options, std::ostream& err) {
  Game game(options);
  if (!game.Boot(err)) return 2;
  game.UseRecordingAudio("offscreen screenshot", LogLevel::Info);
  Autopilot autopilot;
  std::string error;
  bool ok = RenderOffscreenScreenshot(game.world(), options.screenshotFile, options.screenshotFrames, error, [&](World& w) {
    autopilot.BeforeFrame(w);
    game.Step(1.0f / 60.0f);
  });
  if (!ok) {
    err << "gobble: screenshot failed: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace gobble
