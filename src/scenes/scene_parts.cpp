#include "scenes/game_scene_context.h"

namespace gobble {

// Each subsystem that adds objects to the game scene lists its builder here; the order is the
// creation order, and so the enable and signal dispatch order, of what they add.
const std::vector<GameScenePart>& GameSceneParts() {
  static const std::vector<GameScenePart> parts = {};
  return parts;
}

}  // namespace gobble
