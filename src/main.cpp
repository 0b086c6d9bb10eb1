// gobble: runs the game in a window, or headless for tests and CI.
//
// Built twice. `gobble-desktop` has the desktop front end (SDL, OpenGL) and does everything.
// `gobble` has none of it, so a headless run loads no window, sound server or display
// libraries; asked for a window or a screenshot, it becomes `gobble-desktop` (same folder,
// same arguments, same process).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "frontend/analytics_report.h"
#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "checked_content.h"
#include "frontend/options.h"
#include "platform/log/log.h"
#include "scenes/content_files.h"

#ifdef GOBBLE_WITH_DESKTOP
#include "frontend/desktop/desktop_runner.h"
#else
#include <unistd.h>
#endif

#ifndef GOBBLE_VERSION
#define GOBBLE_VERSION "dev"
#endif

#ifndef GOBBLE_WITH_DESKTOP
namespace {

// Returns only when the desktop program could not be started.
int ExecDesktop(char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv[0];
  const std::filesystem::path desktop = self.parent_path() / "gobble-desktop";
  std::cout.flush();
  std::cerr.flush();
  ::execv(desktop.c_str(), argv);
  std::cerr << "gobble: cannot start the desktop front end " << desktop.string() << ": " << std::strerror(errno)
            << " (--headless runs without it)\n";
  return 1;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  using namespace gobble;
  // The content this build checked is not checked again at every start (`--check-content`
  // still checks it all).
  SetCheckedContentFingerprint(kCheckedContentFingerprint);
  // Each line goes out when it is printed (a level's line when it ends), not at exit.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  GameOptions o;
  if (std::optional<int> code = ParseCommandLine(argc, argv, o, std::cout, std::cerr, std::string("gobble ") + GOBBLE_VERSION))
    return *code;

  if (!o.analyticsReport.empty()) return PrintAnalyticsReport(o.analyticsReport, std::cout, std::cerr);
  if (o.checkContent) {
    size_t n = CheckContent(o, std::cout);
    if (n == 0) std::cout << "content OK: " << o.contentDir.string() << "\n";
    return n == 0 ? 0 : 2;
  }
  Log::SetStderrMinLevel(LogLevel::Warning);
#ifndef GOBBLE_WITH_DESKTOP
  if (!o.screenshotFile.empty() || !o.headless) return ExecDesktop(argv);
#else
  if (!o.screenshotFile.empty()) {
    if (o.screenshotFrames <= 0 && o.moment.empty()) o.screenshotFrames = 1;
    o.deterministicServices = true;
    return RunScreenshot(o, std::cerr);
  }
  if (!o.headless && !DesktopDisplayAvailable()) {
    std::cerr << "gobble: no display found; running headless\n";
    o.headless = true;
  }
  if (!o.headless) return RunWindowed(o, std::cerr);
#endif
  return RunHeadless(o, std::cout, std::cerr);
}
