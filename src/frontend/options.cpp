/*
 * Turns the command line into a GameOptions, or into an exit status with one line on the error
 * stream. It works in two passes: CLI11 splits the arguments, putting flags straight into the
 * options and values into local strings, then each value that was given is checked and stored. A
 * bad value ends the second pass at once, so after a status of 2 the options may be half filled
 * and must not be used. The folder defaults are worked out only when their options are not given.
 */
#include "frontend/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/sdk/http_get.h"
#include "frontend/moment.h"

namespace gobble {

namespace {

// The value as the user typed it, cut short: a 300-digit number is not worth echoing.
std::string Shown(const std::string& value) {
  // A value of exactly 40 characters stays whole; from 41 on it is cut and gets the dots.
  std::string s = value.size() > 40 ? value.substr(0, 40) + "..." : value;
  return "'" + s + "'";
}

// Whole numbers in plain decimal only: no sign games ("-1" as 2^64-1), no blanks, no
// silent clamping of what doesn't fit.
bool ParseWhole(const std::string& text, uint64_t max, uint64_t* out) {
  // The largest uint64_t, 18446744073709551615, has 20 digits, so a longer text is refused before
  // any conversion. Leading zeros count towards the 20.
  if (text.empty() || text.size() > 20) return false;
  // Has to come before strtoull, which by itself skips leading blanks and takes a sign.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // strtoull does not reset errno on success, so an old ERANGE would look like a failure here. The
  // length test alone is not enough: 99999999999999999999 has 20 digits and still overflows.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || v > max) return false;
  *out = v;
  return true;
}

// Carries a message ready for the user. The second pass of ParseCommandLine catches this type
// alone, so a check that should end in status 2 must throw it.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Both limits are inclusive; max is tested inside ParseWhole, min here. Callers cast the result to
// narrower types, so the max they pass must fit the target, as 1'000'000 does for an int.
uint64_t Whole(const std::string& flag, const std::string& text, uint64_t min, uint64_t max) {
  uint64_t v = 0;
  if (!ParseWhole(text, max, &v) || v < min)
    throw ArgumentError(flag + ": expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                        ", got " + Shown(text));
  return v;
}

double Fraction(const std::string& flag, const std::string& text, double min, double max) {
  char* end = nullptr;
  errno = 0;
  double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  // An empty text never reaches strtod and leaves end null, so it is tested first. "0.5x" stops at
  // the x and fails on *end, "1e999" fails on errno, and "nan" parses but fails both comparisons.
  bool ok = !text.empty() && end && *end == '\0' && errno == 0 && v >= min && v <= max;
  if (!ok) {
    char range[64];
    // %g gives "0 to 1" where std::to_string would give "0.000000 to 1.000000".
    std::snprintf(range, sizeof range, "%g to %g", min, max);
    throw ArgumentError(flag + ": expected a number from " + range + ", got " + Shown(text));
  }
  return v;
}

// An empty path is also the default of the path options, so letting one through would look as if
// the option had not been given.
std::filesystem::path NonEmptyPath(const std::string& flag, const std::string& text) {
  if (text.empty()) throw ArgumentError(flag + ": expected a path, got an empty one");
  return std::filesystem::path(text);
}

}  // namespace

// A variable that is set but empty counts as unset. With neither variable the folder is relative
// to the working directory.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "gobble";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/gobble";
  return std::filesystem::path(".gobble");
}

// The first candidate that holds a game.json wins. For /src/build/release/gobble these are
// /src/build/release/content, /src/build/content, /src/content and
// /src/build/share/gobble/content; for /usr/bin/gobble the fourth is /usr/share/gobble/content.
std::filesystem::path DefaultContentDir(const std::filesystem::path& executable) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Follows symbolic links, so a link to the program finds the content beside the real file. With
  // the error_code a failure does not throw.
  fs::path exe = fs::weakly_canonical(executable, ec);
  fs::path dir = exe.parent_path();
  const fs::path candidates[] = {
      dir / "content",
      dir.parent_path() / "content",
      dir.parent_path().parent_path() / "content",  // build/<preset>/gobble -> source tree
      dir.parent_path() / "share/gobble/content",
#ifdef GOBBLE_SOURCE_CONTENT_DIR
      fs::path(GOBBLE_SOURCE_CONTENT_DIR),
#endif
  };
  for (const auto& c : candidates)
    if (fs::exists(c / "game.json", ec)) return c;
  // No candidate matched, so this path may not exist; the caller has to cope with that.
  return dir / "content";
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, GameOptions& o, std::ostream& out, std::ostream& err,
                                    const std::string& version) {
  CLI::App app{"Gobble Run: steer a burger runner, feed the giant head."};
  app.set_version_flag("--version", version);
  app.failure_message(CLI::FailureMessage::simple);
  // Values are taken as text so that the range checks and the wording of the errors stay in this
  // file's own helpers.
  std::string levels, maxFrames, seed, dataDir, contentDir, record, replay, screenshot, frames, fps, audioLog, services, remoteConfig, moment;
  app.add_flag("--headless", o.headless, "Run without a window (fixed 1/60 s steps, autopilot)");
  app.add_option("--levels", levels, "Stop after N level cycles (headless default 3)");
  app.add_option("--max-frames", maxFrames, "Hard bound on frames");
  app.add_option("--seed", seed, "Seed of the world's random source");
  app.add_option("--data-dir", dataDir, "Folder of the preferences and the log");
  app.add_option("--content", contentDir, "Content folder");
  app.add_flag("--autopilot", o.autopilot, "Let the autopilot play");
  std::string skill, mood;
  app.add_option("--autopilot-skill", skill, "0..1: how well the autopilot plays (default 1)");
  app.add_option("--autopilot-mood", mood, "keen, quitter, restarter or random: what it does when it could stop");
  app.add_option("--record", record, "Record every frame's input events to FILE");
  app.add_option("--replay", replay, "Replay the input events recorded in FILE");
  app.add_flag("--check-content", o.checkContent, "Validate every content file and exit (2 on problems)");
  app.add_flag("--check-invariants", o.checkInvariants, "Check the game's rules after every frame; stop at the first breach");
  app.add_option("--screenshot", screenshot, "Render offscreen and write a PNG");
  app.add_option("--frames", frames, "Frames to run before the screenshot (with --moment: after the moment, negative: before)");
  app.add_option("--moment", moment, "Take the screenshot at a moment of the run (start, gate-multiply, finish, theme, ...)");
  app.add_option("--fps", fps, "Frame cap of the window");
  app.add_flag("--debug-ui", o.debugUi, "Show the debug overlay");
  app.add_option("--audio-log", audioLog, "Write what played (when no audio device is used) to FILE");
  app.add_option("--services", services, "Services settings FILE (default DATA/services.json, else the shipped one)");
  app.add_option("--remote-config", remoteConfig, "Remote values: a JSON FILE or an http://HOST:PORT/PATH address");
  std::string analytics, analyticsReport, network, ads = "on";
  app.add_option("--ads", ads, "Ads: on (the local test networks, the default) or off (no ads manager)");
  app.add_option("--network", network, "The device's connection at start: online or offline (the services settings may script changes)");
  app.add_option("--analytics", analytics, "Analytics output: off, files (DATA/analytics/*.jsonl, the default) or upload");
  app.add_option("--analytics-report", analyticsReport, "Print a per-level table of the analytics files in DATA and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 throws for --help and --version too, with exit code 0; app.exit then prints their text
    // to out.
    if (e.get_exit_code() == 0) {
      app.exit(e, out, err);
      return 0;
    }
    err << "gobble: " << e.what() << " (see --help)\n";
    return 2;
  }
  try {
    // count tells an option given with an empty text, which the helpers refuse, from one not
    // given, which leaves the field at its default.
    if (app.count("--levels")) o.levels = static_cast<int>(Whole("--levels", levels, 1, 1'000'000));
    if (app.count("--max-frames"))
      o.maxFrames = static_cast<int64_t>(Whole("--max-frames", maxFrames, 1, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
    if (app.count("--seed")) o.seed = Whole("--seed", seed, 0, std::numeric_limits<uint64_t>::max());
    o.dataDir = app.count("--data-dir") ? NonEmptyPath("--data-dir", dataDir) : DefaultDataDir();
    o.contentDir = app.count("--content") ? NonEmptyPath("--content", contentDir) : DefaultContentDir(argv[0]);
    if (app.count("--record")) o.recordFile = NonEmptyPath("--record", record);
    if (app.count("--replay")) {
      o.replayFile = NonEmptyPath("--replay", replay);
      std::error_code ec;
      // The error_code overload makes a path that can't be examined count as missing instead of
      // throwing a type the handler below does not catch.
      if (!std::filesystem::is_regular_file(o.replayFile, ec)) throw ArgumentError("--replay: no such file: " + replay);
    }
    if (app.count("--screenshot")) o.screenshotFile = NonEmptyPath("--screenshot", screenshot);
    // Must be settled before --frames, whose sign and lower limit depend on o.moment. The order on
    // the command line does not matter, since all the texts are already collected.
    if (app.count("--moment")) {
      if (!MomentWatcher::IsKnown(moment)) {
        std::string known;
        for (const std::string& k : MomentWatcher::KnownMoments()) known += (known.empty() ? "" : ", ") + k;
        throw ArgumentError("--moment: unknown moment \"" + moment + "\"; known: " + known);
      }
      o.moment = moment;
    }
    if (app.count("--frames")) {
      // Relative to a moment the shot may come before it.
      bool before = !o.moment.empty() && !frames.empty() && frames[0] == '-';
      // Whole refuses signs, so a leading minus is cut off and put back below: with a moment "-30"
      // is read as 30 and stored as -30, and 0 means the moment's own frame. Without a moment the
      // minus stays in the text and is refused, and the least value is 1. The upper limit fits an
      // int with either sign.
      int n = static_cast<int>(Whole("--frames", before ? frames.substr(1) : frames, o.moment.empty() ? 1 : 0, 10'000'000));
      o.screenshotFrames = before ? -n : n;
    }
    if (app.count("--audio-log")) o.audioLogFile = NonEmptyPath("--audio-log", audioLog);
    if (app.count("--services")) o.servicesFile = NonEmptyPath("--services", services);
    if (app.count("--remote-config")) {
      if (remoteConfig.empty()) throw ArgumentError("--remote-config: expected a file or an http:// address, got an empty one");
      std::string why;
      HttpAddress address;
      std::error_code ec;
      // The address is parsed only to find mistakes early; what gets stored is the text as typed.
      // Anything that is not an http address has to be an existing file.
      if (IsHttpAddress(remoteConfig) && !ParseHttpAddress(remoteConfig, address, why))
        throw ArgumentError("--remote-config: " + why + ": " + Shown(remoteConfig));
      if (!IsHttpAddress(remoteConfig) && !std::filesystem::is_regular_file(remoteConfig, ec))
        throw ArgumentError("--remote-config: no such file: " + remoteConfig);
      o.remoteConfig = remoteConfig;
    }
    if (app.count("--autopilot-skill")) o.autopilotSkill = static_cast<float>(Fraction("--autopilot-skill", skill, 0, 1));
    if (app.count("--autopilot-mood")) {
      if (mood != "keen" && mood != "quitter" && mood != "restarter" && mood != "random")
        throw ArgumentError("--autopilot-mood: expected keen, quitter, restarter or random, got " + Shown(mood));
      o.autopilotMood = mood;
    }
    if (app.count("--fps")) o.frameCap = static_cast<int>(Whole("--fps", fps, 1, 1000));
    if (app.count("--analytics")) {
      if (analytics != "off" && analytics != "files" && analytics != "upload")
        throw ArgumentError("--analytics: expected off, files or upload, got " + Shown(analytics));
      o.analytics = analytics;
    }
    // Needs no count test because the string starts as "on". The result replaces the struct's
    // default of false, so a plain command line runs with ads.
    if (ads != "on" && ads != "off") throw ArgumentError("--ads: expected on or off, got " + Shown(ads));
    o.ads = ads == "on";
    if (app.count("--network")) {
      if (network != "online" && network != "offline") throw ArgumentError("--network: expected online or offline, got " + Shown(network));
      o.network = network;
    }
    if (app.count("--analytics-report")) o.analyticsReport = NonEmptyPath("--analytics-report", analyticsReport);
  } catch (const ArgumentError& e) {
    err << "gobble: " << e.what() << "\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace gobble
