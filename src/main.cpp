// gobble: runs the game in a window, or headless for tests and CI.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "frontend/desktop/desktop_runner.h"
#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "frontend/options.h"
#include "platform/log/log.h"

#ifndef GOBBLE_VERSION
#define GOBBLE_VERSION "dev"
#endif

int main(int argc, char** argv) {
  using namespace gobble;
  GameOptions o;
  CLI::App app{"Gobble Run: steer a burger runner, feed the giant head."};
  app.set_version_flag("--version", std::string("gobble ") + GOBBLE_VERSION);
  int levels = -1;
  std::string dataDir, contentDir;
  app.add_flag("--headless", o.headless, "Run without a window (fixed 1/60 s steps, autopilot)");
  app.add_option("--levels", levels, "Stop after N level cycles (headless default 3)")->check(CLI::PositiveNumber);
  app.add_option("--max-frames", o.maxFrames, "Hard bound on frames")->check(CLI::PositiveNumber);
  app.add_option("--seed", o.seed, "Seed of the world's random source");
  app.add_option("--data-dir", dataDir, "Folder of the preferences and logs");
  app.add_option("--content", contentDir, "Content folder");
  app.add_flag("--autopilot", o.autopilot, "Let the autopilot play");
  app.add_option("--record", o.recordFile, "Record every frame's input events to FILE");
  app.add_option("--replay", o.replayFile, "Replay the input events recorded in FILE")->check(CLI::ExistingFile);
  app.add_flag("--check-content", o.checkContent, "Validate every content file and exit (2 on problems)");
  app.add_option("--screenshot", o.screenshotFile, "Render offscreen and write a PNG");
  app.add_option("--frames", o.screenshotFrames, "Frames to run before the screenshot");
  app.add_option("--fps", o.frameCap, "Frame cap of the window")->check(CLI::Range(1, 1000));
  app.add_flag("--debug-ui", o.debugUi, "Show the debug overlay");
  app.add_option("--audio-log", o.audioLogFile, "Write what played (when no audio device is used) to FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (levels > 0) o.levels = levels;
  o.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
  o.contentDir = contentDir.empty() ? DefaultContentDir(argv[0]) : std::filesystem::path(contentDir);

  if (o.checkContent) {
    size_t n = CheckContent(o, std::cout);
    if (n == 0) std::cout << "content OK: " << o.contentDir.string() << "\n";
    return n == 0 ? 0 : 2;
  }
  Log::SetStderrMinLevel(LogLevel::Warning);
  if (!o.screenshotFile.empty()) {
    if (o.screenshotFrames <= 0) o.screenshotFrames = 1;
    return RunScreenshot(o, std::cerr);
  }
  if (!o.headless && !DesktopDisplayAvailable()) {
    std::cerr << "gobble: no display found; running headless\n";
    o.headless = true;
  }
  if (!o.headless) return RunWindowed(o, std::cerr);
  return RunHeadless(o, std::cout, std::cerr);
}
