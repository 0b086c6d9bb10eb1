/*
 * Checks how a level number picks a theme and how that theme reaches the materials, the camera's
 * sky, the props flag and the background object. The rig registers one background template per
 * theme and wires a Theme to shared assets; tests then change the level number, fire a refresh and
 * look at those assets. Changing the number alone does not redress the level, the refresh does.
 * Props read the flag on their first frame, so the theme must have set it by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/props.h"
#include "camera/sky_tint.h"
#include "camera/theme.h"
#include "core/global_values.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Three themes, each with its own sky background; the second shows no props.
struct ThemeRig {
  // The assets below are created from world in their initialisers, so world must remain the first
  // member.
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalBool* props = world.CreateAsset<GlobalBool>("props");
  GlobalObservable<int>* level = world.CreateAsset<GlobalObservable<int>>("level");
  Material* ramp = world.CreateAsset<Material>("Ramp");
  Material* rampTransp = world.CreateAsset<Material>("Ramp Transparent");
  Material* side = world.CreateAsset<Material>("Side");
  Material* sideTransp = world.CreateAsset<Material>("Side Transparent");
  Material* finish = world.CreateAsset<Material>("Finish");
  Camera* cam = nullptr;
  Theme* theme = nullptr;
  std::vector<Color> skies{{0.5f, 0.8f, 1}, {1, 0.8f, 0.9f}, {0.1f, 0.1f, 0.3f}};

  explicit ThemeRig(int startLevel, int changeAfter = 5) {
    // The level is set before the Theme exists, so the first dressing already uses it.
    level->SetValue(startLevel);
    // An alpha other than 1 lets a test see whether recolouring the side overwrites the
    // transparency.
    sideTransp->SetColor({1, 1, 1, 0.4f});
    for (size_t i = 0; i < skies.size(); ++i) {
      Color sky = skies[i];
      // The colour and index are captured by value because the template runs long after this loop
      // has ended.
      world.templates().Register("Themes/" + std::to_string(i), [sky, i](World& w) {
        GameObject* bg = w.CreateGameObject("Background " + std::to_string(i));
        bg->AddComponent<SkyTint>()->_sky = sky;
        return bg;
      });
    }
    world.BeginBatch();
    GameObject* camObj = world.CreateGameObject("Main Camera");
    // SkyTint is given no camera here, only a colour, so the camera carries the main camera tag.
    camObj->tag = Camera::kMainCameraTag;
    cam = camObj->AddComponent<Camera>();
    theme = world.CreateGameObject("Theme")->AddComponent<Theme>();
    theme->_signalBus = bus;
    theme->_levelProps = props;
    theme->_levelNumber = level;
    theme->_rampMat = ramp;
    theme->_rampMatTransp = rampTransp;
    theme->_sideMat = side;
    theme->_sideMatTransp = sideTransp;
    theme->_finishMat = finish;
    theme->_changeAfterLevels = changeAfter;
    for (size_t i = 0; i < skies.size(); ++i) {
      Theme::Data d;
      d.RampTexture = world.CreateAsset<Texture>("ramp " + std::to_string(i));
      d.FinishTexture = world.CreateAsset<Texture>("finish " + std::to_string(i));
      d.SideColor = {0.1f * static_cast<float>(i), 0.5f, 0.9f};
      d.Background = "Themes/" + std::to_string(i);
      // Themes 0 and 2 show props and theme 1 does not, so moving from one theme to the next flips
      // the flag.
      d.Props = i != 1;
      theme->_data.push_back(d);
    }
    world.EndBatch();
    world.Step(kDt);
  }
  int Backgrounds() {
    int n = 0;
    // Counts root objects whose name starts with "Background". An old one already marked for
    // destruction is left out, so the result does not depend on when it is really removed.
    for (GameObject* root : world.Roots())
      if (root->name.rfind("Background", 0) == 0 && !root->destroyRequested()) ++n;
    return n;
  }
};

// The index is the level divided by the levels per theme, rounded down and wrapped at the number
// of themes: 14 / 5 = 2 stays at 2, while 15 / 5 = 3 wraps to 0. The pairs sit on both sides of
// each change.
TEST(Theme, TheThemeChangesEveryFewLevelsRoundAndRound) {
  // Five levels per theme, three themes.
  const int expected[][2] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 0}, {19, 0}, {20, 1}};
  for (auto [level, index] : expected) EXPECT_EQ(Theme::IndexFor(level, 5, 3), index) << "level " << level;
  EXPECT_EQ(Theme::IndexFor(7, 1, 4), 3) << "a theme per level";
  // With the setting raised from 0 to 1, level 3 gives 3 / 1 = 3, which is below the four themes
  // and needs no wrap.
  EXPECT_EQ(Theme::IndexFor(3, 0, 4), 3) << "a setting below one counts as one";
  EXPECT_EQ(Theme::IndexFor(3, 5, 0), -1) << "no themes";
}

TEST(Theme, EachLevelIsDressedFromItsThemeAndARefreshRedressesIt) {
  ThemeRig r(0);
  EXPECT_EQ(r.theme->CurrentIndex(), 0);
  EXPECT_EQ(r.ramp->mainTexture(), r.theme->_data[0].RampTexture);
  EXPECT_EQ(r.rampTransp->mainTexture(), r.theme->_data[0].RampTexture);
  EXPECT_EQ(r.finish->mainTexture(), r.theme->_data[0].FinishTexture);
  EXPECT_EQ(r.side->color(), r.theme->_data[0].SideColor);
  EXPECT_EQ(r.cam->backgroundColor, r.skies[0]) << "the background brings its sky";
  EXPECT_EQ(r.Backgrounds(), 1);
  EXPECT_TRUE(r.props->Value());

  // 5 / 5 = 1, the first level of the second theme.
  r.level->SetValue(5);
  r.bus->Fire(LevelRefreshSignal());
  r.world.Step(kDt);
  EXPECT_EQ(r.theme->CurrentIndex(), 1);
  EXPECT_EQ(r.ramp->mainTexture(), r.theme->_data[1].RampTexture);
  EXPECT_EQ(r.finish->mainTexture(), r.theme->_data[1].FinishTexture);
  EXPECT_EQ(r.side->color(), r.theme->_data[1].SideColor);
  Color transp = r.sideTransp->color();
  EXPECT_FLOAT_EQ(transp.r, r.theme->_data[1].SideColor.r);
  EXPECT_FLOAT_EQ(transp.b, r.theme->_data[1].SideColor.b);
  EXPECT_FLOAT_EQ(transp.a, 0.4f) << "the transparent side keeps its own alpha";
  EXPECT_FALSE(r.props->Value());
  EXPECT_EQ(r.cam->backgroundColor, r.skies[1]);
  EXPECT_EQ(r.Backgrounds(), 1) << "the old background is gone";
  ASSERT_NE(r.theme->background(), nullptr);
  EXPECT_EQ(r.theme->background()->name, "Background 1");

  // The count must stay at one here too: the refresh replaces the background even when the theme
  // is unchanged, so the previous one has to go.
  r.bus->Fire(LevelRefreshSignal());  // same level again: same theme, a fresh background
  r.world.Step(kDt);
  EXPECT_EQ(r.Backgrounds(), 1);
}

TEST(Theme, PropsFollowTheLevelsThemeOnTheirFirstFrame) {
  ThemeRig r(5);  // theme 1 shows no props
  EXPECT_FALSE(r.props->Value());
  r.world.BeginBatch();
  GameObject* tree = r.world.CreateGameObject("Tree");
  tree->AddComponent<Props>()->_levelProps = r.props;
  r.world.EndBatch();
  EXPECT_TRUE(tree->activeSelf()) << "until its first frame";
  r.world.Step(kDt);
  EXPECT_FALSE(tree->activeSelf()) << "hidden";

  // 10 / 5 = 2 selects the third theme, whose props are on. The bush is created after the refresh,
  // so it finds the new flag value on its first frame.
  r.level->SetValue(10);
  r.bus->Fire(LevelRefreshSignal());
  r.world.BeginBatch();
  GameObject* bush = r.world.CreateGameObject("Bush");
  bush->AddComponent<Props>()->_levelProps = r.props;
  r.world.EndBatch();
  r.world.Step(kDt);
  EXPECT_TRUE(bush->activeSelf()) << "shown in a theme with props";
}

// After a win the new level's background is built ahead once the number has stood a while, and
// the refresh puts that one up instead of building it; a refresh the stock missed builds.
TEST(Theme, TheNextBackgroundIsBuiltAheadAfterAWinAndTheRefreshTakesIt) {
  ThemeRig rig(4);
  std::vector<std::string> built;
  // Each template is wrapped so that it records its path and then builds as before. The recorded
  // list tells a background that was built from one that was taken from stock.
  for (int i = 0; i < 3; ++i) {
    const std::string path = "Themes/" + std::to_string(i);
    auto plain = rig.world.templates().Get(path);
    rig.world.templates().Register(path, [&built, plain, path](World& w) {
      built.push_back(path);
      return plain(w);
    });
  }
  // Level 4 is still in theme 0, so there is nothing to prepare, although this wait is longer than
  // the one that triggers a build below.
  rig.world.Step(kDt, Theme::kStockDelay + 5);
  EXPECT_TRUE(built.empty()) << "nothing while the number stands on the theme shown";
  // Level 5 belongs to theme 1, while theme 0 stays on show until a refresh.
  rig.level->SetValue(5);
  rig.world.Step(kDt, Theme::kStockDelay + 1);
  EXPECT_TRUE(built.empty()) << "not on the win's own frames";
  // Building falls within these three frames, between kStockDelay + 1 and kStockDelay + 4 steps
  // after the change.
  rig.world.Step(kDt, 3);
  EXPECT_EQ(built, std::vector<std::string>{"Themes/1"}) << "once";
  EXPECT_EQ(rig.Backgrounds(), 1) << "built out of the scene";
  rig.bus->Fire(LevelRefreshSignal());
  rig.world.Step(kDt);
  EXPECT_EQ(built, std::vector<std::string>{"Themes/1"}) << "taken, not built";
  ASSERT_NE(rig.theme->background(), nullptr);
  EXPECT_EQ(rig.theme->background()->name, "Background 1");
  EXPECT_EQ(rig.Backgrounds(), 1);
  // The refresh follows the new number with no step between, so no stock for theme 2 can exist.
  // The list is checked before the next step too, which means the background is built during Fire
  // itself.
  rig.level->SetValue(10);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(built, (std::vector<std::string>{"Themes/1", "Themes/2"}));
  EXPECT_EQ(rig.theme->background()->name, "Background 2");
}

}  // namespace
}  // namespace gobble
