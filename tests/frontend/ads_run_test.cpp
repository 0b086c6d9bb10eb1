/*
 * Plays whole sessions of the game with ads switched on and judges them by what they leave behind.
 * Headless() runs one session in a given directory and returns its exit code and text, in which
 * the tests count per-level result lines. The offline test also reads the analytics journal to
 * compare the frames at which events happened. The banner test drives a Game by hand, because it
 * has to look at the world after each frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <regex>
#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/headless/headless_runner.h"
#include "frontend/level_cycle_tracker.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "scenes/ads_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::TempDir;

// The code starts at -1, so a result that was not filled in does not pass for success.
struct RunResult {
  int code = -1;
  std::string out, err;
};

// services is JSON text, not a path. If it is empty, no file is written and the option stays
// unset.
RunResult Headless(const TempDir& dir, const std::string& services, int levels, const std::string& network = "") {
  GameOptions o;
  o.headless = true;
  o.ads = true;
  o.levels = levels;
  o.seed = 1;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path() / "data";
  o.network = network;
  if (!services.empty()) {
    o.servicesFile = dir.path() / "services.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // RunHeadless starts.
    std::ofstream(o.servicesFile) << services;
  }
  std::ostringstream out, err;
  RunResult r;
  r.code = RunHeadless(o, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Counts matches that do not overlap. The iterator points at re without copying it, so the
// expression has to live until the count is done.
int Count(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(AdsRun, WithAdsFailingHalfTheTimeTwentyLevelsStillPlayToTheEnd) {
  TempDir dir;
  // The same odds serve both ad formats in both the mediation and the secondNetwork sections.
  const std::string half = R"({"fill": 0.5, "displayFailure": 0.2, "watched": 0.7})";
  const std::string formats = R"({"formats": {"interstitial": )" + half + R"(, "rewarded": )" + half + "}}";
  RunResult r = Headless(dir, R"({"mediation": )" + formats + R"(, "secondNetwork": )" + formats + "}", 20);
  ASSERT_EQ(r.code, 0) << r.err;
  // Twenty level cycles, each won or lost and retried, none stuck waiting for an ad.
  EXPECT_EQ(Count(r.out, std::regex(R"(^level=\d+ .* result=(won|lost) .* ads=\d+/\d+$)", std::regex::multiline)), 20) << r.out;
  // At most two of the twenty cycles may end without a win.
  EXPECT_GE(Count(r.out, std::regex(R"(result=won)")), 18) << r.out;
  EXPECT_EQ(r.out.find("result=stuck"), std::string::npos) << r.out;
  // Some ads still got through.
  EXPECT_GT(Count(r.out, std::regex(R"(ads=[1-9])")), 0) << r.out;
}

TEST(AdsRun, InterstitialsFromTheThirdLevelAndRewardedAdsWhereTheAutopilotClaims) {
  TempDir dir;
  RunResult r = Headless(dir, "", 6);
  ASSERT_EQ(r.code, 0) << r.err;
  std::smatch m;
  // The space after the 1 keeps level 10 and above out, and the search stops at the first line
  // that fits.
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(level=1 .* ads=(\d+)/\d+)")));
  EXPECT_EQ(m[1], "0") << "no interstitial on the first levels";
  // The number before the slash is taken as interstitials and the one after it as rewarded ads.
  EXPECT_GT(Count(r.out, std::regex(R"(ads=[1-9]\d*/)")), 0) << r.out;
  EXPECT_GT(Count(r.out, std::regex(R"(ads=\d+/[1-9])")), 0) << r.out;
}

// A file that cannot be opened gives an empty string, for which FrameOf returns -1.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// what is a regular expression, not plain text. The part that excludes line breaks keeps the frame
// number and the event in the same journal entry. A match in an entry that begins with
// {"frame":1502, gives 1502, and no match gives -1.
int FrameOf(const std::string& journal, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(journal, m, std::regex("\\{\"frame\":(\\d+),[^\n]*" + what))) return -1;
  return std::stoi(m[1]);
}

TEST(AdsRun, OfflineAtStartBlocksBehindThePanelAndPlaysOnOnceBackOnline) {
  const std::string pattern = R"({"network": {"pattern": [{"frame": 1500, "online": true}]}})";
  TempDir dir;
  RunResult offline = Headless(dir, pattern, 2, "offline");
  ASSERT_EQ(offline.code, 0) << offline.err;
  EXPECT_EQ(Count(offline.out, std::regex(R"(result=won)")), 2) << offline.out;
  const std::string journal = Read(dir.path() / "data/analytics/second_analytics.jsonl");
  // The event is JSON stored as a string inside JSON, so its quotes carry a backslash in the file.
  // The doubled backslash in the pattern stands for that single one.
  const int shown = FrameOf(journal, R"(InternetPopup\\":\\"Show)");
  const int hidden = FrameOf(journal, R"(InternetPopup\\":\\"Hide)");
  const int started = FrameOf(journal, R"(LVL_1\\":\\"Start)");
  ASSERT_GE(shown, 0) << journal;
  EXPECT_LT(shown, 60);
  EXPECT_GE(hidden, 1500) << "the panel stays until the connection is back";
  EXPECT_GT(started, hidden) << "nothing is played behind the panel";
  // A separate directory keeps the first session's journal out of this check.
  TempDir other;
  RunResult online = Headless(other, pattern, 1);
  ASSERT_EQ(online.code, 0) << online.err;
  EXPECT_EQ(FrameOf(Read(other.path() / "data/analytics/second_analytics.jsonl"), "InternetPopup"), -1);
}

// Starts at the object itself, so an object that bears the name counts as being under it.
bool Under(const GameObject& go, const char* rootName) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().name == rootName) return true;
  return false;
}

TEST(AdsRun, TheBannerNeverCoversAButtonOfTheGame) {
  TempDir dir;
  GameOptions o;
  o.headless = true;
  o.ads = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game game(o);
  std::ostringstream err, out;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  LevelCycleTracker tracker(game, out);
  Autopilot autopilot;
  World& world = game.world();
  int bannerFrames = 0;
  std::set<std::string> covered;
  // The frame limit is 21600, six minutes at this step length. A game that gets stuck leaves the
  // loop there and fails the cycle count below.
  while (tracker.EndedCycles() < 4 && world.time().frameCount < 60 * 60 * 6) {
    // The autopilot acts before the step and the tracker looks after it, so each frame's input is
    // played before its outcome is read.
    autopilot.BeforeFrame(world);
    game.Step(1.0f / 60.0f);
    tracker.AfterFrame();
    GameObject* banner = world.Find(ads_names::kTestBanner);
    if (!banner) continue;
    ++bannerFrames;
    // Heights grow upwards, so a button is covered when its lower edge lies below the banner's
    // upper edge by more than half a unit. With the top at 100, a button starting at 99.7 passes
    // and one at 99.4 is noted. Buttons of the ad screens and of the no-internet panel are left
    // out.
    const float top = banner->GetComponent<RectTransform>()->WorldRect().yMax();
    for (GameObject* root : world.Roots())
      for (Button* b : root->GetComponentsInChildren<Button>())
        if (b->IsInteractable() && !Under(b->gameObject(), ads_names::kSdkScreens) && !Under(b->gameObject(), ads_names::kNoInternetPanel))
          if (b->GetComponent<RectTransform>()->WorldRect().yMin() < top - 0.5f) covered.insert(b->gameObject().name);
  }
  EXPECT_EQ(tracker.EndedCycles(), 4) << out.str();
  // Makes sure that a banner was really there for long enough; without one the overlap check would
  // pass with nothing examined.
  EXPECT_GT(bannerFrames, 1000);
  // Names are gathered in a set, so a button covered for many frames is reported once.
  for (const std::string& name : covered) ADD_FAILURE() << "the banner covers " << name;
}

}  // namespace
}  // namespace gobble
