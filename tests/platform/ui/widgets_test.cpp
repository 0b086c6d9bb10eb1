// Controls and drawn elements: slider clamping and change events, text links under a
// pointer, button clicks and interactability, opacity groups, bound calls on clones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "ui_test_util.h"

namespace gobble {
namespace {

using namespace ui_test;

// Each row gives a range, the value set and the value expected back. NaN falls to the minimum,
// infinity to the maximum, and whole numbers round before being held, as 3.6 becomes 4.
TEST(SliderValue, ClampedToTheRangeAndReadBackAsHeld) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float held;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1},  {0, 1, false, -3, 0},     {0, 1, false, nan, 0},
      {10, 20, false, 5, 10},      {10, 20, false, 25, 20}, {0, 10, true, 3.6f, 4},   {0, 10, true, 12.2f, 10},
      {5, 5, false, 9, 5},         {0, 1, false, std::numeric_limits<float>::infinity(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] whole " << c.whole << " set " << c.set);
    World world;
    Slider* s = world.CreateGameObject("S")->AddComponent<Slider>();
    // The maximum goes first because a new slider runs from 0 to 1: for the range 10 to 20,
    // setting the minimum first would put it above the maximum for a moment.
    s->SetMaxValue(c.max);
    s->SetMinValue(c.min);
    s->SetWholeNumbers(c.whole);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.held);
    // Matters most for the range 5 to 5, where dividing by the width of the range would be 0 / 0;
    // NaN would fail both comparisons.
    EXPECT_GE(s->normalizedValue(), 0);
    EXPECT_LE(s->normalizedValue(), 1);
  }
}

TEST(SliderValue, ChangeEventRunsOnlyWhenTheHeldValueChanges) {
  World world;
  GameObject* go = world.CreateGameObject("S");
  Slider* s = go->AddComponent<Slider>();
  std::vector<float> heard;
  s->onValueChanged.AddListener(Delegate<void(float)>::From([&](float v) { heard.push_back(v); }));
  s->SetValue(0.5f);
  s->SetValue(0.5f);
  s->SetValue(7);  // clamps to 1
  s->SetValue(2);  // still 1: nothing changed
  // Changes the held value silently, so 0.2 must be missing from the heard list.
  s->SetValueWithoutNotify(0.2f);
  // Lowering the maximum below the held 0.2 pulls the value to 0.1, and that counts as a change
  // and is reported.
  s->SetMaxValue(0.1f);  // the held value no longer fits
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0.1f}));
  EXPECT_FLOAT_EQ(s->value(), 0.1f);
}

TEST(SliderValue, FillFollowsTheValue) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* bar = MakeBox(world, canvas, "Bar", {0, 0, 400, 20});
  Slider* s = bar->AddComponent<Slider>();
  GameObject* fill = world.CreateGameObject("Fill", &bar->transform());
  RectTransform* frt = fill->AddComponent<RectTransform>();
  // With no size delta the fill is exactly as large as the span between its anchors, so moving the
  // anchors alone resizes it.
  frt->SetSizeDelta({0, 0});
  s->fillRect = frt;
  s->SetValue(0.75f);
  EXPECT_EQ(frt->anchorMin(), (Vec2{0, 0.5f}));
  EXPECT_EQ(frt->anchorMax(), (Vec2{0.75f, 0.5f}));
  // The direction is a plain field, so the anchors are checked only after the next SetValue.
  // Filling from the right, 0.25 spans 1 - 0.25 = 0.75 to 1; the y anchors stay at 0.5.
  s->direction = Slider::Direction::RightToLeft;
  s->SetValue(0.25f);
  EXPECT_EQ(frt->anchorMin(), (Vec2{0.75f, 0.5f}));
  EXPECT_EQ(frt->anchorMax(), (Vec2{1, 0.5f}));
}

// A 10 x 2 character box: font size 10 advances 6 pixels per character, lines 12 apart.
struct TextBox {
  World world;
  Text* text;
  // Builds a world of its own for each text, so the text pointer is good for as long as the box
  // exists.
  explicit TextBox(const std::string& s, float width = 300, TextAnchor align = TextAnchor::UpperLeft) {
    GameObject* canvas = MakeCanvas(world, "C");
    GameObject* go = world.CreateGameObject("T", &canvas->transform());
    text = go->AddComponent<Text>();
    text->fontSize = 10;
    text->alignment = align;
    RectTransform& rt = text->rectTransform();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({width, 100});
    rt.SetAnchoredPosition({100, 200});  // the text's rectangle spans (100, 200)-(100 + width, 300)
    text->SetText(s);
  }
  // Turns a negative index, meaning no link, into "-", so a table row can state hit or miss as one
  // string.
  std::string LinkAt(Vec2 pixel) const {
    int i = text->FindLinkAt(pixel);
    return i < 0 ? std::string("-") : text->links()[static_cast<size_t>(i)].id;
  }
};

// Link positions count shown characters, not source ones: "Read the terms and " is 19 long, so the
// first link starts at 19. An id may be quoted or bare, tags may nest inside a link, and the lone
// "<3" stays as text.
TEST(TextLinks, TagsAreStrippedAndLinksIndexed) {
  TextBox t(R"(Read the <b>terms</b> and <link="privacy">our <i>policy</i></link>, or <link=tos>these</link> <3)");
  EXPECT_EQ(t.text->shownText(), "Read the terms and our policy, or these <3");
  ASSERT_EQ(t.text->links().size(), 2u);
  EXPECT_EQ(t.text->links()[0].id, "privacy");
  EXPECT_EQ(t.text->links()[0].text, "our policy");
  EXPECT_EQ(t.text->links()[0].firstCharacterIndex, 19);
  EXPECT_EQ(t.text->links()[0].characterCount, 10);
  EXPECT_EQ(t.text->links()[1].id, "tos");

  // With rich text off the markup is shown literally and the links found earlier are dropped.
  t.text->SetRichText(false);
  EXPECT_TRUE(t.text->links().empty());
  EXPECT_EQ(t.text->shownText(), t.text->text());
}

TEST(TextLinks, FindsTheLinkUnderThePointer) {
  struct Case {
    const char* name;
    const char* text;
    // A width of 48 holds 8 characters: "aaaa bb " fills them, so "cc" wraps to the second line.
    float width;
    // Moves the text inside the rectangle. Four centred characters are 24 wide and span x 238 to
    // 262, so 239 hits and 237 misses.
    TextAnchor align;
    // Most points lie one pixel inside a character: 100 + 3 * 6 + 1 is the fourth one, and y 295
    // is 5 below the top, within the first line.
    Vec2 pixel;
    const char* expected;
  };
  // Characters are 6 wide and lines 12 high, from the top-left (100, 300) of the rectangle.
  const Case cases[] = {
      {"first character of a link", "ab <link=\"x\">cd</link>", 300, TextAnchor::UpperLeft, {100 + 3 * 6 + 1, 295}, "x"},
      {"just before it", "ab <link=\"x\">cd</link>", 300, TextAnchor::UpperLeft, {100 + 2 * 6 + 1, 295}, "-"},
      {"just after it", "ab <link=\"x\">cd</link>", 300, TextAnchor::UpperLeft, {100 + 5 * 6 + 1, 295}, "-"},
      {"below the line", "ab <link=\"x\">cd</link>", 300, TextAnchor::UpperLeft, {100 + 3 * 6 + 1, 280}, "-"},
      {"second line after a break", "ab\n<link=\"y\">cd</link>", 300, TextAnchor::UpperLeft, {100 + 1 * 6 + 1, 300 - 12 - 5}, "y"},
      {"wrapped onto the next line", "aaaa bb <link=\"w\">cc</link>", 48, TextAnchor::UpperLeft, {100 + 1 * 6 + 1, 300 - 12 - 5}, "w"},
      {"wrapped away from the first line", "aaaa bb <link=\"w\">cc</link>", 48, TextAnchor::UpperLeft, {100 + 8 * 6 + 1, 295}, "-"},
      {"right aligned", "<link=\"r\">xy</link>", 300, TextAnchor::UpperRight, {400 - 1, 295}, "r"},
      {"centred in the middle", "<link=\"m\">xyzw</link>", 300, TextAnchor::MiddleCenter, {250 - 11, 250 + 5}, "m"},
      {"centred, left of the text", "<link=\"m\">xyzw</link>", 300, TextAnchor::MiddleCenter, {250 - 13, 250}, "-"},
      {"unclosed link runs to the end", "go <link=\"u\">here now", 300, TextAnchor::UpperLeft, {100 + 10 * 6 + 1, 295}, "u"},
      {"two-byte characters count once", "\xC3\xA9\xC3\xA9<link=\"e\">z</link>", 300, TextAnchor::UpperLeft, {100 + 2 * 6 + 1, 295}, "e"},
      {"outside the rectangle", "<link=\"o\">link</link>", 300, TextAnchor::UpperLeft, {50, 295}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextBox t(c.text, c.width, c.align);
    EXPECT_EQ(t.LinkAt(c.pixel), c.expected);
  }
}

TEST(ButtonClick, BoundCallsThenListenersWhileInteractable) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* go = MakeBox(world, canvas, "Play", {100, 100, 200, 80});
  Button* button = go->AddComponent<Button>();
  std::vector<std::string> calls;
  // The name is only a label here: the lambda records the call and nothing sets the object active.
  button->onClick.AddBound(go, "SetActive", [&](Object*) { calls.push_back("bound"); });
  button->onClick.AddListener(Delegate<void()>::From([&] { calls.push_back("listener"); }));

  // Tap is not used for this click because the pressed state has to be read between the press and
  // the release.
  world.input().QueuePointer(PointerEventKind::Down, {150, 150});
  world.Step(1.0f / 60);
  EXPECT_TRUE(button->isPressed());
  world.input().QueuePointer(PointerEventKind::Up, {150, 150});
  world.Step(1.0f / 60);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "listener"}));

  calls.clear();
  button->SetInteractable(false);
  Tap(world, {150, 150}, {150, 150});
  EXPECT_TRUE(calls.empty());

  button->SetInteractable(true);
  CanvasGroup* group = canvas->AddComponent<CanvasGroup>();
  // The group sits on the canvas, two levels of control apart from the button's own flag, which is
  // on again. Either one being off is enough to block the click.
  group->interactable = false;
  Tap(world, {150, 150}, {150, 150});
  EXPECT_TRUE(calls.empty()) << "a group above switches interaction off";
  // Switched back on so that the last tap tests only the removal of listeners.
  group->interactable = true;

  button->onClick.RemoveAllListeners();
  Tap(world, {150, 150}, {150, 150});
  EXPECT_EQ(calls, (std::vector<std::string>{"bound"})) << "removing listeners keeps the bound calls";
}

class Counter : public Component {
  GOBBLE_COMPONENT(Counter)
 public:
  int clicks = 0;
  void Add() { ++clicks; }
};

// The button sits on a child and its target on the root, so the clone must map a target elsewhere
// in the copied hierarchy to its counterpart, not just one on the same object.
TEST(ButtonClick, ABoundCallOnACloneTargetsTheClone) {
  // Collects log output, so the warning expected at the end can be looked up.
  CaptureSink capture;
  World world;
  GameObject* card = world.CreateGameObject("Card");
  Counter* counter = card->AddComponent<Counter>();
  GameObject* face = world.CreateGameObject("Face", &card->transform());
  Button* button = face->AddComponent<Button>();
  button->onClick.AddBound<&Counter::Add>(counter, "Add");

  GameObject* copy = world.Instantiate(*card);
  Button* copyButton = copy->transform().GetChild(0)->gameObject().GetComponent<Button>();
  Counter* copyCounter = copy->GetComponent<Counter>();
  copyButton->Press();
  EXPECT_EQ(copyCounter->clicks, 1);
  EXPECT_EQ(counter->clicks, 0);
  button->Press();
  EXPECT_EQ(counter->clicks, 1) << "retargeting the clone's calls leaves the original's alone";
  EXPECT_EQ(copyCounter->clicks, 1);

  // Bound to something outside the hierarchy that is gone: skipped with a warning.
  GameObject* other = world.CreateGameObject("Other");
  Counter* outside = other->AddComponent<Counter>();
  Button* lone = world.CreateGameObject("Lone")->AddComponent<Button>();
  lone->onClick.AddBound<&Counter::Add>(outside, "Add");
  // No step runs between the destruction and the press, so the missing target has to be noticed at
  // once.
  world.Destroy(other);
  lone->Press();
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "onClick: the target of bound call 'Add' no longer exists"));
}

// A click runs the calls as they were when it started: a listener that swaps itself for
// another changes the next click, not this one.
TEST(ButtonClick, ListenersChangedDuringAClickTakeEffectAtTheNext) {
  World world;
  Button* button = world.CreateGameObject("Play")->AddComponent<Button>();
  std::vector<std::string> calls;
  auto second = Delegate<void()>::From([&] { calls.push_back("second"); });
  Delegate<void()> first;
  // The delegate is declared before it is assigned so that the lambda can capture it by reference
  // and remove itself. By the time it runs, the variable holds the same delegate that was added.
  first = Delegate<void()>::From([&] {
    calls.push_back("first");
    button->onClick.RemoveListener(first);
    button->onClick.AddListener(second);
  });
  button->onClick.AddListener(first);
  button->onClick.AddListener(Delegate<void()>::From([&] { calls.push_back("last"); }));
  button->Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
  calls.clear();
  button->Press();
  // The swap removed the front entry and appended the new one, so "last" now comes before
  // "second".
  EXPECT_EQ(calls, (std::vector<std::string>{"last", "second"}));
}

TEST(CanvasGroups, AlphaMultipliesDownTheHierarchy) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* panel = MakeBox(world, canvas, "Panel", {0, 0, 100, 100});
  GameObject* icon = MakeBox(world, panel, "Icon", {0, 0, 10, 10});
  Image* image = icon->GetComponent<Image>();
  image->color = {1, 0.5f, 0.25f, 0.8f};
  CanvasGroup* outer = canvas->AddComponent<CanvasGroup>();
  CanvasGroup* inner = panel->AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(2);  // clamped
  EXPECT_FLOAT_EQ(inner->alpha(), 1);
  inner->SetAlpha(0.5f);
  // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. The next check shows that
  // colour channels are not scaled.
  EXPECT_FLOAT_EQ(image->DrawColor().a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(image->DrawColor().g, 0.5f);
  // Cuts off the canvas group, leaving 0.8 * 0.5 = 0.4 from the inner group alone.
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(image->DrawColor().a, 0.8f * 0.5f);
  // The result is 0.4 again, but now from the outer group. Disabling must lift the ignore flag
  // along with the alpha: with the flag still in force it would be 0.8, with the alpha still
  // applied less than 0.4 or the same from the wrong group.
  inner->SetEnabled(false);
  EXPECT_FLOAT_EQ(image->DrawColor().a, 0.8f * 0.5f) << "a disabled group does nothing, the outer one applies";
  // Fill amounts below zero are held as zero.
  image->SetFillAmount(-1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

}  // namespace
}  // namespace gobble
