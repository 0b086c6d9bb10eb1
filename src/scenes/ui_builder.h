/*
 * A UiRect holds a placement as plain values, and the Make functions turn it into live objects,
 * with the transform of one result serving as the parent of the next.
 */
#pragma once
// Small helpers that lay out interface objects for the scene builders.
#include <string>

#include "platform/math/vec.h"

namespace gobble {

class World;
class GameObject;
class Transform;
class RectTransform;
class Image;
class Text;
class Button;
class Slider;

// At fills this struct by position, so the order of the fields must stay in step with its
// initializer list.
struct UiRect {
  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{0, 0};
  Vec2 pivot{0.5f, 0.5f};
  // The defaults put the anchors on opposite corners with no size delta, which makes the rect fill
  // its parent.
  static UiRect Stretch() { return {}; }
  // A fixed-size box anchored at `anchor` (0..1 in both axes).
  static UiRect At(Vec2 anchor, Vec2 size, Vec2 offset = {0, 0}) { return {anchor, anchor, offset, size, {0.5f, 0.5f}}; }
};

GameObject* MakeCanvas(World& world, const std::string& name, int sortingOrder);
GameObject* MakeRect(World& world, const std::string& name, Transform& parent, const UiRect& rect);
// Raycasts are off unless asked for, so plain decoration does not block what lies beneath it.
Image* MakeImage(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color color, bool raycastTarget = false);
Text* MakeText(World& world, const std::string& name, Transform& parent, const UiRect& rect, const std::string& text,
               float fontSize, Color color);
Button* MakeButton(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color color,
                   const std::string& label, float fontSize = 36);
Slider* MakeSlider(World& world, const std::string& name, Transform& parent, const UiRect& rect, Color back, Color fill);

}  // namespace gobble
