/*
 * Lays out the pause panel, finds the button under a point and builds the triangles that show it.
 * Layout stores the card and button rectangles that Hit, ButtonRect and Vertices then read, so it
 * has to run first and again when the screen size changes. The sound and music flags are read
 * while the labels are built, so a change shows in the next Vertices call.
 */
#include "frontend/desktop/pause_panel.h"

#include "frontend/desktop/font_atlas.h"

namespace gobble {
namespace {

// The index here is also the index into _buttons and into `fills` in Vertices; a change of order
// has to be made in all three.
constexpr PausePanel::Action kOrder[] = {PausePanel::Action::Resume, PausePanel::Action::Sound, PausePanel::Action::Music,
                                         PausePanel::Action::Quit};

void Box(std::vector<ColorVertex>& out, Rect r, Vec2 uv, Color c) {
  ColorVertex a{{r.x, r.y, 0}, uv, c}, b{{r.x, r.yMax(), 0}, uv, c}, d{{r.xMax(), r.yMax(), 0}, uv, c}, e{{r.xMax(), r.y, 0}, uv, c};
  out.insert(out.end(), {a, b, d, a, d, e});
}

}  // namespace

void PausePanel::Layout(int w, int h) {
  _width = w;
  _height = h;
  float cw = static_cast<float>(w) * 0.78f, bh = static_cast<float>(h) * 0.075f, gap = bh * 0.35f;
  // The five gaps are one under the title, three between buttons and one below the last. At 540 x
  // 960 a button is 72 high, a gap 25.2 and the card 500.4.
  float ch = bh * 4 + gap * 5 + bh * 1.2f;  // four buttons and the title
  _card = Rect(static_cast<float>(w) * 0.5f - cw * 0.5f, static_cast<float>(h) * 0.5f - ch * 0.5f, cw, ch);
  float bw = cw * 0.8f, y = _card.yMax() - bh * 1.2f - gap;
  for (Rect& b : _buttons) {
    // A Rect starts at its lower edge, so y drops by the button's height before the button is
    // placed and by the gap afterwards.
    y -= bh;
    b = Rect(_card.center().x - bw * 0.5f, y, bw, bh);
    y -= gap;
  }
}

Rect PausePanel::ButtonRect(Action a) const {
  for (int i = 0; i < 4; ++i)
    if (kOrder[i] == a) return _buttons[i];
  return {};
}

PausePanel::Action PausePanel::Hit(Vec2 p) const {
  for (int i = 0; i < 4; ++i)
    if (_buttons[i].Contains(p)) return kOrder[i];
  return Action::None;
}

std::string PausePanel::Label(Action a) const {
  switch (a) {
    case Action::Resume: return "RESUME";
    case Action::Sound: return sound ? "SOUND: ON" : "SOUND: OFF";
    case Action::Music: return music ? "MUSIC: ON" : "MUSIC: OFF";
    case Action::Quit: return "QUIT";
    case Action::None: break;
  }
  return "";
}

std::vector<ColorVertex> PausePanel::Vertices(const FontAtlas* font) const {
  std::vector<ColorVertex> out;
  bool text = font && font->loaded();
  Vec2 solid = text ? font->solidUv() : Vec2{};
  // The order is back to front: backdrop, card, buttons, then text, so that later triangles cover
  // earlier ones.
  Box(out, Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height)), solid, {0, 0, 0, 0.55f});
  Box(out, _card, solid, {1, 1, 1, 1});
  const Color fills[] = {{0.25f, 0.72f, 0.32f, 1}, {0.22f, 0.55f, 0.85f, 1}, {0.22f, 0.55f, 0.85f, 1}, {0.90f, 0.35f, 0.30f, 1}};
  for (int i = 0; i < 4; ++i) Box(out, _buttons[i], solid, fills[i]);
  if (!text) return out;
  auto write = [&](const std::string& s, Rect r, float size, Color c) {
    TextLayoutParams params;
    params.fontSize = size;
    params.alignment = TextAnchor::MiddleCenter;
    params.wordWrap = false;
    // The text is laid out in a rectangle at the origin, and its glyph boxes are then shifted by
    // the target's corner.
    for (const PlacedGlyph& g : LayoutText(*font, s, Rect(0, 0, r.width, r.height), params).glyphs) {
      Rect b(g.box.x + r.x, g.box.y + r.y, g.box.width, g.box.height);
      ColorVertex a{{b.x, b.y, 0}, {g.uv0.x, g.uv1.y}, c}, t{{b.x, b.yMax(), 0}, g.uv0, c},
          d{{b.xMax(), b.yMax(), 0}, {g.uv1.x, g.uv0.y}, c}, e{{b.xMax(), b.y, 0}, g.uv1, c};
      out.insert(out.end(), {a, t, d, a, d, e});
    }
  };
  float bh = _buttons[0].height;
  write("PAUSED", Rect(_card.x, _card.yMax() - bh * 1.3f, _card.width, bh * 1.2f), bh * 0.62f, {0.2f, 0.2f, 0.2f, 1});
  for (int i = 0; i < 4; ++i) write(Label(kOrder[i]), _buttons[i], bh * 0.45f, Color::White());
  return out;
}

}  // namespace gobble
