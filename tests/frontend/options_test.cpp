/*
 * Feeds argument lists to ParseCommandLine and checks the status it returns, the options it fills
 * in and the text it writes to the error stream. Parse gathers all three in one Parsed for the
 * tests. An empty status lets the game start, while a value ends the program with it: 2 for a bad
 * argument, 0 for --version.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "frontend/options.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct Parsed {
  std::optional<int> code;
  GameOptions options;
  std::string err;
};

Parsed Parse(std::vector<std::string> args) {
  // The program name goes in before the pointers are taken, because a later insert could move the
  // strings and leave argv dangling.
  args.insert(args.begin(), "gobble");
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.code = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, out, err, "gobble test");
  p.err = err.str();
  return p;
}

TEST(Options, BadArgumentsStopWithStatusTwoAndOneReadableLine) {
  const std::string huge(300, '9');
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--seed", ""},
      {"--seed", "12abc"},
      {"--max-frames", "9223372036854775808"},
      {"--max-frames", "0"},
      {"--data-dir", ""},
      {"--content", ""},
      {"--record", ""},
      {"--frames", "-3"},
      {"--levels", "abc"},
      {"--levels", huge},
      {"--levels", "0"},
      {"--fps", "5000"},
      {"--replay", "/nonexistent/run.rec"},
      {"--no-such-flag"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (auto& a : args) shown += "[" + a.substr(0, 30) + "] ";
    SCOPED_TRACE(shown);
    Parsed p = Parse(args);
    ASSERT_TRUE(p.code.has_value());
    EXPECT_EQ(*p.code, 2);
    ASSERT_FALSE(p.err.empty());
    // The first newline must also be the last character, so a second line fails and so does a
    // missing line end.
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
    // Echoing the 300 nines in full would break this limit.
    EXPECT_LT(p.err.size(), 160u) << p.err;
    EXPECT_EQ(p.err.rfind("gobble: ", 0), 0u) << p.err;
  }
}

TEST(Options, GoodArgumentsAreTakenAsWritten) {
  Parsed p = Parse({"--seed", "18446744073709551615", "--max-frames", "9223372036854775807", "--levels", "7",
                    "--data-dir", "/tmp/x", "--frames", "3"});
  ASSERT_FALSE(p.code.has_value()) << p.err;
  // This is 2^64 - 1, the largest value 64 bits hold; the bad cases use the number one above it,
  // and likewise 2^63 for --max-frames.
  EXPECT_EQ(p.options.seed, 18446744073709551615ull);
  EXPECT_EQ(p.options.maxFrames, 9223372036854775807ll);
  EXPECT_EQ(p.options.levels, 7);
  EXPECT_EQ(p.options.dataDir, std::filesystem::path("/tmp/x"));
  EXPECT_EQ(p.options.screenshotFrames, 3);
  Parsed defaults = Parse({});
  ASSERT_FALSE(defaults.code.has_value());
  EXPECT_EQ(defaults.options.seed, 1u);
  EXPECT_FALSE(defaults.options.levels.has_value());
  EXPECT_FALSE(defaults.options.dataDir.empty());
  EXPECT_EQ(Parse({"--version"}).code, 0);
}

}  // namespace
}  // namespace gobble
