/*
 * Turns the canvases of a world into coloured triangles for the frame's draw list.
 * CollectInterface refreshes the layout, gathers the canvases that sort on their own, orders them
 * and gives each a batch, which is a range in one shared vertex list. A BatchWriter then walks
 * that canvas's objects depth first, parents before children, and appends their images, texts and
 * slider defaults in that order. Quad and Polygon are the two places where vertices are written,
 * and both cut screen batches to the scroll views the walk is currently inside.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "frontend/desktop/draw_lists.h"
#include "frontend/desktop/font_atlas.h"
#include "frontend/desktop/sprite_art.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {
namespace {

// FindCanvases uses this test to start a batch and DrawTree uses it to skip the same canvas, so
// the two must agree or a nested canvas would be drawn twice or not at all.
bool SortsOnItsOwn(const Canvas& c) { return c.sortingCanvas() == &c; }

// Axis-aligned clip rectangle in the batch's coordinates.
struct Clip {
  // Left, bottom, right and top, with y upwards, so the first pair holds the smaller values.
  float x0, y0, x1, y1;
};

// Writes one batch. Pressed graphics, default fills and clips belong to that batch, so a fresh
// writer is made for each canvas. It keeps a reference to the vertex list, which has to outlive
// it.
class BatchWriter {
 public:
  BatchWriter(const FontAtlas* font, bool screenSpace, std::vector<ColorVertex>& out)
      : _font(font), _screen(screenSpace), _out(out) {}

  void DrawTree(const GameObject& go, const Canvas& batchCanvas);

 private:
  // Flattens screen batches to z = 0, which the clipping code also writes for its cut corners.
  // World batches keep their depth.
  Vec3 ToBatch(const Transform& t, Vec2 local) const {
    Vec3 p = t.TransformPoint({local.x, local.y, 0});
    if (_screen) p.z = 0;
    return p;
  }
  // Plain shapes take their colour through the atlas's solid spot, so they can share a vertex list
  // with text.
  Vec2 SolidUv() const { return _font ? _font->solidUv() : Vec2{}; }

  // A rectangle in an element's local units; uv0 at its top-left, uv1 at its bottom-right.
  void Quad(const Transform& t, Rect r, Vec2 uv0, Vec2 uv1, Color c);
  void Polygon(const Transform& t, const std::vector<Vec2>& fan, Color c);  // fan[0] is the hub
  void DrawImage(const Image& image, Color c);
  void DrawText(const Text& text, Color c);
  void DrawSliderDefaults(const Slider& slider, bool& drewFill);
  Color TintFor(const Graphic& g) const;
  void CollectPressed(const GameObject& root);

  const FontAtlas* _font;
  bool _screen;
  std::vector<ColorVertex>& _out;
  // Filled once at the batch's root, before anything is drawn, because a button's target graphic
  // may come earlier in the walk than the button.
  std::unordered_set<const Graphic*> _pressed;
  std::unordered_set<const GameObject*> _defaultFills;  // fill rectangles with no graphic
  // Used as a stack during the walk. Nested scroll views all apply, so what shows is the overlap
  // of their viewports.
  std::vector<Clip> _clips;
};

void BatchWriter::Quad(const Transform& t, Rect r, Vec2 uv0, Vec2 uv1, Color c) {
  // Empty and invisible rectangles add no vertices, which lets CollectInterface drop a batch that
  // shows nothing.
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // Corners run bottom-left, top-left, top-right, bottom-right. The texture coordinates below
  // follow the same order, and since uv0 belongs to the top-left, the bottom-left corner pairs
  // uv0.x with uv1.y.
  Vec3 p[4] = {ToBatch(t, {r.xMin(), r.yMin()}), ToBatch(t, {r.xMin(), r.yMax()}), ToBatch(t, {r.xMax(), r.yMax()}),
               ToBatch(t, {r.xMax(), r.yMin()})};
  Vec2 uv[4] = {{uv0.x, uv1.y}, uv0, {uv1.x, uv0.y}, uv1};
  // Inside a scroll view: cut what lies outside its viewport (axis-aligned screen quads only).
  bool aligned = p[0].x == p[1].x && p[2].x == p[3].x && p[0].y == p[3].y && p[1].y == p[2].y && p[0].x < p[2].x && p[0].y < p[1].y;
  if (_screen && aligned && !_clips.empty()) {
    // The uncut edges are kept beside the cut ones because the texture lookup below measures from
    // them. The aligned test has already ruled out a zero width or height there.
    float x0 = p[0].x, y0 = p[0].y, x1 = p[2].x, y1 = p[2].y;
    float cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    for (const Clip& k : _clips) {
      cx0 = std::max(cx0, k.x0), cy0 = std::max(cy0, k.y0);
      cx1 = std::min(cx1, k.x1), cy1 = std::min(cy1, k.y1);
    }
    if (cx0 >= cx1 || cy0 >= cy1) return;
    // Moves the texture edge along with the cut, so a glyph is trimmed and not squeezed. A quad
    // from x 100 to 200 with u from 0.2 to 0.4, cut at x 150, gets Lerp(0.2, 0.4, 0.5) = 0.3 at
    // its new edge.
    auto u = [&](float x) { return Lerp(uv0.x, uv1.x, (x - x0) / (x1 - x0)); };
    auto v = [&](float y) { return Lerp(uv1.y, uv0.y, (y - y0) / (y1 - y0)); };  // uv y runs downwards
    p[0] = {cx0, cy0, 0}, p[1] = {cx0, cy1, 0}, p[2] = {cx1, cy1, 0}, p[3] = {cx1, cy0, 0};
    uv[0] = {u(cx0), v(cy0)}, uv[1] = {u(cx0), v(cy1)}, uv[2] = {u(cx1), v(cy1)}, uv[3] = {u(cx1), v(cy0)};
  }
  ColorVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {p[i], uv[i], c};
  // Two triangles that share the diagonal from bottom-left to top-right.
  _out.insert(_out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Cuts a convex polygon (screen units) to the part inside `k`, one edge of `k` at a time.
void ClipConvex(std::vector<Vec3>& poly, const Clip& k) {
  // Keeps the corners on the inner side of one line and adds a point wherever an edge crosses it.
  // A triangle with one corner outside becomes a four-sided shape; one wholly outside becomes
  // empty, and later cuts leave it empty.
  auto cut = [&poly](auto inside, auto cross) {
    std::vector<Vec3> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vec3& a = poly[i];
      const Vec3& b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  auto atX = [](float x) {
    // Called only when the two ends lie on different sides of the line, so b.x - a.x can't be
    // zero.
    return [x](const Vec3& a, const Vec3& b) { return Vec3{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x), 0}; };
  };
  auto atY = [](float y) {
    return [y](const Vec3& a, const Vec3& b) { return Vec3{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y, 0}; };
  };
  // Each cut works on what the one before it left. The result may have fewer than three points,
  // which the caller has to check.
  cut([&k](const Vec3& p) { return p.x >= k.x0; }, atX(k.x0));
  cut([&k](const Vec3& p) { return p.x <= k.x1; }, atX(k.x1));
  cut([&k](const Vec3& p) { return p.y >= k.y0; }, atY(k.y0));
  cut([&k](const Vec3& p) { return p.y <= k.y1; }, atY(k.y1));
}

// Draws a fan of n points as n - 2 triangles: five points give three triangles, nine vertices.
void BatchWriter::Polygon(const Transform& t, const std::vector<Vec2>& fan, Color c) {
  if (fan.size() < 3 || c.a <= 0) return;
  std::vector<Vec3> p;
  p.reserve(fan.size());
  for (Vec2 q : fan) p.push_back(ToBatch(t, q));
  // Inside a scroll view: only the part within its viewport (fans are convex).
  if (_screen)
    for (const Clip& k : _clips) ClipConvex(p, k);
  if (p.size() < 3) return;
  Vec2 uv = SolidUv();
  // Taken after the cuts, since the original first point may have been cut away. Any corner of a
  // convex outline can serve as the hub.
  ColorVertex hub{p[0], uv, c};
  for (size_t i = 1; i + 1 < p.size(); ++i) _out.insert(_out.end(), {hub, ColorVertex{p[i], uv, c}, ColorVertex{p[i + 1], uv, c}});
}

// Where a ray from `from` (inside or on the border of r) along `dir` leaves r.
Vec2 ExitPoint(Rect r, Vec2 from, Vec2 dir) {
  // Finds the nearest of the sides the ray is heading for. In a rectangle 100 wide and 50 high at
  // the origin, a ray from (50, 25) along (1, 0) gets t = 50 and leaves at (100, 25). Components
  // within 1e-6 of zero count as parallel to that side, which avoids dividing by almost nothing.
  float t = 1e30f;
  if (dir.x > 1e-6f) t = std::min(t, (r.xMax() - from.x) / dir.x);
  if (dir.x < -1e-6f) t = std::min(t, (r.xMin() - from.x) / dir.x);
  if (dir.y > 1e-6f) t = std::min(t, (r.yMax() - from.y) / dir.y);
  if (dir.y < -1e-6f) t = std::min(t, (r.yMin() - from.y) / dir.y);
  // Rounding can put the start a hair outside the rectangle; the ray must not run backwards then.
  return from + dir * std::max(0.0f, t);
}

// The filled part of a radial image: a fan around `hub` from angle `start` (radians,
// counter-clockwise from +x) through `sweep` (negative: clockwise).
std::vector<Vec2> RadialFan(Rect r, Vec2 hub, float start, float sweep) {
  // Collects the hub, the border point at the start angle, the corners passed and the border point
  // at the end angle. On a square with the hub in the centre, a start at 90 degrees and a sweep of
  // -90 give the hub, top middle, top-right corner and right middle.
  std::vector<Vec2> fan{hub};
  auto dirAt = [](float a) { return Vec2{std::cos(a), std::sin(a)}; };
  fan.push_back(ExitPoint(r, hub, dirAt(start)));
  // Corners passed on the way, in sweep order.
  std::vector<std::pair<float, Vec2>> corners;
  for (Vec2 c : {r.min(), Vec2{r.xMax(), r.yMin()}, r.max(), Vec2{r.xMin(), r.yMax()}}) {
    Vec2 d = c - hub;
    // A corner that is itself the hub has no direction from it.
    if (d.Length() < 1e-5f) continue;
    // Becomes the angle travelled from the start in the direction of the sweep, from 0 up to a
    // full turn. With a clockwise sweep from 90 degrees, a corner at 45 degrees gives -45, turned
    // into 45.
    float a = std::atan2(d.y, d.x) - start;
    if (sweep < 0) a = -a;
    a = std::fmod(a, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    // Corners at either end of the sweep are left out, because the border points already cover
    // them.
    if (a > 1e-5f && a < std::fabs(sweep) - 1e-5f) corners.push_back({a, c});
  }
  std::sort(corners.begin(), corners.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& c : corners) fan.push_back(c.second);
  fan.push_back(ExitPoint(r, hub, dirAt(start + sweep)));
  return fan;
}

// Other image types get their whole rectangle, with any picture for the sprite name on top. Filled
// images get the part their fill amount asks for: a strip for the straight methods, a fan for the
// radial ones.
void BatchWriter::DrawImage(const Image& image, Color c) {
  const RectTransform& rt = image.rectTransform();
  Rect r = rt.rect();
  const Transform& t = rt.transform();
  if (image.type != Image::Type::Filled) {
    Quad(t, r, SolidUv(), SolidUv(), c);
    if (const std::vector<SpriteShape>* art = image.sprite.empty() ? nullptr : SpriteArt(image.sprite)) {
      std::vector<Vec2> outline;
      for (const SpriteShape& shape : *art) {
        outline.clear();
        // Maps the picture's unit square onto the rectangle: (0.5, 0.25) in a 100 by 100 rectangle
        // starting at (-50, -50) lands on (0, -25).
        for (Vec2 u : shape.outline) outline.push_back({r.x + u.x * r.width, r.y + u.y * r.height});
        Color sc = shape.color;
        // The shapes keep their own colours and take only the image's alpha, so a pressed tint
        // darkens the rectangle behind them but not the picture.
        sc.a *= c.a;
        Polygon(t, outline, sc);
      }
    }
    return;
  }
  float f = image.fillAmount();
  if (f <= 0) return;
  int origin = image.fillOrigin;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      float w = r.width * f;
      // Origin 1 anchors the strip at the right edge: a width of 200 filled to 0.25 covers the
      // last 50 units.
      return Quad(t, origin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height), SolidUv(), SolidUv(), c);
    }
    case Image::FillMethod::Vertical: {
      float h = r.height * f;
      return Quad(t, origin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h), SolidUv(), SolidUv(), c);
    }
    default:
      break;
  }
  if (f >= 1) return Quad(t, r, SolidUv(), SolidUv(), c);
  const float cw = image.fillClockwise ? -1.0f : 1.0f;  // clockwise turns towards negative angles
  const float half = kPi * 0.5f;
  Vec2 hub;
  float start = 0, full = 0;
  if (image.fillMethod == Image::FillMethod::Radial360) {
    // Origin 0 bottom, 1 right, 2 top, 3 left: the side the sweep starts from.
    static constexpr float kStart[4] = {-kPi * 0.5f, 0, kPi * 0.5f, kPi};
    hub = r.center();
    // The mask keeps the index within the four entries whatever number the origin holds.
    start = kStart[origin & 3];
    full = 2 * kPi;
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    // Origin 0 bottom, 1 left, 2 top, 3 right: the edge whose middle is the hub.
    static constexpr float kInward[4] = {kPi * 0.5f, 0, -kPi * 0.5f, kPi};
    Vec2 hubs[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    hub = hubs[origin & 3];
    // Backs off a quarter turn from the inward direction, so that a full half turn is centred on
    // it. Origin 0 clockwise starts at 90 + 90 = 180 degrees and ends at 0.
    start = kInward[origin & 3] - cw * half;
    full = kPi;
  } else {
    // Origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right: the corner that is the hub.
    static constexpr float kDiagonal[4] = {kPi * 0.25f, -kPi * 0.25f, -kPi * 0.75f, kPi * 0.75f};
    Vec2 hubs[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    hub = hubs[origin & 3];
    // Backs off an eighth of a turn from the diagonal, so a full sweep runs from one side of the
    // corner to the other. Origin 0 clockwise goes from 90 degrees to 0.
    start = kDiagonal[origin & 3] - cw * half * 0.5f;
    full = half;
  }
  Polygon(t, RadialFan(r, hub, start, cw * full * f), c);
}

// Each placed glyph goes through Quad, so a scroll view can cut a letter partway.
void BatchWriter::DrawText(const Text& text, Color c) {
  if (!_font || !_font->loaded() || text.shownText().empty()) return;
  const RectTransform& rt = text.rectTransform();
  TextLayout layout = LayoutText(*_font, text.shownText(), rt.rect(), {text.fontSize, text.lineSpacing, text.alignment, text.wordWrap});
  for (const PlacedGlyph& g : layout.glyphs) Quad(rt.transform(), g.box, g.uv0, g.uv1, c);
}

// Stands in for the parts of a slider that have no graphic: a background on its own rectangle, and
// a fill that is either left for the walk or drawn here. The default colours know nothing of
// groups, so the group's alpha is applied by hand.
void BatchWriter::DrawSliderDefaults(const Slider& slider, bool& drewFill) {
  const GameObject& go = slider.gameObject();
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  float alpha = GroupAlpha(go);
  if (!go.GetComponent<Graphic>()) {
    Color bg = kSliderBackground;
    bg.a *= alpha;
    Quad(rt->transform(), rt->rect(), SolidUv(), SolidUv(), bg);
  }
  RectTransform* fill = slider.fillRect.Get();
  if (fill && fill->GetComponent<Graphic>()) return;  // the fill draws itself
  if (fill) {
    _defaultFills.insert(&fill->gameObject());  // drawn when the walk reaches it
    return;
  }
  // No fill rectangle at all: show the value over the slider's own rectangle.
  Rect r = rt->rect();
  // The part grows from the side the direction starts at. TopToBottom with a height of 40 and a
  // value of 0.25 covers the top 10 units.
  float t = slider.normalizedValue();
  Rect part = r;
  switch (slider.direction) {
    case Slider::Direction::LeftToRight: part.width = r.width * t; break;
    case Slider::Direction::RightToLeft: part = Rect(r.xMax() - r.width * t, r.y, r.width * t, r.height); break;
    case Slider::Direction::BottomToTop: part.height = r.height * t; break;
    case Slider::Direction::TopToBottom: part = Rect(r.x, r.yMax() - r.height * t, r.width, r.height * t); break;
  }
  Color fc = kSliderFill;
  fc.a *= alpha;
  Quad(rt->transform(), part, SolidUv(), SolidUv(), fc);
  drewFill = true;
}

Color BatchWriter::TintFor(const Graphic& g) const {
  Color c = g.DrawColor();
  if (_pressed.count(&g)) c = {c.r * kPressedTint, c.g * kPressedTint, c.b * kPressedTint, c.a};
  return c;
}

void BatchWriter::CollectPressed(const GameObject& root) {
  for (Button* b : root.GetComponentsInChildren<Button>()) {
    if (!b->isActiveAndEnabled() || !b->isPressed()) continue;
    const Graphic* target = b->targetGraphic.Get();
    // A button without a chosen target darkens the graphic on its own object.
    if (!target) target = b->GetComponent<Graphic>();
    if (target) _pressed.insert(target);
  }
}

void BatchWriter::DrawTree(const GameObject& go, const Canvas& batchCanvas) {
  // The recursion comes through here for every object, but the pressed buttons are gathered once,
  // at the batch's root.
  if (&go == &batchCanvas.gameObject()) CollectPressed(go);
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) rt->SyncChain();
  bool drewFill = false;
  for (const auto& comp : go.components()) {
    if (!comp || !comp->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(comp.get()))
      DrawImage(*image, TintFor(*image));
    else if (auto* text = dynamic_cast<const Text*>(comp.get()))
      DrawText(*text, TintFor(*text));
    else if (auto* slider = dynamic_cast<const Slider*>(comp.get()))
      DrawSliderDefaults(*slider, drewFill);
  }
  // Checked after the components, so a slider met earlier in the walk has already registered this
  // object.
  if (_defaultFills.count(&go) && !go.GetComponent<Graphic>()) {
    const RectTransform* rt = go.GetComponent<RectTransform>();
    Color fc = kSliderFill;
    fc.a *= GroupAlpha(go);
    if (rt) Quad(rt->transform(), rt->rect(), SolidUv(), SolidUv(), fc);
  }

  // A scroll view shows its content only inside its viewport.
  size_t clipsBefore = _clips.size();
  // Pushed after the object's own graphics are drawn, so the viewport cuts the children but not
  // the scroll view's background.
  for (const ScrollRect* s : go.GetComponents<ScrollRect>()) {
    if (!s->enabled()) continue;
    Rect v = s->viewRect().WorldRect();
    _clips.push_back({v.xMin(), v.yMin(), v.xMax(), v.yMax()});
  }
  for (const Transform* child : go.transform().children()) {
    const GameObject& c = child->gameObject();
    if (!c.activeSelf() || c.destroyRequested()) continue;
    if (const Canvas* nested = c.GetComponent<Canvas>()) {
      if (!nested->enabled()) continue;          // a switched-off canvas hides its subtree
      if (SortsOnItsOwn(*nested)) continue;      // drawn as a batch of its own
    }
    DrawTree(c, batchCanvas);
  }
  // Drops this object's clips again, or they would cut its siblings too.
  _clips.resize(clipsBefore);
}

// Keeps searching below a canvas it has found, because independent canvases can be nested. Parents
// come out before their children.
void FindCanvases(const GameObject& go, std::vector<const Canvas*>& out) {
  if (!go.activeSelf() || go.destroyRequested()) return;
  if (const Canvas* c = go.GetComponent<Canvas>()) {
    if (!c->enabled()) return;
    if (SortsOnItsOwn(*c)) out.push_back(c);
  }
  for (const Transform* child : go.transform().children()) FindCanvases(child->gameObject(), out);
}

}  // namespace

void CollectInterface(World& world, const FontAtlas* font, FrameDrawList& out) {
  // Layout as of now: the frame's updates may have moved things since it was last refreshed.
  world.eventSystem().RefreshLayout();
  std::vector<const Canvas*> canvases;
  for (GameObject* root : world.Roots()) FindCanvases(*root, canvases);
  // Canvases with equal orders must stay in hierarchy order, which a plain sort would not promise.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->effectiveSortingOrder() < b->effectiveSortingOrder(); });
  for (const Canvas* canvas : canvases) {
    // The root canvas decides how a nested one is rendered, while the layer, order and position
    // come from the canvas itself.
    const Canvas* root = canvas->rootCanvas();
    UiBatch batch;
    batch.canvas = canvas;
    batch.layer = canvas->gameObject().layer;
    batch.sortingOrder = canvas->effectiveSortingOrder();
    if (root->renderMode == Canvas::RenderMode::WorldSpace) {
      batch.pass = UiBatch::Pass::World;
      batch.origin = canvas->transform().position();
    } else if (root->renderMode == Canvas::RenderMode::ScreenSpaceCamera) {
      auto* cam = dynamic_cast<const Camera*>(root->worldCamera.Get());
      // Without an enabled camera the batch stays in its default pass.
      if (cam && cam->isActiveAndEnabled()) {
        batch.pass = UiBatch::Pass::Camera;
        batch.camera = cam;
      }
    }
    // Kept as an index and not a pointer, since the shared list may move as it grows.
    batch.firstVertex = out.uiVertices.size();
    BatchWriter writer(font, batch.pass != UiBatch::Pass::World, out.uiVertices);
    writer.DrawTree(canvas->gameObject(), *canvas);
    batch.vertexCount = out.uiVertices.size() - batch.firstVertex;
    if (batch.vertexCount > 0) out.uiBatches.push_back(batch);
  }
}

}  // namespace gobble
