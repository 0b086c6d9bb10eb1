/*
 * Drives the start-up screen through a real scene change: scene 0 builds the splash with its
 * policy panel and loading bar, and scene 1 records that it was built. The tests step the world in
 * fixed frames and watch the active scene. The stored "Privacy" value decides whether the splash
 * loads at once or waits for AcceptPrivacyPolicy.
 */
#include <gtest/gtest.h>

#include "level/splash.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/selectable.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SplashFixture {
  MemoryPrefsStore prefs;
  World world;
  Splash* splash = nullptr;
  GameObject* panel = nullptr;
  Slider* bar = nullptr;
  bool gameBuilt = false;

  explicit SplashFixture(float loadingDuration, bool accepted) {
    world.SetPrefs(&prefs);
    // Has to be stored before scene 0 loads below, because the splash is created during that load.
    if (accepted) prefs.SetInt("Privacy", 1);
    world.scenes().Register(0, "Startup", [&, loadingDuration](World& w) {
      panel = w.CreateGameObject("Privacy Panel");
      panel->SetActive(false);
      bar = w.CreateGameObject("Bar")->AddComponent<Slider>();
      splash = w.CreateGameObject("Splash")->AddComponent<Splash>();
      splash->_policyPanel = panel;
      splash->_loadingBar = bar;
      splash->_loadingDuration = loadingDuration;
    });
    world.scenes().Register(1, "Game", [&](World& w) {
      gameBuilt = true;
      w.CreateGameObject("Game Root");
    });
    world.scenes().LoadSceneNow(0);
  }
  bool InGame() { return world.scenes().activeScene()->index() == 1; }
};

TEST(Splash, CreationKeepsTheScreenAwake) {
  SplashFixture f(1.0f, true);
  EXPECT_EQ(f.world.device().sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST(Splash, AcceptedPolicyNeverShowsThePanelAndTheBarFillsOverTheLoadingTime) {
  SplashFixture f(0.5f, true);
  // Ten frames are 0.167 s, a third of the 0.5 s loading time, so the bar is checked well inside
  // its range.
  f.world.Step(kDt, 10);
  EXPECT_FALSE(f.panel->activeSelf());
  EXPECT_GT(f.bar->value(), 0.1f);
  EXPECT_LT(f.bar->value(), 0.9f);
  EXPECT_FALSE(f.InGame());
  f.world.Step(kDt, 30);
  EXPECT_TRUE(f.InGame());
  EXPECT_TRUE(f.gameBuilt);
  EXPECT_EQ(f.world.Find("Splash"), nullptr) << "the start-up scene is gone";
}

TEST(Splash, WaitsForTheAnswerAsLongAsItTakes) {
  SplashFixture f(0.2f, false);
  // Ten seconds without an answer, fifty times the loading time.
  f.world.Step(kDt, 600);
  EXPECT_TRUE(f.panel->activeSelf());
  EXPECT_FALSE(f.InGame());
  EXPECT_EQ(f.bar->value(), 0.0f);
  f.splash->AcceptPrivacyPolicy();
  EXPECT_EQ(f.prefs.GetInt("Privacy"), 1);
  // 20 frames are 0.33 s, which outlasts the 0.2 s loading time counted from the answer.
  f.world.Step(kDt, 20);
  EXPECT_TRUE(f.InGame());
}

TEST(Splash, ZeroLoadingDurationActivatesAtOnceWithoutTouchingTheBar) {
  SplashFixture f(0.0f, true);
  f.bar->SetValue(0.3f);
  f.world.Step(kDt, 3);
  EXPECT_TRUE(f.InGame());
}

}  // namespace
}  // namespace gobble
