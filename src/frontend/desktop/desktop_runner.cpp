#include "frontend/desktop/desktop_runner.h"

#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/frame_cap.h"
#include "frontend/desktop/window_placement.h"
#include "frontend/game.h"
#include "frontend/moment.h"
#include "platform/device/device.h"
#include "platform/audio/sdl/sdl_mixer_output.h"
#include "platform/sdk/review_service.h"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

extern char** environ;

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace gobble {

bool DesktopDisplayAvailable() { return DesktopWindow::DisplayAvailable(); }

namespace {

// The game asked the phone for its Wi-Fi screen: on the desktop the system's network settings
// stand in when one of the usual tools is installed; otherwise a toast says so. The commands
// are fixed; nothing from outside goes into them.
class NetworkSettingsOpener {
 public:
  void AfterFrame(World& world) {
    Device& device = world.device();
    const auto& asked = device.activities();
    for (; seen_ < asked.size(); ++seen_) {
      const std::string& action = asked[seen_].action;
      if (action != kActionPickWifiNetwork && action != kActionWifiSettings) continue;
      if (!Spawn({"nm-connection-editor"}) && !Spawn({"gnome-control-center", "wifi"})) {
        try {
          device.ShowToast("The network settings can't be opened from here", ToastLength::Short);
        } catch (const std::exception& e) {
          Log::Info(e.what());
        }
      }
    }
    for (size_t i = children_.size(); i-- > 0;)
      if (::waitpid(children_[i], nullptr, WNOHANG) != 0) children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }

 private:
  bool Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A tool that is not there fails at once (exit 127 from the spawn).
    if (::waitpid(pid, &status, WNOHANG) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 127) return false;
    children_.push_back(pid);
    return true;
  }
  size_t seen_ = 0;
  std::vector<pid_t> children_;
};


// The whole loop's time per frame (game, drawing, waiting for the cap), for `--debug-ui`'s
// summary at exit: what a player sees as smoothness.
class WindowFrameTimes {
 public:
  void Tick() {
    auto now = std::chrono::steady_clock::now();
    if (_started) _seconds.push_back(std::chrono::duration<double>(now - _last).count());
    _started = true;
    _last = now;
  }
  std::string Summary() const {
    if (_seconds.empty()) return "window drew no frames";
    std::vector<double> sorted = _seconds;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double v : sorted) total += v;
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))] * 1000.0; };
    char line[200];
    std::snprintf(line, sizeof line, "window frames %zu in %.2f s: %.1f fps, frame p50 %.1f ms, p99 %.1f ms, slowest %.1f ms",
                  sorted.size(), total, sorted.size() / total, at(0.5), at(0.99), sorted.back() * 1000.0);
    return line;
  }

 private:
  bool _started = false;
  std::chrono::steady_clock::time_point _last;
  std::vector<double> _seconds;
};

}  // namespace

int RunWindowed(const GameOptions& options, std::ostream& err) {
  Game game(options);
  if (!game.Boot(err)) return 2;
  DesktopOptions d;
  d.frameCap = options.frameCap;
  d.debugOverlay = options.debugUi;
  d.placementFile = WindowPlacementFile(options.dataDir);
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
  // The store's review card has no desktop counterpart: a small dialog stands in for it.
  game.reviewService().presentLaunch = [] {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Rate Gobble Run",
                             "Here the store would show its review card.\n(Store review stand-in: nothing is sent.)", nullptr);
  };
  Autopilot autopilot(PersonaOf(options));
  World& world = game.world();
  NetworkSettingsOpener networkSettings;
  WindowFrameTimes frameTimes;
  int64_t frames = 0;
  while (window.PumpEvents(world)) {
    frameTimes.Tick();
    if (window.paused()) {
      window.Render(world);
      continue;
    }
    if (options.autopilot) autopilot.BeforeFrame(world);
    window.SetFrameCap(EffectiveFrameCap(options.frameCap, world.device().targetFrameRate()));
    game.Step(window.frameSeconds());
    networkSettings.AfterFrame(world);
    window.Render(world);
    if (++frames >= options.maxFrames) break;
  }
  if (options.debugUi) err << "gobble: " << frameTimes.Summary() << "\n";
  // The window told the world of a quit already; only the store is left to save.
  if (window.quitRequested())
    game.Save();
  else
    game.NotifyQuit();
  game.SetAudioOutput(nullptr);  // the device closes before the window
  window.Close();
  return 0;
}

namespace {

// Plays a copy of the run without drawing, to learn on which frame `options.moment` first
// happens; the copy works on a copy of the data folder, so the real run starts from the same
// stored progress. -1 when the moment does not come within the frame bound.
int64_t FindMomentFrame(const GameOptions& options, std::ostream& err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path scratch = fs::temp_directory_path(ec) / ("gobble-moment-" + std::to_string(::getpid()));
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  if (fs::exists(options.dataDir)) fs::copy(options.dataDir, scratch, fs::copy_options::recursive, ec);
  if (ec) {
    err << "gobble: cannot copy the data folder " << options.dataDir.string() << ": " << ec.message() << "\n";
    fs::remove_all(scratch, ec);
    return -1;
  }
  GameOptions copy = options;
  copy.dataDir = scratch;
  int64_t frame = -1;
  {
    Game game(copy);
    if (game.Boot(err)) {
      MomentWatcher watcher(game, options.moment);
      Autopilot autopilot;
      for (int64_t i = 1; i <= options.maxFrames; ++i) {
        autopilot.BeforeFrame(game.world());
        game.Step(1.0f / 60.0f);
        if (watcher.AfterFrame()) {
          frame = i;
          break;
        }
      }
      if (frame < 0) err << "gobble: moment \"" << options.moment << "\" did not come within " << options.maxFrames << " frames\n";
    }
  }
  fs::remove_all(scratch, ec);
  return frame;
}

}  // namespace

int RunScreenshot(const GameOptions& given, std::ostream& err) {
  GameOptions options = given;
  if (!options.moment.empty()) {
    int64_t at = FindMomentFrame(options, err);
    if (at < 0) return 1;
    options.screenshotFrames = static_cast<int>(std::max<int64_t>(1, at + given.screenshotFrames));
  }
  Game game(options);
  if (!game.Boot(err)) return 2;
  game.UseRecordingAudio("offscreen screenshot", LogLevel::Info);
  Autopilot autopilot(PersonaOf(options));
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
