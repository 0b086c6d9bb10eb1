#pragma once
// Pictures for the sprite names the content gives images (the minigame cards' icons), drawn
// from flat convex shapes in the interface batch: no image files to ship or load. A name with
// no picture draws as the plain rectangle it always was.
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace gobble {

struct SpriteShape {
  std::vector<Vec2> outline;  // convex, in the image's unit square (0..1, y up), in order
  Color color;
};

// Null when the name has no picture.
const std::vector<SpriteShape>* SpriteArt(std::string_view name);

}  // namespace gobble
