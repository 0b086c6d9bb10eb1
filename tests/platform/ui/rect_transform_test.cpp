// Rectangles in a scaled canvas: anchors, pivots and sizes give the screen rectangle; a screen
// point maps to the element's local point and back; the anchored position and the Transform's
// local position stay in agreement whoever writes them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/quat.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "ui_test_util.h"

namespace gobble {
namespace {

using namespace ui_test;

::testing::AssertionResult RectNear(Rect a, Rect b, float eps = 1e-2f) {
  // Each of the four numbers may differ by eps by itself. The default of a hundredth leaves room
  // for float rounding in the scaled positions, but not for a wrong pixel.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.width - b.width) <= eps &&
      std::fabs(a.height - b.height) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} vs {" << b.x << ", "
                                       << b.y << ", " << b.width << ", " << b.height << "}";
}

// Inputs are in canvas units and the result in pixels, so at scale 2 the numbers double. The
// centred row: a 100 x 50 element around (270, 480) starts at (220, 455), which gives {440, 910,
// 200, 100}.
struct Layout {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  Rect screen;  // expected, pixels
};

// Screen 1080 x 1920 over a 540 x 960 reference: scale 2, canvas 540 x 960 units.
const Layout kLayouts[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {440, 910, 200, 100}},
    {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {860, 1780, 200, 100}},
    {"bottom-left, pivot centred", {0, 0}, {0, 0}, {0.5f, 0.5f}, {60, 40}, {100, 50}, {20, 30, 200, 100}},
    {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}, {40, 100, 1000, 1720}},
    {"stretched across the top band", {0, 0.9f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 1728, 1080, 192}},
    {"anchors apart, pivot off centre", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {10, 5}, {20, 30}, {290, 970, 580, 60}},
};

// With anchors apart the size delta is added to the span between them. In the last row the anchors
// span x 135..405, so the width is 270 + 20 = 290 units, or 580 pixels, and the left edge is 135 +
// 10 = 145 units, or 290 pixels.
TEST(RectLayout, AnchorsPivotAndSizeGiveTheScreenRectangle) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    World world;
    // Set before the canvas is made and with no frame stepped afterwards: the getters must work
    // out the scale and the rectangle when asked.
    world.input().SetScreenSize(1080, 1920);
    GameObject* canvas = MakeCanvas(world, "C");
    GameObject* go = world.CreateGameObject("E", &canvas->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(l.anchorMin, l.anchorMax);
    rt->SetPivot(l.pivot);
    rt->SetSizeDelta(l.sizeDelta);
    rt->SetAnchoredPosition(l.anchored);
    EXPECT_TRUE(RectNear(rt->WorldRect(), l.screen));
    EXPECT_TRUE(Near(rt->anchoredPosition(), l.anchored));
    // The pivot's world position is the pivot's pixel.
    Vec3 p = rt->worldPosition();
    // For the top-right row this is (860, 1780) + (200, 100) = (1060, 1880), twice the canvas
    // point (530, 940) that lies 10 and 20 units inside the corner.
    EXPECT_TRUE(Near({p.x, p.y}, l.screen.min() + Mul(l.screen.size(), l.pivot)));
  }
}

TEST(RectLayout, ScaleMatchesWidthOrHeight) {
  // A match of 0 takes the width's ratio to the reference and 1 the height's; values between blend
  // the logarithms of the two. For 1080 x 1080 the ratios are 2 and 1.125, and halfway gives the
  // square root of 2.25, which is 1.5.
  struct Case {
    int w, h;
    float match;
    float scale;
    Vec2 canvasSize;
  };
  const Case cases[] = {
      {540, 960, 0, 1, {540, 960}},
      {1080, 1920, 0, 2, {540, 960}},
      {1080, 1080, 0, 2, {540, 540}},          // keeps the reference width
      {1080, 1080, 1, 1.125f, {960, 960}},     // keeps the reference height
      {1080, 1080, 0.5f, 1.5f, {720, 720}},    // 2^((1 + log2 1.125) / 2)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    World world;
    world.input().SetScreenSize(c.w, c.h);
    GameObject* go = MakeCanvas(world, "C");
    Canvas* canvas = go->GetComponent<Canvas>();
    // Changed after the canvas exists, so the scale read next must follow the new value without a
    // frame.
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-2f);
    // Canvas size times scale must give the screen back: 720 x 1.5 = 1080. The tolerance is a
    // whole unit here, while the pixel rectangle below is held to a hundredth.
    EXPECT_TRUE(Near(canvas->rectTransform().size(), c.canvasSize, 1.0f));
    EXPECT_TRUE(RectNear(canvas->rectTransform().WorldRect(), {0, 0, float(c.w), float(c.h)}));
  }
}

TEST(RectLayout, ScreenPointToLocalPointRoundTrips) {
  World world;
  world.input().SetScreenSize(1080, 1920);
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* parent = MakeBox(world, canvas, "P", {50, 60, 300, 200});
  GameObject* go = world.CreateGameObject("E", &parent->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  // An off-centre pivot with size 120 x 80 puts the local rectangle at x -24..96 and y -56..24,
  // because local points are measured from the pivot.
  rt->SetPivot({0.2f, 0.7f});
  rt->SetSizeDelta({120, 80});
  rt->SetAnchoredPosition({15, -5});
  // Uneven scale together with a rotation, under an offset parent, makes the way back a full
  // inverse of the transform; undoing a shift alone would fail.
  go->transform().SetLocalScale({1.5f, 0.5f, 1});
  go->transform().SetLocalEulerAngles({0, 0, 30});

  // The second and third points lie half a unit inside opposite corners, (-25, 0) is one unit
  // outside the left edge, and the last is far away. Points outside must map back just as well.
  const Vec2 locals[] = {{0, 0}, {-23.5f, -55.5f}, {95.5f, 23.5f}, {13.5f, -7.25f}, {-25, 0}, {500, 500}};
  for (Vec2 local : locals) {
    SCOPED_TRACE(testing::Message() << local.x << ", " << local.y);
    // TransformPoint goes through the plain Transform, so the rectangles up the chain are brought
    // up to date first.
    rt->SyncChain();
    Vec3 world3 = go->transform().TransformPoint({local.x, local.y, 0});
    Vec2 back;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*rt, WorldToScreenPoint(world3), back));
    EXPECT_TRUE(Near(back, local, 1e-2f));
    // The screen test must agree with the local rectangle for points inside and outside alike.
    EXPECT_EQ(RectangleContainsScreenPoint(*rt, WorldToScreenPoint(world3)), rt->rect().Contains(local));
  }

  // With x scaled to 0 the whole element falls onto a line, so a screen point has no single local
  // point and the call must report failure.
  go->transform().SetLocalScale({0, 1, 1});
  Vec2 out;
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, {500, 500}, out)) << "scaled to nothing: no point";
  go->transform().SetLocalScale({1, 1, 1});
  // Turned 90 degrees about y, the element's plane runs along the view direction and a ray through
  // the screen point does not meet it. The scale is put back first so that this is the sole cause.
  go->transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*rt, {500, 500}, out)) << "seen edge-on";
  GameObject* loose = world.CreateGameObject("Loose");
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*loose->AddComponent<RectTransform>(), {1, 1}, out)) << "outside any canvas";
}

TEST(RectLayout, AnchoredPositionStaysWhenTheParentResizes) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* go = world.CreateGameObject("Badge", &canvas->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({1, 1}, {1, 1});
  rt->SetAnchoredPosition({-30, -40});
  // The anchor is the canvas's top-right corner, (540, 960), and the offset leads to (510, 920).
  EXPECT_TRUE(Near({rt->worldPosition().x, rt->worldPosition().y}, {510, 920}));

  // Wider screen, same reference width: the canvas grows taller; the badge stays pinned to
  // the top-right corner.
  world.input().SetScreenSize(540, 1200);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Near(rt->anchoredPosition(), {-30, -40}));
  // The scale stays 1 and the canvas is now 1200 high, so y becomes 1200 - 40 = 1160. The world
  // position moves by 240 while the anchored position keeps its value.
  EXPECT_TRUE(Near({rt->worldPosition().x, rt->worldPosition().y}, {510, 1160}));
}

TEST(RectLayout, WritingTheLocalPositionMovesTheAnchoredPosition) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* go = world.CreateGameObject("Line", &canvas->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  // With both anchors on the bottom-left corner, the anchored position reads directly as canvas
  // coordinates. The local position counts from the canvas's centre: (100 - 270, 100 - 480) =
  // (-170, -380).
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetAnchoredPosition({100, 100});
  // Anchored at the canvas's bottom-left, the canvas's pivot at its centre.
  EXPECT_EQ(go->transform().localPosition(), (Vec3{-170, -380, 0}));

  Vec3 lp = go->transform().localPosition();
  // Writes past the RectTransform, straight to the Transform. The shift of 25 in x must show up in
  // the anchored position, which has no z to hold the 7.
  go->transform().SetLocalPosition({lp.x + 25, lp.y, 7});
  EXPECT_TRUE(Near(rt->anchoredPosition(), {125, 100}));
  EXPECT_EQ(go->transform().localPosition().z, 7) << "z is left alone";

  // Re-parenting keeps the world pose; the anchored position follows the new parent.
  GameObject* panel = MakeBox(world, canvas, "Panel", {200, 300, 100, 100});
  Vec3 before = rt->worldPosition();
  // The true asks for the world pose to be kept, so the local numbers have to change instead.
  go->transform().SetParent(&panel->transform(), true);
  EXPECT_TRUE(Near({rt->worldPosition().x, rt->worldPosition().y}, {before.x, before.y}));
  // The anchor is now the panel's bottom-left corner at (200, 300), so the same spot reads as
  // (-75, -200).
  EXPECT_TRUE(Near(rt->anchoredPosition(), {125 - 200, 100 - 300}));
}

TEST(RectLayout, OffsetsAndSizeWithCurrentAnchors) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* go = world.CreateGameObject("Bar", &canvas->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  // The anchors span the canvas's bottom edge: 540 wide and no height, so the height comes from
  // the offsets alone.
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetPivot({0.5f, 0});
  rt->SetOffsetMin({20, 10});
  // The minimum offset counts from the lower left anchor corner and the maximum from the upper
  // right one. That gives x 20..520 and y 10..60.
  rt->SetOffsetMax({-20, 60});
  EXPECT_TRUE(RectNear(rt->WorldRect(), {20, 10, 500, 50}));
  EXPECT_TRUE(Near(rt->offsetMin(), {20, 10}));
  EXPECT_TRUE(Near(rt->offsetMax(), {-20, 60}));
  // The new width is spread around the pivot. The bar's middle is x 270, so 300 wide means
  // 120..420, and the vertical extent is untouched.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_TRUE(RectNear(rt->WorldRect(), {120, 10, 300, 50}));
}

TEST(RectLayout, HorizontalGroupLaysOutActiveChildrenInARow) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* row = MakeBox(world, canvas, "Row", {0, 100, 540, 200});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  // The order is left, right, top, bottom, as the checks below show: 10 before the first card, 30
  // after the last, and 20 between the row's top and the cards.
  group->padding = {10, 30, 20, 0};
  group->spacing = 5;
  std::vector<GameObject*> cards;
  const float widths[] = {100, 60, 80, 40};
  for (float w : widths) {
    // All cards start at the same place, so the distances checked later can only come from the
    // group.
    GameObject* card = MakeBox(world, row, "Card", {0, 0, w, 50});
    cards.push_back(card);
  }
  // An inactive card gives up both its width of 80 and its gap, hence two gaps and not three in
  // the sum of 250.
  cards[2]->SetActive(false);
  EXPECT_FLOAT_EQ(group->preferredWidth(), 10 + 100 + 60 + 40 + 2 * 5 + 30);

  world.Step(1.0f / 60);  // the frame's interface refresh lays the row out
  auto screen = [&](int i) { return cards[static_cast<size_t>(i)]->GetComponent<RectTransform>()->WorldRect(); };
  // The row's top is at y 300, so the cards lie at 300 - 20 - 50 = 230. Each x is the previous one
  // plus width and gap: 10, then 115, then 180 for the fourth card.
  EXPECT_TRUE(RectNear(screen(0), {10, 230, 100, 50}));
  EXPECT_TRUE(RectNear(screen(1), {115, 230, 60, 50}));
  EXPECT_TRUE(RectNear(screen(3), {180, 230, 40, 50}));

  group->childAlignment = TextAnchor::MiddleRight;
  group->reverseArrangement = true;
  // Applies the changed settings at once; no frame is stepped before the checks.
  group->LayoutNow();
  // Inside the padding: x 10..510, y 100..280; the row is 210 wide, right-aligned.
  EXPECT_TRUE(RectNear(screen(3), {300, 165, 40, 50}));
  EXPECT_TRUE(RectNear(screen(0), {410, 165, 100, 50}));
}

// A tree with stretched and pivoted elements, a plain Transform between two rectangles, a
// nested canvas, an inactive branch and a row laid out by a group.
std::vector<RectTransform*> BuildLayoutTree(World& world) {
  // Filled in creation order, which puts parents before their children. The test relies on this
  // and on the positions: 0 is A, 1 is B, 3 is E and 11 is H. A new element in the middle shifts
  // these numbers.
  std::vector<RectTransform*> out;
  auto element = [&](const char* name, Transform* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 size, Vec2 at) {
    GameObject* go = world.CreateGameObject(name, parent);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(aMin, aMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    out.push_back(rt);
    return go;
  };
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* a = element("A", &canvas->transform(), {0.1f, 0.2f}, {0.9f, 0.7f}, {0.3f, 0.6f}, {-20, -30}, {12, -7});
  GameObject* b = element("B", &a->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {3, 4});
  // Gap is not in the returned list because it has no RectTransform to compare.
  GameObject* gap = world.CreateGameObject("Gap", &b->transform());
  gap->transform().SetLocalPosition({5, 6, 0});
  element("UnderGap", &gap->transform(), {0.1f, 0.2f}, {0.6f, 0.9f}, {0.2f, 0.8f}, {40, 30}, {-3, 9});
  GameObject* e = element("E", &b->transform(), {0, 0}, {1, 0.5f}, {1, 0}, {-7, 11}, {-2, 1});
  GameObject* f = element("F", &e->transform(), {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {1, 2}, {6, -6});
  element("G", &f->transform(), {0, 1}, {0.4f, 1}, {0, 1}, {9, 13}, {1, -1});
  // F takes G out with it, yet both stay in the list: the two ways of placing must agree on
  // inactive elements too.
  f->SetActive(false);
  GameObject* row = element("Row", &b->transform(), {0, 0.6f}, {1, 0.9f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 4;
  // The group sets the cards' widths here as well as their positions, so their rectangles depend
  // on the row's own width being known first.
  group->childControlWidth = group->childForceExpandWidth = true;
  for (const char* card : {"Card1", "Card2", "Card3"}) element(card, &row->transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {30, 20}, {0, 0});
  GameObject* nested = element("Nested", &a->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-50, -60}, {8, 8});
  nested->AddComponent<Canvas>();
  element("H", &nested->transform(), {1, 0}, {1, 0}, {1, 0}, {25, 25}, {-4, 4});
  return out;
}

TEST(RectLayout, TheLayoutRefreshPlacesEveryElementAsItsOwnGettersDo) {
  // The refresh hands each parent's rectangle down its walk; the getters work it out from the
  // chain above. After the screen and a parent change, both must give the same bits.
  World walked, asked;
  std::vector<RectTransform*> w = BuildLayoutTree(walked), a = BuildLayoutTree(asked);
  // Both trees are laid out once before anything changes, so the later comparison is about
  // updating settled positions, not about a first layout.
  walked.eventSystem().RefreshLayout();
  asked.eventSystem().RefreshLayout();
  for (World* world : {&walked, &asked}) world->input().SetScreenSize(1080, 1700);
  // A is the ancestor of all the other listed elements, so its new size has to travel down the
  // tree.
  w[0]->SetSizeDelta({-60, 14});
  a[0]->SetSizeDelta({-60, 14});
  w[11]->transform().SetLocalPosition({2, 3, 0});  // a direct write (a tween) wins
  a[11]->transform().SetLocalPosition({2, 3, 0});

  // From here on just this tree gets the refresh; the other is placed by the loop below.
  walked.eventSystem().RefreshLayout();
  // Parents first, each through the getters, the row laid out once its own place is known.
  for (RectTransform* rt : a) {
    rt->Sync();
    if (auto* g = rt->GetComponent<HorizontalLayoutGroup>(); g && rt->gameObject().activeInHierarchy()) g->LayoutNow();
  }
  ASSERT_EQ(w.size(), a.size());
  for (size_t i = 0; i < w.size(); ++i) {
    SCOPED_TRACE(w[i]->gameObject().name);
    const Vec3 pw = w[i]->transform().localPosition(), pa = a[i]->transform().localPosition();
    // Exact comparison on purpose: a tolerance would hide a small drift between the two
    // calculations.
    EXPECT_EQ(pw.x, pa.x);
    EXPECT_EQ(pw.y, pa.y);
    EXPECT_EQ(w[i]->rect(), a[i]->rect());
    EXPECT_EQ(w[i]->anchoredPosition(), a[i]->anchoredPosition());
  }
  // The walk did move things: the stretched element follows its parent's new size.
  EXPECT_NE(w[3]->rect().width, 0);
  // E stretches across B with a size delta of -7. Agreement between the trees would also hold if
  // neither had updated, so this ties E's width to B's.
  EXPECT_TRUE(Near(Vec2{w[3]->rect().width, 0}, Vec2{(w[1]->rect().width - 7), 0}));
}

TEST(RectLayout, ScrollViewContentPosition) {
  World world;
  GameObject* canvas = MakeCanvas(world, "C");
  GameObject* view = MakeBox(world, canvas, "View", {20, 100, 500, 300});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = world.CreateGameObject("Content", &view->transform());
  RectTransform* crt = content->AddComponent<RectTransform>();
  // Pinned to the view's left edge, with the pivot on the content's own left edge, the anchored x
  // is how far the content has been moved: 0 at the start, negative when scrolled.
  crt->SetAnchors({0, 0}, {0, 1});
  crt->SetPivot({0, 0.5f});
  crt->SetSizeDelta({1500, 0});
  crt->SetAnchoredPosition({0, 0});
  scroll->content = crt;

  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
  // The content is 1500 wide in a view of 500, so it can travel 1000 units, and position 1 is the
  // far end at x -1000.
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_TRUE(Near(crt->anchoredPosition(), {-1000, 0}));
  crt->SetAnchoredPosition({-250, 0});  // what a menu does to show its nth entry
  // Moved from outside the scroll view, the position is worked out from where the content is: 250
  // of 1000.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-4f);
  // At 400 the content fits into the view and there is no distance to divide by. The position must
  // read 0 even though x was left at -250.
  crt->SetSizeDelta({400, 0});
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0) << "no wider than the view";
}

}  // namespace
}  // namespace gobble
