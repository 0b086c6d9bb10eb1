// gobble: runs the game in a window, or headless for tests and CI.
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
  if (std::optional<int> code = ParseCommandLine(argc, argv, o, std::cout, std::cerr, std::string("gobble ") + GOBBLE_VERSION))
    return *code;

  if (o.checkContent) {
    size_t n = CheckContent(o, std::cout);
    if (n == 0) std::cout << "content OK: " << o.contentDir.string() << "\n";
    return n == 0 ? 0 : 2;
  }
  Log::SetStderrMinLevel(LogLevel::Warning);
  if (!o.screenshotFile.empty()) {
    if (o.screenshotFrames <= 0 && o.moment.empty()) o.screenshotFrames = 1;
    return RunScreenshot(o, std::cerr);
  }
  if (!o.headless && !DesktopDisplayAvailable()) {
    std::cerr << "gobble: no display found; running headless\n";
    o.headless = true;
  }
  if (!o.headless) return RunWindowed(o, std::cerr);
  return RunHeadless(o, std::cout, std::cerr);
}
