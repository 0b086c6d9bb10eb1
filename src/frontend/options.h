#pragma once
// What the command line asks the program to do.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace gobble {

struct GameOptions {
  bool headless = false;
  std::optional<int> levels;  // level cycles to play before stopping
  int64_t maxFrames = 10'000'000;
  uint64_t seed = 1;
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  bool autopilot = false;
  float autopilotSkill = 1;           // 0..1
  std::string autopilotMood = "keen";  // keen, quitter, restarter, random
  std::filesystem::path recordFile;
  std::filesystem::path replayFile;
  bool checkContent = false;
  bool checkInvariants = false;  // headless: stop with status 1 at the first broken rule
  std::filesystem::path screenshotFile;
  int screenshotFrames = 0;
  // With a moment (see frontend/moment.h) the screenshot is taken screenshotFrames after the
  // moment's first frame (negative: before it).
  std::string moment;
  int frameCap = 60;
  bool debugUi = false;
  std::filesystem::path audioLogFile;  // what the recording output heard, one line per event
  std::filesystem::path analyticsReport;  // --analytics-report DATA: print the table and exit
  std::string analytics;  // --analytics off|files|upload (empty: the services settings say; shipped: files)
  std::filesystem::path servicesFile;  // --services: else DATA/services.json, else the shipped one
  std::string remoteConfig;             // --remote-config FILE or http://HOST:PORT/PATH
  // The ads manager and its networks. The command line turns them on (--ads off: none); options
  // made in code run without, as the placements do when there is no manager.
  bool ads = false;
  std::string network;                  // --network online|offline at start (empty: the services settings say)
  bool deterministicServices = false;   // a windowed run that still waits for slow services (screenshots)
};

// Default data folder: $XDG_DATA_HOME/gobble, else ~/.local/share/gobble.
std::filesystem::path DefaultDataDir();
// The content shipped with the program: next to the executable, in the source tree it was
// built from, or installed under share/.
std::filesystem::path DefaultContentDir(const std::filesystem::path& executable);

// Fills `options` from the command line. Returns the exit status when the program should stop
// now: 0 after --help or --version, 2 for a bad argument (one readable line on `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, GameOptions& options, std::ostream& out,
                                    std::ostream& err, const std::string& version);

}  // namespace gobble
