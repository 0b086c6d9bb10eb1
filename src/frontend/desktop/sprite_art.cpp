#include "frontend/desktop/sprite_art.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/math/mathf.h"

namespace gobble {
namespace {

using Art = std::vector<SpriteShape>;

const Color kDark{0.22f, 0.22f, 0.26f};
const Color kBun{0.93f, 0.60f, 0.22f};
const Color kPatty{0.45f, 0.25f, 0.13f};
const Color kLettuce{0.40f, 0.75f, 0.25f};
const Color kCheese{0.98f, 0.80f, 0.18f};
const Color kTomato{0.88f, 0.25f, 0.20f};
const Color kSkin{0.96f, 0.78f, 0.60f};

SpriteShape Box(float x0, float y0, float x1, float y1, Color c) { return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c}; }

// A box of half-size (w, h) around `centre`, turned by `degrees` counter-clockwise.
SpriteShape Turned(Vec2 centre, float w, float h, float degrees, Color c) {
  const float a = degrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  SpriteShape s{{}, c};
  for (Vec2 p : {Vec2{-w, -h}, Vec2{w, -h}, Vec2{w, h}, Vec2{-w, h}}) s.outline.push_back({centre.x + p.x * cs - p.y * sn, centre.y + p.x * sn + p.y * cs});
  return s;
}

// An ellipse's arc from `from` to `to` degrees (a full turn: the whole ellipse; half: a dome).
SpriteShape Arc(Vec2 centre, float rx, float ry, float from, float to, Color c) {
  SpriteShape s{{}, c};
  const int steps = 20;
  for (int i = 0; i <= steps; ++i) {
    const float a = (from + (to - from) * static_cast<float>(i) / steps) * kDeg2Rad;
    s.outline.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
  }
  if (to - from >= 360) s.outline.pop_back();
  return s;
}
SpriteShape Disc(Vec2 centre, float r, Color c) { return Arc(centre, r, r, 0, 360, c); }

// A cannon on its wheel firing a ball up and to the right.
Art Cannon() {
  return {Turned({0.42f, 0.40f}, 0.26f, 0.10f, 30, kDark), Disc({0.66f, 0.53f}, 0.07f, kDark),
          Disc({0.34f, 0.26f}, 0.13f, kPatty), Disc({0.34f, 0.26f}, 0.05f, kDark), Box(0.10f, 0.10f, 0.62f, 0.14f, kPatty),
          Disc({0.82f, 0.80f}, 0.08f, kTomato), Disc({0.80f, 0.82f}, 0.03f, Color{1, 1, 1, 0.6f})};
}

// A pipe dropping food into an open mouth below.
Art Catch() {
  return {Box(0.36f, 0.80f, 0.64f, 0.96f, kLettuce), Box(0.40f, 0.66f, 0.60f, 0.80f, kLettuce),
          Disc({0.50f, 0.55f}, 0.06f, kTomato), Box(0.42f, 0.40f, 0.58f, 0.46f, kCheese),
          Arc({0.50f, 0.14f}, 0.36f, 0.20f, 0, 180, kSkin), Arc({0.50f, 0.16f}, 0.18f, 0.09f, 180, 360, kTomato),
          Box(0.32f, 0.16f, 0.68f, 0.18f, kDark)};
}

// A bowl of noodles with chopsticks.
Art Mukbang() {
  return {Turned({0.62f, 0.64f}, 0.30f, 0.025f, 55, kPatty), Turned({0.72f, 0.62f}, 0.30f, 0.025f, 70, kPatty),
          Arc({0.50f, 0.44f}, 0.38f, 0.08f, 0, 360, kCheese), Arc({0.50f, 0.44f}, 0.40f, 0.34f, 180, 360, kTomato),
          Box(0.38f, 0.06f, 0.62f, 0.12f, kTomato)};
}

// A burger: bun, lettuce, cheese, patty, tomato, bun.
Art Stack() {
  return {Box(0.16f, 0.10f, 0.84f, 0.22f, kBun), Box(0.18f, 0.22f, 0.82f, 0.30f, kTomato), Box(0.14f, 0.30f, 0.86f, 0.44f, kPatty),
          {{{0.12f, 0.44f}, {0.88f, 0.44f}, {0.80f, 0.52f}, {0.20f, 0.52f}}, kCheese}, Box(0.12f, 0.52f, 0.88f, 0.58f, kLettuce),
          Arc({0.50f, 0.58f}, 0.38f, 0.30f, 0, 180, kBun)};
}

}  // namespace

const std::vector<SpriteShape>* SpriteArt(std::string_view name) {
  static const std::unordered_map<std::string, Art> kArt = {
      {"MinigameCannon", Cannon()}, {"MinigameCatch", Catch()}, {"MinigameMukbang", Mukbang()}, {"MinigameStack", Stack()}};
  auto it = kArt.find(std::string(name));
  return it == kArt.end() ? nullptr : &it->second;
}

}  // namespace gobble
