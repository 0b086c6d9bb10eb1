// A press that travels becomes a drag: a scroll view under it follows the finger inside its
// bounds and the button pressed does not click; a press that barely moves still clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/scroll_rect.h"
#include "ui_test_util.h"

namespace gobble {
namespace {

using namespace ui_test;

// A 500-wide view over 1500-wide content holding a card at content x 100..200.
struct Row {
  World world;
  std::vector<std::string> log;
  ScrollRect* scroll;
  RectTransform* content;
  Row() {
    GameObject* canvas = MakeCanvas(world, "C");
    GameObject* view = MakeBox(world, canvas, "View", {20, 100, 500, 300});
    scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    GameObject* row = world.CreateGameObject("Content", &view->transform());
    content = row->AddComponent<RectTransform>();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({1500, 0});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    Listen<AllLog>(MakeBox(world, row, "Card", {100, 100, 100, 100}), log);
  }
  // Down at `from`, moves in `steps` equal steps to `to`, up there.
  void Swipe(Vec2 from, Vec2 to, int steps = 6) {
    world.input().QueuePointer(PointerEventKind::Down, from);
    world.Step(1.0f / 60);
    for (int i = 1; i <= steps; ++i) {
      world.input().QueuePointer(PointerEventKind::Move, from + (to - from) * (static_cast<float>(i) / steps));
      world.Step(1.0f / 60);
    }
    world.input().QueuePointer(PointerEventKind::Up, to);
    world.Step(1.0f / 60);
  }
};

const Vec2 kOnCard{170, 250};

TEST(Drag, TheScrollViewFollowsTheFingerInsideItsBoundsAndTheCardDoesNotClick) {
  struct Case {
    const char* what;
    Vec2 to;
    float contentX;
    std::vector<std::string> log;
  } cases[] = {
      {"a swipe to the left", {kOnCard.x - 300, kOnCard.y}, -300, {"Card:down", "Card:up"}},
      {"past the right end it stops at the last card", {kOnCard.x - 3000, kOnCard.y}, -1000, {"Card:down", "Card:up"}},
      {"to the right of the start it stays put", {kOnCard.x + 200, kOnCard.y}, 0, {"Card:down", "Card:up"}},
      {"a vertical swipe moves a horizontal row not at all", {kOnCard.x, kOnCard.y + 120}, 0, {"Card:down", "Card:up"}},
      {"a wobble under the threshold is still a click", {kOnCard.x - 6, kOnCard.y + 3}, 0, {"Card:down", "Card:up", "Card:click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    row.Swipe(kOnCard, c.to);
    EXPECT_NEAR(row.content->anchoredPosition().x, c.contentX, 1e-3f);
    EXPECT_EQ(row.log, c.log);
  }
}

TEST(Drag, ASecondSwipeStartsWhereTheFirstLeftTheRow) {
  Row row;
  row.Swipe(kOnCard, {kOnCard.x - 200, kOnCard.y});
  row.Swipe({400, 250}, {250, 250});
  EXPECT_NEAR(row.content->anchoredPosition().x, -350, 1e-3f);
  EXPECT_EQ(row.log, (std::vector<std::string>{"Card:down", "Card:up"})) << "the second swipe pressed no card";
}

}  // namespace
}  // namespace gobble
