// The ads' screens drawn offscreen: the test interstitial, the consent form and the no-internet
// panel, each reached the way a player meets it. Set GOBBLE_SHOT_DIR to keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "ads/ads_manager.h"
#include "ads/test_ad_screens.h"
#include "core/signals.h"
#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/offscreen_game.h"
#include "frontend/game.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "scenes/ads_part.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// Boots the shipped game against an offscreen window, plays it until an ad screen is up, then
// checks the pixels of a captured frame along with the world's objects and time scale. Open has to
// succeed first: it starts the window, writes the services file and boots the game from it, and a
// test skips itself when the window can't start. Play then steps the game, Shot captures what it
// shows at that moment, and Center and Corner pick pixels out of the capture. The colours are
// judged by loose thresholds, not exact values.
struct Px {
  int r, g, b;
};

class AdsScreenshotTest : public ::testing::Test {
 protected:
  bool Open(const std::string& services, const std::string& network = "") {
    // On failure `game` stays null, so a caller must not go on to Play or Shot.
    if (!testing::OpenOffscreen(window)) return false;
    options.dataDir = dir.path() / "data";
    options.contentDir = testing::ShippedContent();
    options.ads = true;
    options.network = network;
    options.servicesFile = dir.path() / "services.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // BootGame runs.
    std::ofstream(options.servicesFile) << services;
    game = testing::BootGame(options);
    return true;
  }
  World& world() { return game->world(); }
  void Play(const std::function<bool()>& until, int maxFrames, bool autopilotOn = true) {
    // The condition is tested before each step, and running out of frames is not reported, so the
    // callers check afterwards that what they waited for is there. A condition that is always
    // false runs exactly maxFrames: 60 of them are one second of game steps.
    for (int i = 0; i < maxFrames && !until(); ++i) {
      if (autopilotOn) autopilot.BeforeFrame(world());
      game->Step(1.0f / 60);
    }
  }
  CapturedFrame Shot(const std::string& name) {
    CapturedFrame f = window.Capture(world());
    if (const char* keep = std::getenv("GOBBLE_SHOT_DIR")) {
      std::string error;
      WritePng(std::filesystem::path(keep) / (name + ".png"), f, error);
    }
    return f;
  }
  // The colour at the centre of a shown interface object.
  Px Center(const CapturedFrame& f, const char* name, Vec2 offset = {0, 0}) {
    GameObject* go = world().Find(name);
    EXPECT_NE(go, nullptr) << name;
    // Black lets the test run on after the failure instead of following a null, and it fails the
    // colour checks made on the result.
    if (!go) return {0, 0, 0};
    Vec2 c = go->GetComponent<RectTransform>()->WorldRect().center() + offset;
    // The clamp keeps the read inside the picture even when the object's centre lies off the
    // screen.
    const uint8_t* p = f.At(std::clamp(static_cast<int>(c.x), 0, f.width - 1), std::clamp(static_cast<int>(c.y), 0, f.height - 1));
    return {p[0], p[1], p[2]};
  }
  Px Corner(const CapturedFrame& f) {
    // Five pixels in from the left edge at half height, a spot meant to show what lies beside a
    // card.
    const uint8_t* p = f.At(5, f.height / 2);
    return {p[0], p[1], p[2]};
  }

  // Declared before `game`, so it is destroyed after it and the game's data folder outlasts the
  // game.
  testing::TempDir dir{"ads-shot"};
  GameOptions options;
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  DesktopWindow window;
};

bool Dark(Px c) { return c.r < 70 && c.g < 70 && c.b < 80; }
bool White(Px c) { return c.r > 225 && c.g > 225 && c.b > 225; }
bool Yellow(Px c) { return c.r > 220 && c.g > 180 && c.b < 110; }

TEST_F(AdsScreenshotTest, TheTestInterstitialCoversTheGameAndSaysWhatItIs) {
  if (!Open("{}")) GTEST_SKIP() << "SDL's offscreen video driver could not start (" << window.error() << ")";
  // Into the game with the networks up, on a level that shows interstitials.
  Play([&] { return AdsManager::Instance && AdsManager::Instance->isInitialized && world().Find("Touch Field"); }, 60 * 30);
  Play([] { return false; }, 60);
  ASSERT_TRUE(AdsManager::Instance->HasInterstitial());
  game->setup().assets.levelNumber->SetValue(4);
  game->setup().assets.bus->Fire(InterstitialSignal("InGame_Restart", nullptr));
  auto* screens = dynamic_cast<TestAdScreens*>(SdkScreensInstance::Instance);
  // No frame is stepped between the signal and this check, so the ad has to open while the signal
  // is being fired.
  ASSERT_TRUE(screens && screens->AdShowing());
  // The autopilot stays out from here on, so that it can't act on the ad before the picture is
  // taken.
  Play([] { return false; }, 10, false);
  CapturedFrame f = Shot("test-interstitial");
  EXPECT_TRUE(Yellow(Center(f, "Test Ad Stripe"))) << "the card";
  EXPECT_TRUE(Dark(Corner(f))) << "the game is covered";
  EXPECT_EQ(world().Find(ads_names::kTestAdClose), nullptr) << "no close button before the countdown ends";
  // Four more seconds are 240 frames; with the 10 before, the countdown has to be over by frame
  // 250.
  Play([] { return false; }, 60 * 4, false);
  ASSERT_NE(world().Find(ads_names::kTestAdClose), nullptr);
  EXPECT_EQ(world().time().timeScale, 0.0f) << "the game waits under the ad";
}

TEST_F(AdsScreenshotTest, TheConsentFormAsksWithAcceptAndDecline) {
  if (!Open(R"({"consent": {"outcome": "obtained"}})")) GTEST_SKIP() << "no offscreen video driver (" << window.error() << ")";
  auto screens = [] { return dynamic_cast<TestAdScreens*>(SdkScreensInstance::Instance); };
  Play([&] { return screens() && screens()->ConsentShowing(); }, 60 * 30);
  ASSERT_TRUE(screens()->ConsentShowing());
  Play([] { return false; }, 5, false);
  CapturedFrame f = Shot("consent-form");
  EXPECT_TRUE(White(Center(f, "Consent Card", {0, 150}))) << "the card";
  Px accept = Center(f, ads_names::kConsentAccept, {-120, 0});
  // In white or grey the channels are about equal, so a lead of more than 60 over red needs a
  // really blue pixel.
  EXPECT_GT(accept.b, accept.r + 60) << "the accept button";
  EXPECT_NE(world().Find(ads_names::kConsentDecline), nullptr);
  EXPECT_EQ(world().time().timeScale, 0.0f) << "the game waits while the form is up";
}

TEST_F(AdsScreenshotTest, OfflineTheNoInternetPanelBlocksTheGame) {
  if (!Open("{}", "offline")) GTEST_SKIP() << "no offscreen video driver (" << window.error() << ")";
  Play([&] { return world().Find(ads_names::kNoInternetPanel) != nullptr; }, 60 * 5);
  Play([] { return false; }, 30, false);
  CapturedFrame f = Shot("no-internet");
  EXPECT_TRUE(White(Center(f, "No Internet Card", {0, 150}))) << "the card";
  Px retry = Center(f, ads_names::kInternetRetry, {-120, 0});
  EXPECT_GT(retry.g, retry.r + 60) << "the retry button";
  EXPECT_TRUE(Dark(Corner(f))) << "the game behind is dimmed";
  EXPECT_NE(world().Find(ads_names::kOpenWifi), nullptr);
}

}  // namespace
}  // namespace gobble
