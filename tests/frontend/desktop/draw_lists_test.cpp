// What a frame draws, read from the world without a graphics context: which objects each
// camera draws and in which order, and the interface's geometry, colours and order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/desktop/draw_lists.h"
#include "frontend/desktop/font_atlas.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

namespace gobble::testing {
namespace {

// Builds small worlds in memory and checks the draw lists that CollectInterface and CollectScene
// make from them, without drawing anything. UiScene serves the interface tests and SceneTest the
// 3D ones; the usual order is to build the objects, step the world once by kDt, collect, and then
// read the list. A rectangle is two triangles, so vertices come in sixes, and many checks find an
// element by its place in the draw order: the second rectangle starts at vertex 6. Interface
// positions have their origin at the lower left, on a screen of 540 by 960 unless a test changes
// it.
constexpr float kDt = 1.0f / 60;

struct Box2 {
  // The box starts inside out, so the first point added sets all four sides. With no points it
  // stays that way and fails a comparison with a real box, so an empty list can't pass unnoticed.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(Vec3 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
};

void ExpectBox(const Box2& b, float x0, float y0, float x1, float y1, float tol = 0.01f) {
  EXPECT_NEAR(b.x0, x0, tol);
  EXPECT_NEAR(b.y0, y0, tol);
  EXPECT_NEAR(b.x1, x1, tol);
  EXPECT_NEAR(b.y1, y1, tol);
}

void ExpectColor(Color c, Color want, float tol = 1e-4f) {
  EXPECT_NEAR(c.r, want.r, tol);
  EXPECT_NEAR(c.g, want.g, tol);
  EXPECT_NEAR(c.b, want.b, tol);
  EXPECT_NEAR(c.a, want.a, tol);
}

// Signed area of a run of triangles (screen units).
float Area(const std::vector<ColorVertex>& v, size_t first, size_t count) {
  float a = 0;
  for (size_t i = first; i + 2 < first + count + 1 && i + 2 < v.size(); i += 3) {
    Vec3 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
    // The absolute value makes the winding irrelevant, and overlapping triangles count twice. For
    // (0,0), (10,0), (0,10) it is 0.5 * |10 * 10 - 0 * 0| = 50.
    a += 0.5f * std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y));
  }
  return a;
}

// A world with one overlay canvas and helpers to lay elements out on it.
struct UiScene {
  UiScene() {
    canvasObject = world.CreateGameObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
  }

  // An element under `parent` laid out by anchors, pivot, size and anchored position.
  RectTransform* Element(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                         Vec2 position = {}) {
    GameObject* go = world.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
  }
  Image* ImageAt(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, Color color) {
    // Both anchors sit at the parent's lower left corner and the pivot is the middle, so `centre`
    // is measured from that corner. A centre of {50, 50} with size {20, 20} covers 40 to 60 on
    // both axes, and a centre of {0, 0} puts the image on the corner itself, not in the parent's
    // middle.
    RectTransform* rt = Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->color = color;
    return image;
  }
  // A nested canvas filling its parent.
  Canvas* NestedCanvas(const std::string& name, GameObject* parent) {
    RectTransform* rt = Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    return rt->gameObject().AddComponent<Canvas>();
  }

  // Collecting does not step the world. A test that changes the layout steps first; one that
  // changes only a colour or a fill may collect again at once.
  FrameDrawList Collect(const FontAtlas* font = nullptr) {
    FrameDrawList out;
    CollectInterface(world, font, out);
    return out;
  }
  static Box2 BoundsOf(const FrameDrawList& f, size_t first, size_t count) {
    Box2 b;
    // `first` and `count` are in vertices, not rectangles, so they can be taken straight from a
    // batch's firstVertex and vertexCount.
    for (size_t i = first; i < first + count; ++i) b.Add(f.uiVertices[i].position);
    return b;
  }
  static Box2 BoundsOf(const FrameDrawList& f) { return BoundsOf(f, 0, f.uiVertices.size()); }

  World world;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// GoogleTest makes a new fixture for each test, so each starts with an untouched world and canvas.
class InterfaceTest : public ::testing::Test, protected UiScene {};

TEST_F(InterfaceTest, AnImageAnchoredAtTheTopCoversTheTopStrip) {
  // The anchors stretch the bar over the full width at the top edge, and the pivot at its own top
  // makes the 100 units of height hang down from there: 960 - 100 = 860.
  RectTransform* bar = Element("Bar", canvasObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
  bar->gameObject().AddComponent<Image>()->color = {0, 1, 0, 1};
  world.Step(kDt);
  FrameDrawList f = Collect();
  ASSERT_EQ(f.uiBatches.size(), 1u);
  EXPECT_EQ(f.uiBatches[0].pass, UiBatch::Pass::Overlay);
  ASSERT_EQ(f.uiVertices.size(), 6u);
  ExpectBox(BoundsOf(f), 0, 860, 540, 960);
  for (const ColorVertex& v : f.uiVertices) ExpectColor(v.color, {0, 1, 0, 1});
}

TEST_F(InterfaceTest, LayoutFollowsTheScreenAndTheCanvasScale) {
  // A wider virtual screen: the canvas keeps its 540 reference width, so everything scales by 2.
  world.input().SetScreenSize(1080, 1920);
  world.render().SetScreenSize(1080, 1920);
  ImageAt("Dot", canvasObject, {100, 200}, {50, 20}, Color::White());
  world.Step(kDt);
  FrameDrawList f = Collect();
  // On the canvas the dot covers 75 to 125 by 190 to 210. The scale is 1080 / 540 = 2, which
  // doubles every edge.
  ExpectBox(BoundsOf(f), 150, 380, 250, 420);
}

TEST_F(InterfaceTest, OpacityGroupsMultiplyDownTheHierarchy) {
  auto* panel = Element("Panel", canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  panel->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* inner = Element("Inner", &panel->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  // The groups sit on objects without an image, so they add no vertices and only the two images
  // below them show the result.
  inner->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  ImageAt("Dim", &inner->gameObject(), {270, 480}, {10, 10}, {1, 1, 1, 0.8f});
  auto* own = Element("Own", &inner->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  CanvasGroup* ignoring = own->gameObject().AddComponent<CanvasGroup>();
  ignoring->SetAlpha(0.9f);
  // This group starts afresh: Bright keeps 0.9, where multiplying on would give 0.5 * 0.5 * 0.9 =
  // 0.225.
  ignoring->ignoreParentGroups = true;
  ImageAt("Bright", &own->gameObject(), {100, 100}, {10, 10}, {1, 1, 1, 1});
  world.Step(kDt);
  FrameDrawList f = Collect();
  ASSERT_EQ(f.uiVertices.size(), 12u);
  // 0.5 * 0.5 * 0.8 = 0.2, with the image's own alpha as the last factor. Vertex 6 is the first
  // one of Bright, which comes later in the hierarchy.
  EXPECT_NEAR(f.uiVertices[0].color.a, 0.5f * 0.5f * 0.8f, 1e-5f);
  EXPECT_NEAR(f.uiVertices[6].color.a, 0.9f, 1e-5f);
}

TEST_F(InterfaceTest, HiddenElementsDrawNothing) {
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so a case gets what it changes
    // through the two arguments.
    void (*hide)(Image&, UiScene&);
  };
  const Case cases[] = {
      {"inactive object", [](Image& i, UiScene&) { i.gameObject().SetActive(false); }},
      {"inactive parent", [](Image& i, UiScene&) { i.transform().parent()->gameObject().SetActive(false); }},
      {"disabled image", [](Image& i, UiScene&) { i.SetEnabled(false); }},
      {"transparent colour", [](Image& i, UiScene&) { i.color.a = 0; }},
      {"group at zero", [](Image& i, UiScene&) { i.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0); }},
      {"canvas switched off", [](Image&, UiScene& t) { t.canvas->SetEnabled(false); }},
      {"canvas object inactive", [](Image&, UiScene& t) { t.canvasObject->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scene is built anew for each case, because the hiding is not undone afterwards.
    UiScene t;
    auto* holder = t.Element("Holder", t.canvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Image* image = t.ImageAt("Image", &holder->gameObject(), {50, 50}, {20, 20}, Color::White());
    t.ImageAt("Other", t.canvasObject, {400, 400}, {20, 20}, Color::White());
    t.world.Step(kDt);
    size_t before = t.Collect().uiVertices.size();
    c.hide(*image, t);
    t.world.Step(kDt);
    FrameDrawList f = t.Collect();
    // What to expect is read from the start of the case's name: one beginning with "canvas" must
    // hide both images, the others only the first. A new case has to be named to fit.
    bool canvasGone = std::string(c.name).rfind("canvas", 0) == 0;
    EXPECT_EQ(before, 12u);
    EXPECT_EQ(f.uiVertices.size(), canvasGone ? 0u : 6u);
    // The rectangle left over must be Other's, 400 - 10 to 400 + 10; the count alone would also
    // pass if the wrong image had vanished.
    if (!canvasGone) ExpectBox(t.BoundsOf(f), 390, 390, 410, 410);
  }
}

TEST_F(InterfaceTest, CanvasesDrawBySortingOrderThenHierarchyOrder) {
  // The same order as C's further down, so the tie between the two has to be settled by the
  // hierarchy, where Canvas comes first.
  canvas->sortingOrder = 2;
  ImageAt("A", canvasObject, {10, 10}, {2, 2}, Color::White());
  GameObject* bObject = world.CreateGameObject("B");
  bObject->AddComponent<Canvas>()->sortingOrder = 0;
  ImageAt("B", bObject, {20, 20}, {2, 2}, Color::White());
  GameObject* cObject = world.CreateGameObject("C");
  cObject->AddComponent<Canvas>()->sortingOrder = 2;
  ImageAt("C", cObject, {30, 30}, {2, 2}, Color::White());
  // Nested canvases: one overriding sorting draws on its own, the other inside its parent.
  Canvas* popupCanvas = NestedCanvas("Popup", cObject);
  // Its own order of -1 takes the popup out of C and puts it before B at 0, although it is created
  // after both.
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = -1;
  ImageAt("Popup", &popupCanvas->gameObject(), {40, 40}, {2, 2}, Color::White());
  Canvas* inlineCanvas = NestedCanvas("Inline", cObject);
  ImageAt("Inline", &inlineCanvas->gameObject(), {50, 50}, {2, 2}, Color::White());
  world.Step(kDt);

  FrameDrawList f = Collect();
  // Five canvases make four batches, because Inline does not override its sorting.
  ASSERT_EQ(f.uiBatches.size(), 4u);
  std::vector<const Canvas*> order;
  for (const UiBatch& b : f.uiBatches) order.push_back(b.canvas);
  EXPECT_EQ(order, (std::vector<const Canvas*>{popupCanvas, bObject->GetComponent<Canvas>(), canvas, cObject->GetComponent<Canvas>()}));
  EXPECT_EQ(f.uiBatches[3].vertexCount, 12u) << "the inline canvas draws with its parent";
  // The first six vertices of the batch are C's own image, so the next six must be Inline's: 50 -
  // 1 = 49.
  EXPECT_NEAR(BoundsOf(f, f.uiBatches[3].firstVertex + 6, 6).x0, 49, 0.01f) << "after the parent's own image";
}

TEST_F(InterfaceTest, LaterSiblingsAndChildrenDrawOnTop) {
  Image* back = ImageAt("Back", canvasObject, {100, 100}, {10, 10}, {1, 0, 0, 1});
  // Drawing goes depth first. Child follows its parent and comes before Back's next sibling, which
  // gives vertices 0, 6 and 12 for Back, Child and Front.
  ImageAt("Child", &back->gameObject(), {0, 0}, {4, 4}, {0, 1, 0, 1});
  ImageAt("Front", canvasObject, {200, 200}, {10, 10}, {0, 0, 1, 1});
  world.Step(kDt);
  FrameDrawList f = Collect();
  ASSERT_EQ(f.uiVertices.size(), 18u);
  ExpectColor(f.uiVertices[0].color, {1, 0, 0, 1});
  ExpectColor(f.uiVertices[6].color, {0, 1, 0, 1});
  ExpectColor(f.uiVertices[12].color, {0, 0, 1, 1});
}

TEST_F(InterfaceTest, AButtonHeldDownIsDarker) {
  Image* face = ImageAt("Button", canvasObject, {270, 300}, {200, 80}, {0.5f, 1, 1, 1});
  auto* button = face->gameObject().AddComponent<Button>();
  // A second button whose target graphic is a child image.
  Image* plate = ImageAt("Plate", canvasObject, {270, 600}, {200, 80}, {1, 1, 1, 1});
  Image* icon = ImageAt("Icon", &plate->gameObject(), {0, 0}, {20, 20}, {1, 1, 1, 1});
  auto* other = plate->gameObject().AddComponent<Button>();
  // The tint belongs to the target graphic, which here is not the image on the button's own
  // object.
  other->targetGraphic = icon;
  world.Step(kDt);

  world.input().QueuePointer(PointerEventKind::Down, {270, 300});
  world.Step(kDt);
  ASSERT_TRUE(button->isPressed());
  FrameDrawList held = Collect();
  // Three rectangles in hierarchy order: Button at vertex 0, Plate at 6, Icon at 12.
  ASSERT_EQ(held.uiVertices.size(), 18u);
  // The tint multiplies red, green and blue and leaves alpha alone, so the red of 0.5 becomes half
  // the tint.
  ExpectColor(held.uiVertices[0].color, {0.5f * kPressedTint, kPressedTint, kPressedTint, 1});
  ExpectColor(held.uiVertices[6].color, {1, 1, 1, 1});
  ExpectColor(held.uiVertices[12].color, {1, 1, 1, 1});

  world.input().QueuePointer(PointerEventKind::Up, {270, 300});
  // The press lands in the middle of the plate. The icon is centred on the plate's lower left
  // corner at (170, 560), away from the pointer, and still it is the icon that must darken. Both
  // events are handled in the same step, so one button lets go as the other goes down.
  world.input().QueuePointer(PointerEventKind::Down, {270, 600});
  world.Step(kDt);
  ASSERT_FALSE(button->isPressed());
  ASSERT_TRUE(other->isPressed());
  FrameDrawList f = Collect();
  ExpectColor(f.uiVertices[0].color, {0.5f, 1, 1, 1});
  {
    SCOPED_TRACE("the plate is not the target");
    ExpectColor(f.uiVertices[6].color, {1, 1, 1, 1});
  }
  ExpectColor(f.uiVertices[12].color, {kPressedTint, kPressedTint, kPressedTint, 1});
}

struct LinearFillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  float amount;
  float x0, y0, x1, y1;  // of an image spanning 100..300 x 100..200
};

// Origin 0 fills from the left or the bottom, origin 1 from the right or the top. LeftQuarter
// takes 200 * 0.25 = 50 units and ends at 150; TopTenth takes 100 * 0.1 = 10 and starts at 190.
const LinearFillCase kLinearFills[] = {
    {"LeftQuarter", Image::FillMethod::Horizontal, 0, 0.25f, 100, 100, 150, 200},
    {"RightQuarter", Image::FillMethod::Horizontal, 1, 0.25f, 250, 100, 300, 200},
    {"BottomHalf", Image::FillMethod::Vertical, 0, 0.5f, 100, 100, 300, 150},
    {"TopTenth", Image::FillMethod::Vertical, 1, 0.1f, 100, 190, 300, 200},
    {"Full", Image::FillMethod::Horizontal, 0, 1, 100, 100, 300, 200},
};

TEST_F(InterfaceTest, LinearFillsCoverTheFilledPartOnly) {
  Image* image = ImageAt("Fill", canvasObject, {200, 150}, {200, 100}, Color::White());
  image->type = Image::Type::Filled;
  world.Step(kDt);
  for (const LinearFillCase& c : kLinearFills) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    // No step is made inside the loop, so Collect has to read the fill settings as they stand at
    // the moment of the call.
    FrameDrawList f = Collect();
    ASSERT_EQ(f.uiVertices.size(), 6u);
    ExpectBox(BoundsOf(f), c.x0, c.y0, c.x1, c.y1);
  }
  image->SetFillAmount(0);
  // An empty fill adds no vertices at all, not a rectangle of zero width.
  EXPECT_TRUE(Collect().uiVertices.empty());
}

struct RadialCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  // Share of the whole square. It equals `amount` in each case because the sweeps end on the
  // square's axes or diagonals, where angle and area agree; at other angles the two may differ.
  float areaFraction;
  float cx, cy;  // which side of the square's centre the filled part's centre lies (sign), 0: on it
};

// For Radial360 the origins 0 to 3 are bottom, right, top and left, and the sweep turns about the
// square's centre. Radial180 turns about the middle of an edge and Radial90 about a corner, so
// half a fill there is half of a narrower sweep. Going clockwise from the bottom reaches the left
// side first, hence the centre at -1, 0 for Half360FromBottomClockwise.
const RadialCase kRadials[] = {
    {"Full360", Image::FillMethod::Radial360, 0, true, 1, 1, 0, 0},
    {"Half360FromBottomClockwise", Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, -1, 0},
    {"Half360FromBottomAnticlockwise", Image::FillMethod::Radial360, 0, false, 0.5f, 0.5f, 1, 0},
    {"Quarter360FromTopClockwise", Image::FillMethod::Radial360, 2, true, 0.25f, 0.25f, 1, 1},
    {"Eighth360FromRight", Image::FillMethod::Radial360, 1, false, 0.125f, 0.125f, 1, 1},
    {"ThreeQuartersFromLeftClockwise", Image::FillMethod::Radial360, 3, true, 0.75f, 0.75f, 1, 1},  // all but the lower left
    {"Half180FromBottomClockwise", Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, -1, 0},
    {"Half180FromLeft", Image::FillMethod::Radial180, 1, false, 0.5f, 0.5f, 0, -1},
    {"Half90FromBottomLeftClockwise", Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, -1, 1},
    {"Half90FromTopRightAnticlockwise", Image::FillMethod::Radial90, 2, false, 0.5f, 0.5f, -1, 1},
};

TEST_F(InterfaceTest, RadialFillsSweepTheRightShareInTheRightDirection) {
  Image* image = ImageAt("Dial", canvasObject, {200, 200}, {100, 100}, Color::White());
  image->type = Image::Type::Filled;
  world.Step(kDt);
  for (const RadialCase& c : kRadials) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    FrameDrawList f = Collect();
    ASSERT_FALSE(f.uiVertices.empty());
    float area = Area(f.uiVertices, 0, f.uiVertices.size());
    // The area alone can't tell a clockwise sweep from an anticlockwise one, so the centre of the
    // filled part is checked as well.
    EXPECT_NEAR(area, c.areaFraction * 100 * 100, 1.0f);
    // Area-weighted centre of the filled part.
    float mx = 0, my = 0;
    for (size_t i = 0; i + 2 < f.uiVertices.size(); i += 3) {
      std::vector<ColorVertex> tri(f.uiVertices.begin() + static_cast<long>(i), f.uiVertices.begin() + static_cast<long>(i) + 3);
      float a = Area(tri, 0, 3);
      // A triangle's centre is the mean of its corners, weighted here by its area, so the result
      // doesn't depend on how the shape is cut into triangles.
      mx += a * (tri[0].position.x + tri[1].position.x + tri[2].position.x) / 3;
      my += a * (tri[0].position.y + tri[1].position.y + tri[2].position.y) / 3;
    }
    // Dividing by the total area gives the centre, and 200 is the dial's own centre on both axes.
    // ThreeQuartersFromLeftClockwise lacks the quarter centred at (-25, -25), so its centre comes
    // out at 25 / 3, about 8.3, on both axes.
    mx = mx / area - 200, my = my / area - 200;
    // Less than one unit off counts as centred, which absorbs rounding; the cases that lean to a
    // side are well beyond that.
    auto side = [](float v) { return std::fabs(v) < 1 ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
    EXPECT_EQ(side(mx), c.cx) << mx;
    EXPECT_EQ(side(my), c.cy) << my;
  }
}

TEST_F(InterfaceTest, SlidersWithoutGraphicsShowTheirValue) {
  RectTransform* area = Element("Slider", canvasObject, {0, 0}, {0, 0}, {0, 0}, {200, 20}, {100, 100});
  auto* slider = area->gameObject().AddComponent<Slider>();
  slider->SetValue(0.3f);
  world.Step(kDt);
  FrameDrawList f = Collect();
  // The slider has no image of its own, so both rectangles are made for it: first the background,
  // then the fill.
  ASSERT_EQ(f.uiVertices.size(), 12u);
  ExpectBox(BoundsOf(f, 0, 6), 100, 100, 300, 120);
  ExpectColor(f.uiVertices[0].color, kSliderBackground);
  // The fill is 0.3 of the 200 units, from 100 to 160.
  ExpectBox(BoundsOf(f, 6, 6), 100, 100, 160, 120);
  ExpectColor(f.uiVertices[6].color, kSliderFill);

  // With a fill rectangle of its own (no graphic), that rectangle shows the fill.
  RectTransform* fill = Element("Fill", &area->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  slider->fillRect = fill;
  slider->direction = Slider::Direction::RightToLeft;
  slider->SetValue(0.75f);
  world.Step(kDt);
  f = Collect();
  // Still two rectangles: the fill rectangle's area takes the place of the plain fill and isn't
  // drawn besides it.
  ASSERT_EQ(f.uiVertices.size(), 12u);
  // From right to left, 0.75 of 200 is 150 units, counted back from the right edge at 300.
  ExpectBox(BoundsOf(f, 6, 6), 150, 100, 300, 120);
}

TEST_F(InterfaceTest, ScrollViewsClipTheirContentToTheViewport) {
  RectTransform* view = Element("Scroll", canvasObject, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {270, 480});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = Element("Content", &view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40});
  content->gameObject().AddComponent<Image>();
  scroll->content = content;
  ImageAt("Outside", canvasObject, {30, 30}, {300, 20}, Color::White());
  world.Step(kDt);
  FrameDrawList f = Collect();
  ASSERT_EQ(f.uiVertices.size(), 12u);
  // The viewport spans 220 to 320 by 430 to 530. The content would reach from 120 to 420, so it is
  // cut at both sides, while its height of 460 to 500 fits and stays as it is.
  ExpectBox(BoundsOf(f, 0, 6), 220, 460, 320, 500);
  SCOPED_TRACE("nothing clips outside the scroll view");
  // The image runs from 30 - 150 to 30 + 150 and keeps its negative edge, so the screen's border
  // does not clip it either.
  ExpectBox(BoundsOf(f, 6, 6), -120, 20, 180, 40);
}

// Radial fills and pictures are fans, not quads: they are cut to the viewport too.
TEST_F(InterfaceTest, ScrollViewsClipFansToTheViewport) {
  RectTransform* view = Element("Scroll", canvasObject, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {270, 480});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = Element("Content", &view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  scroll->content = content;
  // The content covers the viewport exactly, so this centre is (320, 480) on the screen, and
  // without clipping the dial would reach x = 360.
  Image* dial = ImageAt("Dial", &content->gameObject(), {100, 50}, {80, 80}, Color::White());  // half past the right edge
  dial->type = Image::Type::Filled;
  dial->fillMethod = Image::FillMethod::Radial360;
  dial->SetFillAmount(0.8f);
  Image* icon = ImageAt("Icon", &content->gameObject(), {50, 0}, {80, 80}, Color::White());  // half below the bottom
  icon->sprite = "MinigameStack";
  world.Step(kDt);
  FrameDrawList f = Collect();
  // Two plain rectangles would give 12 vertices, so more of them shows that the shapes really were
  // drawn as fans.
  ASSERT_GT(f.uiVertices.size(), 12u);
  Box2 b = BoundsOf(f);
  EXPECT_GE(b.x0, 220 - 0.01f);
  EXPECT_LE(b.x1, 320 + 0.01f);
  EXPECT_GE(b.y0, 430 - 0.01f);
  EXPECT_LE(b.y1, 530 + 0.01f);
  // The bounds before this would also hold if the dial were missing. Only the dial can reach 320,
  // since the icon ends at 270 + 40 = 310.
  EXPECT_NEAR(b.x1, 320, 0.01f) << "the dial reaches the edge, cut there";
  // Only the icon can reach 430, since the dial's lowest point is 480 - 40 = 440.
  EXPECT_NEAR(b.y0, 430, 0.01f) << "the picture reaches the bottom, cut there";
}

// The cards' icons are pictures: every icon name in the content has one, drawn inside its
// image in several colours over the image's own; a name without a picture stays a rectangle.
TEST(SpriteArtTest, EveryIconOfTheContentIsAPictureInsideItsImage) {
  std::ifstream in(ShippedContent() / "minigames.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& m : doc["minigames"]) names.push_back(m["icon"]);
  ASSERT_GE(names.size(), 4u);
  names.push_back("");
  // A name without a picture has to fall back to the plain rectangle without failing.
  names.push_back("NoSuchPicture");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    UiScene s;
    const Color cream{0.99f, 0.95f, 0.86f};
    s.ImageAt("Icon", s.canvasObject, {270, 480}, {120, 120}, cream)->sprite = name;
    s.world.Step(kDt);
    FrameDrawList f = s.Collect();
    ASSERT_GE(f.uiVertices.size(), 6u);
    // The first six vertices are the image's own rectangle, 270 and 480 plus or minus 60; the
    // picture's triangles follow it.
    ExpectBox(UiScene::BoundsOf(f, 0, 6), 210, 420, 330, 540);
    ExpectColor(f.uiVertices[0].color, cream);
    // Whether a picture is expected depends on this prefix alone. An icon in the content named
    // otherwise would be checked as a plain rectangle.
    const bool picture = name.rfind("Minigame", 0) == 0;
    if (!picture) {
      EXPECT_EQ(f.uiVertices.size(), 6u) << "no picture: the plain rectangle";
      continue;
    }
    std::vector<Color> colours;
    for (const ColorVertex& v : f.uiVertices) {
      EXPECT_GE(v.position.x, 210 - 0.01f);
      EXPECT_LE(v.position.x, 330 + 0.01f);
      EXPECT_GE(v.position.y, 420 - 0.01f);
      EXPECT_LE(v.position.y, 540 + 0.01f);
      bool seen = false;
      // Alpha is left out of the comparison, so shades that differ only in opacity count as one
      // colour.
      for (const Color& c : colours) seen = seen || (c.r == v.color.r && c.g == v.color.g && c.b == v.color.b);
      if (!seen) colours.push_back(v.color);
    }
    EXPECT_GE(colours.size(), 4u) << "the image's colour and at least three of the picture";
    // A fifth of 120 * 120 is 2880 square units. Vertices 0 to 5 are skipped, as the image's own
    // rectangle would pass this by itself.
    EXPECT_GT(Area(f.uiVertices, 6, f.uiVertices.size() - 6), 0.2f * 120 * 120) << "the picture fills a good part of the image";
  }
}

TEST_F(InterfaceTest, TextsDrawOneQuadPerVisibleGlyphInTheirColour) {
  FontAtlas font;
  std::string error;
  bool loaded = false;
  // Once a font has loaded, the `||` stops further Load calls, so the first file that works is
  // kept.
  for (const auto& file : FontAtlas::DefaultFontFiles()) loaded = loaded || font.Load(file, error);
  if (!loaded) GTEST_SKIP() << "no DejaVu font installed: " << error;
  RectTransform* rt = Element("Label", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60});
  Text* text = rt->gameObject().AddComponent<Text>();
  text->SetText("<b>GO</b> !");
  text->color = {1, 0.5f, 0, 1};
  text->alignment = TextAnchor::MiddleCenter;
  world.Step(kDt);
  FrameDrawList f = Collect(&font);
  ASSERT_EQ(f.uiVertices.size(), 3u * 6u) << "G, O and ! (tags stripped, the space is blank)";
  for (const ColorVertex& v : f.uiVertices) ExpectColor(v.color, {1, 0.5f, 0, 1});
  Box2 b = BoundsOf(f);
  // The label is 300 wide and centred at 270, so the glyphs must lie between 120 and 420; the
  // centred alignment puts their middle near 480.
  EXPECT_GT(b.x0, 120);
  EXPECT_LT(b.x1, 420);
  EXPECT_NEAR((b.y0 + b.y1) * 0.5f, 480, 10);
  EXPECT_TRUE(Collect(nullptr).uiVertices.empty()) << "no font, no text";
}

TEST_F(InterfaceTest, CanvasModesPickTheirPass) {
  ImageAt("Overlay", canvasObject, {10, 10}, {2, 2}, Color::White());
  GameObject* camObject = world.CreateGameObject("UiCamera");
  Camera* cam = camObject->AddComponent<Camera>();
  GameObject* camCanvasObject = world.CreateGameObject("CameraCanvas");
  Canvas* camCanvas = camCanvasObject->AddComponent<Canvas>();
  camCanvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  camCanvas->worldCamera = cam;
  ImageAt("Hud", camCanvasObject, {10, 10}, {2, 2}, Color::White());
  GameObject* worldCanvasObject = world.CreateGameObject("WorldCanvas");
  worldCanvasObject->layer = 5;
  Canvas* worldCanvas = worldCanvasObject->AddComponent<Canvas>();
  worldCanvas->renderMode = Canvas::RenderMode::WorldSpace;
  // Nothing here adds a RectTransform, so this relies on the canvas having brought one to its
  // object.
  worldCanvasObject->GetComponent<RectTransform>()->SetSizeDelta({4, 2});
  worldCanvasObject->transform().SetPosition({0, 3, 10});
  Element("Sign", worldCanvasObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0})->gameObject().AddComponent<Image>();
  world.Step(kDt);

  FrameDrawList f = Collect();
  ASSERT_EQ(f.uiBatches.size(), 3u);
  EXPECT_EQ(f.uiBatches[0].pass, UiBatch::Pass::Overlay);
  EXPECT_EQ(f.uiBatches[1].pass, UiBatch::Pass::Camera);
  EXPECT_EQ(f.uiBatches[1].camera, cam);
  EXPECT_EQ(f.uiBatches[2].pass, UiBatch::Pass::World);
  EXPECT_EQ(f.uiBatches[2].layer, 5);
  EXPECT_NEAR(f.uiBatches[2].origin.z, 10, 1e-4f);
  // World-space vertices are world units around the canvas.
  Box2 b = BoundsOf(f, f.uiBatches[2].firstVertex, f.uiBatches[2].vertexCount);
  // The canvas is 4 by 2 world units around (0, 3, 10) and Sign fills it, which gives -2 to 2
  // across and 2 to 4 up.
  ExpectBox(b, -2, 2, 2, 4);
  EXPECT_NEAR(f.uiVertices[f.uiBatches[2].firstVertex].position.z, 10, 1e-4f);

  // Without an enabled render camera a camera canvas draws as an overlay.
  cam->SetEnabled(false);
  // The camera is switched off and no step follows, so the pass is chosen while collecting.
  f = Collect();
  EXPECT_EQ(f.uiBatches[1].pass, UiBatch::Pass::Overlay);
}

// A world-space label a short way in front of the camera draws over the scene; one far off,
// behind the camera or seen by a flat camera stays depth tested.
TEST_F(InterfaceTest, OnlyNearWorldLabelsDrawOverTheScene) {
  CameraPass pass;
  pass.eye = {0, 6, -6};
  pass.forward = Vec3{0, -0.3f, 1}.Normalized();
  struct Case {
    Vec3 origin;
    UiBatch::Pass kind;
    bool orthographic, over;
  };
  // Measured along the view direction, the origins at z 4, 12, 40 and -10 lie about 10.7, 18.4,
  // 45.2 and -2.7 units from the eye. The limit for drawing over the scene has to fall between the
  // second and the third. The last two cases repeat the nearest origin, so that only the flat
  // camera or the pass can make the difference.
  const Case cases[] = {
      {{0, 2, 4}, UiBatch::Pass::World, false, true},     // a gate just ahead of the runner
      {{1.5f, 2, 12}, UiBatch::Pass::World, false, true},  // one of a row, a little farther
      {{0, 2, 40}, UiBatch::Pass::World, false, false},    // far down the track
      {{0, 2, -10}, UiBatch::Pass::World, false, false},   // behind the camera
      {{0, 2, 4}, UiBatch::Pass::World, true, false},
      {{0, 2, 4}, UiBatch::Pass::Overlay, false, false},
  };
  for (const Case& c : cases) {
    // The batch is filled in by hand, without a world or a canvas: the pass kind and the origin
    // are what sets these cases apart.
    UiBatch b;
    b.pass = c.kind;
    b.origin = c.origin;
    pass.orthographic = c.orthographic;
    EXPECT_EQ(DrawnOverScene(pass, b), c.over) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
  }
}

// ---------------------------------------------------------------------------------------
// The 3D scene

class SceneTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(const std::string& name, float depth = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->tag = Camera::kMainCameraTag;
    // The camera is not turned, so it looks along +z from z = -10, and an object at z = 5 is 15
    // units away.
    go->transform().SetPosition({0, 0, -10});
    Camera* c = go->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  MeshRenderer* Mesh(const std::string& name, Vec3 at, Material* m = nullptr, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    // The position is set in world space after parenting, so `at` holds whatever the parent's own
    // place is.
    go->transform().SetPosition(at);
    return go->AddComponent<MeshRenderer>(PrimitiveShape::Box, m);
  }
  Material* MakeMaterial(const std::string& name, Color c, bool transparent = false) {
    Material* m = world.CreateAsset<Material>(name);
    m->SetColor(c);
    m->SetTransparent(transparent);
    return m;
  }
  static std::vector<std::string> Names(const std::vector<MeshDraw>& draws) {
    std::vector<std::string> out;
    // Names follow the order of the draws, so comparing them checks both what is drawn and when.
    for (const MeshDraw& d : draws) out.push_back(d.renderer->gameObject().name);
    return out;
  }
  FrameDrawList Collect() {
    FrameDrawList f;
    CollectScene(world, nullptr, f);
    return f;
  }

  World world;
};

TEST_F(SceneTest, EachCameraDrawsTheActiveEnabledObjectsOnItsLayers) {
  Camera* cam = MakeCamera("Main");
  // Just one layer is taken away, so OtherLayer can be missing for no other reason. The other
  // hidden objects too have a single cause each: an inactive parent, a disabled renderer, an
  // inactive object.
  cam->cullingMask.Remove(LayerMask::FromLayer(3));
  Mesh("Visible", {0, 0, 0});
  Mesh("OtherLayer", {1, 0, 0})->gameObject().layer = 3;
  GameObject* hiddenParent = world.CreateGameObject("HiddenParent");
  Mesh("UnderInactive", {2, 0, 0}, nullptr, &hiddenParent->transform());
  hiddenParent->SetActive(false);
  Mesh("Disabled", {3, 0, 0})->SetEnabled(false);
  Mesh("Inactive", {4, 0, 0})->gameObject().SetActive(false);
  Camera* off = MakeCamera("Off");
  off->SetEnabled(false);
  world.Step(kDt);

  FrameDrawList f = Collect();
  // A disabled camera gets no pass at all, not an empty one.
  ASSERT_EQ(f.passes.size(), 1u);
  EXPECT_EQ(f.passes[0].camera, cam);
  EXPECT_EQ(Names(f.passes[0].opaque), std::vector<std::string>{"Visible"});
  // The mesh was made without a material, and such a mesh draws white.
  ExpectColor(f.passes[0].opaque[0].color, Color::White());
}

TEST_F(SceneTest, CamerasDrawInDepthOrderWithTheirOwnSettings) {
  // Created first but with the greater depth, so the order of creation would give the wrong
  // result.
  Camera* ui = MakeCamera("UiCamera", 5);
  ui->clearFlags = CameraClearFlags::Depth;
  ui->cullingMask = LayerMask::FromLayer(8);
  Camera* main = MakeCamera("Main", -1);
  // The two masks don't overlap: layer 8 belongs to the interface camera alone, so an object
  // listed in both passes would show up as a failure.
  main->cullingMask.Remove(LayerMask::FromLayer(8));
  main->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  Mesh("World", {0, 0, 0});
  Mesh("Lifted", {0, 1, 0})->gameObject().layer = 8;
  world.Step(kDt);

  FrameDrawList f = Collect();
  ASSERT_EQ(f.passes.size(), 2u);
  EXPECT_EQ(f.passes[0].camera, main);
  EXPECT_EQ(f.passes[1].camera, ui);
  EXPECT_EQ(Names(f.passes[0].opaque), std::vector<std::string>{"World"});
  EXPECT_EQ(Names(f.passes[1].opaque), std::vector<std::string>{"Lifted"});
  EXPECT_EQ(f.passes[1].clearFlags, CameraClearFlags::Depth);
  ExpectColor(f.passes[0].background, {0.2f, 0.3f, 0.4f, 1});
  EXPECT_TRUE(ApproxEqual(f.passes[0].viewProjection, main->viewProjectionMatrix()));
}

TEST_F(SceneTest, ModelMatricesComposeTheHierarchy) {
  MakeCamera("Main");
  GameObject* parent = world.CreateGameObject("Parent");
  parent->transform().SetPosition({1, 2, 3});
  parent->transform().SetEulerAngles({0, 90, 0});
  // The parent's scale also stretches the child's offset: a local position of 1 unit ends up 2
  // units from the parent.
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = world.CreateGameObject("Child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  child->transform().SetLocalEulerAngles({30, 0, 0});
  child->transform().SetLocalScale({1, 0.5f, 3});
  child->AddComponent<MeshRenderer>(PrimitiveShape::Sphere);
  world.Step(kDt);

  FrameDrawList f = Collect();
  ASSERT_EQ(f.passes[0].opaque.size(), 1u);
  const Mat4& m = f.passes[0].opaque[0].model;
  for (Vec3 corner : {Vec3{0.5f, 0.5f, 0.5f}, Vec3{-0.5f, 0.5f, -0.5f}, Vec3{0, -0.5f, 0}}) {
    // The expected point comes from the transform itself, so the test asks that drawing and game
    // code agree on where a point of the shape is. The child's rotation and uneven scale make a
    // wrong order of multiplication visible.
    Vec3 want = child->transform().TransformPoint(corner), got = m.MultiplyPoint3x4(corner);
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }
  EXPECT_EQ(f.passes[0].opaque[0].shape, PrimitiveShape::Sphere);
}

TEST_F(SceneTest, OpaqueByQueueAndOrderTransparentBackToFront) {
  MakeCamera("Main");
  Material* red = MakeMaterial("Red", {1, 0, 0, 1});
  Material* early = MakeMaterial("Early", {0, 1, 0, 1});
  // A lower queue draws earlier, so Green comes first although it was created after both red
  // meshes and lies farther away.
  early->SetRenderQueue(kRenderQueueGeometry - 100);
  Material* glass = MakeMaterial("Glass", {1, 1, 1, 0.5f}, true);
  // Created before Red with the same material, so only its sorting order can move it behind.
  Mesh("RedLate", {0, 0, 0}, red)->sortingOrder = 1;
  Mesh("Red", {0, 0, 0}, red);
  Mesh("Green", {0, 0, 5}, early);
  // From the camera at z = -10 the distances are 10, 30 and 20. They are created out of order, so
  // neither the order of creation nor its reverse gives the expected list.
  Mesh("GlassNear", {0, 0, 0}, glass);
  Mesh("GlassFar", {0, 0, 20}, glass);
  Mesh("GlassMiddle", {0, 0, 10}, glass);
  world.Step(kDt);

  FrameDrawList f = Collect();
  EXPECT_EQ(Names(f.passes[0].opaque), (std::vector<std::string>{"Green", "Red", "RedLate"}));
  EXPECT_EQ(Names(f.passes[0].transparent), (std::vector<std::string>{"GlassFar", "GlassMiddle", "GlassNear"}));
  ExpectColor(f.passes[0].transparent[0].color, {1, 1, 1, 0.5f});
}

TEST_F(SceneTest, SpritesTrailsAndParticlesBecomeBlendedQuads) {
  MakeCamera("Main");
  GameObject* glow = world.CreateGameObject("Glow");
  glow->transform().SetPosition({0, 1, 0});
  glow->transform().SetLocalScale({2, 2, 2});
  auto* sprite = glow->AddComponent<SpriteRenderer>();
  sprite->color = {1, 0.5f, 0.25f, 0.5f};
  // The two colours multiply channel by channel: {1, 0.5, 0.25, 0.5} times {0.5, 1, 1, 1} gives
  // {0.5, 0.5, 0.25, 0.5}.
  sprite->SetSharedMaterial(MakeMaterial("Tint", {0.5f, 1, 1, 1}));

  GameObject* runner = world.CreateGameObject("Runner");
  auto* trail = runner->AddComponent<TrailRenderer>();
  trail->AddPosition({0, 0, 0});
  trail->AddPosition({0, 0, 1});
  trail->AddPosition({0, 0, 2});

  GameObject* sparks = world.CreateGameObject("Sparks");
  auto* ps = sparks->AddComponent<ParticleSystem>();
  Particle p;
  p.position = {0, 0, 0};
  p.startSize = 0.5f;
  p.startLifetime = 1;
  p.remainingLifetime = 1;
  ps->SetParticles(std::vector<Particle>{p, p});
  // Collected without stepping the world, so the particles are read just as they were set, with no
  // time passed.
  FrameDrawList f = Collect();

  ASSERT_EQ(f.passes.size(), 1u);
  const CameraPass& pass = f.passes[0];
  EXPECT_TRUE(pass.opaque.empty());
  // Sprite: one quad; trail: two segments; particles: one quad each.
  ASSERT_EQ(pass.effects.size(), 6u + 12u + 12u);
  bool foundSprite = false;
  for (size_t i = 0; i < pass.effects.size(); i += 6) {
    Color c = pass.effects[i].color;
    // The sprite is looked for by its colour, so its place among the effects doesn't matter.
    if (std::fabs(c.r - 0.5f) < 1e-4f && std::fabs(c.g - 0.5f) < 1e-4f && std::fabs(c.b - 0.25f) < 1e-4f) {
      foundSprite = true;
      EXPECT_NEAR(c.a, 0.5f, 1e-4f);
      Box2 b;
      for (size_t k = i; k < i + 6; ++k) b.Add(pass.effects[k].position);
      // A sprite one unit wide at scale 2 around (0, 1) covers -1 to 1 across and 0 to 2 up.
      ExpectBox(b, -1, 0, 1, 2, 1e-4f);
    }
  }
  EXPECT_TRUE(foundSprite) << "sprite colour times material colour";
  // Particles face the camera (looking along +z): their quads are flat in z, 0.5 wide.
  Box2 last;
  // The last six vertices are taken as a particle, so this part does rely on particles coming
  // after the sprite and the trail. Both particles are the same, so either may be last.
  for (size_t k = pass.effects.size() - 6; k < pass.effects.size(); ++k) {
    EXPECT_NEAR(pass.effects[k].position.z, 0, 1e-5f);
    last.Add(pass.effects[k].position);
  }
  ExpectBox(last, -0.25f, -0.25f, 0.25f, 0.25f, 1e-5f);
}

// Wind and speed lines: a particle drawn stretched is a streak back along its flight, as wide
// as its size, facing the camera; a resting one stays a square.
TEST_F(SceneTest, StretchedParticlesAreStreaksAlongTheirFlight) {
  MakeCamera("Main");  // at z -10, looking along +z
  GameObject* wind = world.CreateGameObject("Wind");
  auto* ps = wind->AddComponent<ParticleSystem>();
  // The streak's length is speed times this scale: 2 * 0.5 = 1 unit.
  ps->renderer.velocityScale = 0.5f;
  Particle flying;
  flying.position = {0, 0, 0};
  flying.velocity = {2, 0, 0};
  flying.startSize = 0.5f;
  Particle resting = flying;
  resting.velocity = {};
  ps->SetParticles(std::vector<Particle>{flying, resting});
  // Without a step the flying particle is still at the origin, which fixes where its streak must
  // end.
  FrameDrawList f = Collect();
  ASSERT_EQ(f.passes.size(), 1u);
  ASSERT_EQ(f.passes[0].effects.size(), 12u);
  Box2 streak, square;
  for (size_t k = 0; k < 6; ++k) streak.Add(f.passes[0].effects[k].position);
  for (size_t k = 6; k < 12; ++k) square.Add(f.passes[0].effects[k].position);
  // The streak trails behind the flight towards +x, from -1 up to the particle at 0, and is 0.5
  // wide like its size.
  ExpectBox(streak, -1, -0.25f, 0, 0.25f, 1e-4f);
  // Without speed there is no direction to stretch along, so the particle keeps a square of 0.5
  // around its position.
  ExpectBox(square, -0.25f, -0.25f, 0.25f, 0.25f, 1e-4f);
}

}  // namespace
}  // namespace gobble::testing
