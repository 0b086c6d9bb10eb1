// Tweens on interface elements reach their end values through the elements' own setters, and
// stop quietly when the element goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "ui_test_util.h"

namespace gobble {
namespace {

using namespace ui_test;

// The world is declared before the canvas because the canvas initializer already uses it.
struct TweenScene {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  // Adding 0.5 rounds to the nearest step count, so a product just under a whole number loses no
  // frame: 0.25 s gives 15 steps.
  void Run(float seconds) { world.Step(1.0f / 60, static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST(UiTweens, RectanglePropertiesReachTheirEnds) {
  TweenScene s;
  RectTransform* rt = MakeBox(s.world, s.canvas, "Coin", {10, 10, 50, 50})->GetComponent<RectTransform>();
  TweenAnchoredPosition(*rt, {200, 300}, 0.5f);
  TweenSizeDelta(*rt, {80, 20}, 0.5f);
  TweenScale(*rt, 2.0f, 0.5f);
  TweenLocalRotation(*rt, {0, 0, 90}, 0.5f);
  // Half of the 0.5 s duration. No ease is set here, so the checks only ask for a value strictly
  // between the ends.
  s.Run(0.25f);
  Vec2 halfway = rt->anchoredPosition();
  EXPECT_GT(halfway.x, 10);
  EXPECT_LT(halfway.x, 200);
  // Brings the total to 0.75 s, past the end, so the values must also hold after the tweens
  // finish.
  s.Run(0.5f);
  EXPECT_TRUE(Near(rt->anchoredPosition(), {200, 300}));
  EXPECT_TRUE(Near(rt->sizeDelta(), {80, 20}));
  EXPECT_FLOAT_EQ(rt->transform().localScale().x, 2);
  EXPECT_NEAR(rt->transform().localEulerAngles().z, 90, 1e-3f);
}

// Anchors at one half of the 540 x 960 screen meet at (270, 480). With a centred pivot and no
// offset, the centre of the card lies exactly there.
TEST(UiTweens, AnchorsAndPivotMoveToTheCentre) {
  TweenScene s;
  RectTransform* rt = MakeBox(s.world, s.canvas, "Card", {0, 0, 100, 100})->GetComponent<RectTransform>();
  TweenAnchorMin(*rt, {0.5f, 0.5f}, 0.3f);
  TweenAnchorMax(*rt, {0.5f, 0.5f}, 0.3f);
  TweenPivot(*rt, {0.5f, 0.5f}, 0.3f);
  TweenAnchoredPosition(*rt, {0, 0}, 0.3f);
  s.Run(0.5f);
  EXPECT_TRUE(Near(rt->WorldRect().center(), {270, 480}));
}

TEST(UiTweens, JumpArcsAboveTheStraightPath) {
  TweenScene s;
  RectTransform* rt = MakeBox(s.world, s.canvas, "Coin", {0, 0, 10, 10})->GetComponent<RectTransform>();
  rt->SetAnchoredPosition({0, 0});
  // Start and end are both at y = 0, so y itself is the height above the straight path. Linear
  // easing spreads the 60 steps evenly over the jump.
  TweenJumpAnchoredPosition(*rt, {100, 0}, 80, 1.0f).SetEase(Ease::Linear);
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    s.world.Step(1.0f / 60);
    highest = std::max(highest, rt->anchoredPosition().y);
  }
  // The peak is only sampled once per frame, hence the tolerance of one pixel.
  EXPECT_NEAR(highest, 80, 1.0f);
  EXPECT_TRUE(Near(rt->anchoredPosition(), {100, 0}));
}

TEST(UiTweens, FadeSliderAndCounterGoThroughTheSetters) {
  TweenScene s;
  GameObject* panel = MakeBox(s.world, s.canvas, "Panel", {0, 0, 100, 100});
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  Slider* slider = MakeBox(s.world, s.canvas, "Bar", {0, 0, 100, 10})->AddComponent<Slider>();
  std::vector<float> heard;
  slider->onValueChanged.AddListener(Delegate<void(float)>::From([&](float v) { heard.push_back(v); }));
  Text* label = s.world.CreateGameObject("Coins", &s.canvas->transform())->AddComponent<Text>();

  TweenAlpha(*group, 0, 0.5f);
  TweenValue(*slider, 5, 0.5f);  // past the slider's range: clamped on the way
  // Linear easing puts the count near 130 at half time, well clear of both ends.
  TweenCounter(*label, 10, 250, 0.5f, [](int v) { return std::to_string(v) + " coins"; }).SetEase(Ease::Linear);
  TweenScale(*label, 1.5f, 0.5f);
  s.Run(0.25f);
  // stoi reads the leading digits and stops at the space before "coins".
  int mid = std::stoi(label->text());
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 250);
  s.Run(0.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  // More than two events show that the slider reported steps on the way, not just the final value.
  // The last one heard is the clamped 1, not the requested 5.
  EXPECT_GT(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard.back(), 1);
  EXPECT_EQ(label->text(), "250 coins");
  EXPECT_FLOAT_EQ(label->transform().localScale().y, 1.5f);
}

TEST(UiTweens, StopWhenTheElementIsDestroyed) {
  TweenScene s;
  GameObject* box = MakeBox(s.world, s.canvas, "Gone", {0, 0, 10, 10});
  // The duration matters: only 0.6 s pass in total, so an inactive handle at the end can't be
  // explained by the tween having finished.
  TweenHandle h = TweenAnchoredPosition(*box->GetComponent<RectTransform>(), {100, 100}, 1.0f);
  TweenColor(*box->GetComponent<Image>(), Color::Black(), 1.0f);
  s.Run(0.1f);
  EXPECT_TRUE(h.IsActive());
  s.world.Destroy(box);
  s.Run(0.5f);
  EXPECT_FALSE(h.IsActive());
  // Covers the colour tween too, whose handle was not kept.
  EXPECT_EQ(s.world.tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace gobble
