/*
 * Checks where the gameplay screens sit, using world rectangles in pixels with y growing upwards.
 * Small helpers turn objects into rectangles and compare them; the parameterised test uses them
 * for relations that must hold on each listed screen size, and a plain test pins exact centres on
 * one size. The last test boots the whole game instead of the fixture and checks the order of the
 * canvas children, which decides what is drawn on top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/game.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "scenes/game_setup.h"
#include "screens/level_progress_ui_handler.h"
#include "screens/meters_ui_handler.h"
#include "screens_fixture.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

using testing::ScreensFixture;

// The object must have a RectTransform, as the result is used without a null check.
// ExpectSubtreeOnScreen looks the component up itself because it also meets objects that may lack
// one.
Rect RectOf(const GameObject* go) { return go->GetComponent<RectTransform>()->WorldRect(); }
Rect RectOf(const Component* c) { return RectOf(&c->gameObject()); }

// By default inner may stick out by half a pixel per side, so rounding in a scaled layout does not
// fail a test. Calling this both ways round on two rectangles tests that they are equal within the
// slack.
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
  return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack && inner.xMax() <= outer.xMax() + slack &&
         inner.yMax() <= outer.yMax() + slack;
}
// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..10 and
// 10..20 fail at 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
std::string Show(const Rect& r) {
  std::ostringstream os;
  os << "[" << r.xMin() << ".." << r.xMax() << " x " << r.yMin() << ".." << r.yMax() << "]";
  return os.str();
}

void ExpectApart(const std::vector<std::pair<const char*, Rect>>& items) {
  // Starting j at i + 1 compares each pair once; the five bar items make ten checks.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      EXPECT_FALSE(Overlap(items[i].second, items[j].second))
          << items[i].first << " " << Show(items[i].second) << " overlaps " << items[j].first << " " << Show(items[j].second);
}

// Walks the tree with an explicit stack. Active state is not looked at, so hidden panels are
// measured too, and an object without a RectTransform is passed over while its children are still
// visited.
void ExpectSubtreeOnScreen(const GameObject* root, const Rect& screen) {
  std::vector<const GameObject*> todo{root};
  while (!todo.empty()) {
    const GameObject* go = todo.back();
    todo.pop_back();
    if (auto* rt = go->GetComponent<RectTransform>()) {
      EXPECT_TRUE(Inside(rt->WorldRect(), screen)) << go->name << " " << Show(rt->WorldRect()) << " leaves the screen " << Show(screen);
    }
    for (Transform* c : go->transform().children()) todo.push_back(&c->gameObject());
  }
}

struct ScreenSize {
  int width, height;
};

class ScreensLayout : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(ScreensLayout, EveryElementIsOnScreenAndThePressableOnesAreApart) {
  ScreensFixture f;
  f.world.input().SetScreenSize(GetParam().width, GetParam().height);
  // The fixture was built and stepped before the size changed, so another frame runs before the
  // rectangles are read.
  f.Steps(1);
  const Screens& s = f.screens;
  const Rect screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  const float scale = f.canvas->GetComponent<Canvas>()->scaleFactor();

  for (const GameObject* root : {s.bar, f.meterView, s.hurtFlash, s.losePanel, s.settingsPanel}) ExpectSubtreeOnScreen(root, screen);

  // The bar: one row at the top and the progress bar under it, nothing on top of anything.
  ExpectApart({{"restart", RectOf(s.restartButton)},
               {"settings", RectOf(s.settingsButton)},
               {"home", RectOf(s.homeButton)},
               {"level text", RectOf(s.levelText)},
               {"progress", RectOf(s.progressBar)}});
  // The top row is a band 100 canvas units high, turned into pixels by the scale factor; each
  // item's lower edge must lie above the bottom of that band.
  for (const Component* c : {static_cast<const Component*>(s.restartButton), static_cast<const Component*>(s.settingsButton),
                             static_cast<const Component*>(s.levelText)})
    EXPECT_GT(RectOf(c).yMin(), screen.yMax() - 100 * scale) << c->gameObject().name << " is not in the top row";
  EXPECT_LT(RectOf(s.restartButton).center().x, screen.center().x) << "restart sits left";
  EXPECT_GT(RectOf(s.settingsButton).center().x, screen.center().x) << "settings sits right";
  EXPECT_NEAR(RectOf(s.levelText).center().x, screen.center().x, 1) << "the level text is centred";
  EXPECT_LT(RectOf(s.progressBar).yMax(), RectOf(s.levelText).yMin()) << "the progress bar is under the level text";

  // Progress: this level's number left of the slider, the next one right of it.
  Rect left = RectOf(s.leftLevelText), right = RectOf(s.rightLevelText), slider = RectOf(s.progressSlider);
  ExpectApart({{"left label", left}, {"slider", slider}, {"right label", right}});
  // ExpectApart only rules out overlap; these two checks fix which side of the slider each label
  // is on.
  EXPECT_LT(left.xMax(), slider.xMin() + 0.5f);
  EXPECT_GT(right.xMin(), slider.xMax() - 0.5f);

  // Lose card: title, hint and the two buttons inside it, revive above give up.
  Rect card = RectOf(s.loseCard);
  ExpectApart({{"revive", RectOf(s.reviveButton)}, {"give up", RectOf(s.giveUpButton)},
               {"title", RectOf(s.loseCard->transform().Find("Lose Title")->gameObject().GetComponent<Text>())},
               {"hint", RectOf(s.loseCard->transform().Find("Lose Hint")->gameObject().GetComponent<Text>())}});
  EXPECT_TRUE(Inside(RectOf(s.reviveButton), card));
  EXPECT_TRUE(Inside(RectOf(s.giveUpButton), card));
  EXPECT_GT(RectOf(s.reviveButton).yMin(), RectOf(s.giveUpButton).yMax());
  EXPECT_GT(RectOf(s.reviveButton).width, RectOf(s.giveUpButton).width) << "revive is the big choice";
  EXPECT_TRUE(Inside(RectOf(s.losePanel), screen) && Inside(screen, RectOf(s.losePanel))) << "the lose backdrop covers the screen";

  // Meter: caption above the bar, all inside the view; the unlock text takes the bar's place.
  Rect meter = RectOf(f.meterView);
  IMeterTransformProvider* provider = f.meters;
  Rect caption = f.meterView->transform().Find("Hunger Label")->gameObject().GetComponent<RectTransform>()->WorldRect();
  EXPECT_TRUE(Inside(provider->Meter()->WorldRect(), meter));
  EXPECT_TRUE(Inside(provider->Text()->WorldRect(), meter));
  EXPECT_TRUE(Inside(caption, meter));
  EXPECT_GT(caption.yMin(), provider->Meter()->WorldRect().yMax());

  EXPECT_TRUE(Inside(RectOf(s.settingsCloseButton), RectOf(s.settingsCard)));
}

// The second size doubles the first at the same shape, which exercises the scaling; the third
// keeps the width but is taller, which exercises the vertical placement. The generator names each
// case by its size, such as 1080x1920.
INSTANTIATE_TEST_SUITE_P(Portrait, ScreensLayout, ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}, ScreenSize{540, 1170}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// No size is set, so this relies on the default screen, 540 by 960 going by the centres: 270 and
// 480 are its middle. Restart and settings mirror each other, 55 from the left and 540 - 485 = 55
// from the right.
TEST(ScreensLayout, OnTheReferenceScreenTheBarSitsWhereItWasDrawn) {
  ScreensFixture f;
  const Screens& s = f.screens;
  struct Want {
    const char* what;
    Rect got;
    Vec2 center;
  };
  const Want wants[] = {
      {"restart", RectOf(s.restartButton), {55, 915}},
      {"settings", RectOf(s.settingsButton), {485, 915}},
      {"level text", RectOf(s.levelText), {270, 915}},
      {"progress", RectOf(s.progressBar), {270, 845}},
      {"home", RectOf(s.homeButton), {485, 775}},
      {"lose card", RectOf(s.loseCard), {270, 480}},
  };
  for (const Want& w : wants) {
    EXPECT_NEAR(w.got.center().x, w.center.x, 0.5f) << w.what;
    EXPECT_NEAR(w.got.center().y, w.center.y, 0.5f) << w.what;
  }
}

// The screens as the game scene builds them: above the touch field and the start prompt.
TEST(ScreensInTheGameScene, ComeAfterTheTouchFieldAndTheStartPrompt) {
  // The data folder lies inside a temporary one, so the game starts without saved progress and the
  // level text at the end reads LEVEL 1. dir is declared before game and is therefore destroyed
  // after it.
  testing::TempDir dir;
  GameOptions o;
  o.dataDir = dir.path() / "data";
  o.contentDir = testing::ShippedContent();
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  game.world().scenes().LoadSceneNow(1);
  GameObject* canvas = game.world().Find("Game Canvas");
  ASSERT_NE(canvas, nullptr);
  const auto& children = canvas->transform().children();
  ASSERT_GE(children.size(), 7u);
  EXPECT_EQ(children[0]->gameObject().name, scene_names::kTouchField);
  EXPECT_EQ(children[1]->gameObject().name, scene_names::kStartPanel);
  std::vector<std::string> order;
  for (Transform* c : children) order.push_back(c->gameObject().name);
  auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  // Drawing order: the bar under the flash, the flash under the panels.
  EXPECT_LT(at(screen_names::kGameplayBar), at(screen_names::kHurtFlash));
  EXPECT_LT(at(screen_names::kHurtFlash), at(screen_names::kLosePanel));
  EXPECT_LT(at(screen_names::kLosePanel), at(screen_names::kSettingsPanel));
  // at returns order.size() for a name that is not found. Bounding the last position here,
  // together with the rising chain above, proves that all four names are present.
  EXPECT_LT(at(screen_names::kSettingsPanel), static_cast<std::ptrdiff_t>(order.size()));
  // Other parts find the views through the canvas, hidden or not.
  EXPECT_NE(canvas->GetComponentInChildren<LevelProgressUiHandler>(true), nullptr);
  // The hunger meter's view is not one of them: it comes with each minigame.
  EXPECT_EQ(canvas->GetComponentInChildren<MetersUiHandler>(true), nullptr);
  auto* text = game.world().Find(screen_names::kLevelText)->GetComponent<Text>();
  EXPECT_EQ(text->text(), "LEVEL 1");
}

}  // namespace
}  // namespace gobble
