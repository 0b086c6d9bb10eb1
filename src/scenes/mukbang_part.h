#pragma once
// "Minigames/<mukbang template>": the head at the dining table, spoons with dishes on it, the
// done button and the tutorial hand. Tuned by the "mukbang" object of content/minigames.json.
#include <string>
#include <vector>

#include "scenes/content_reader.h"
#include "scenes/stack_part.h"

namespace gobble {

class World;
struct GameSetup;
struct HeadsTuning;

struct MukbangTuning {
  int minItems = 5;
  int maxItems = 8;
  float popDuration = 0.25f;
  float tablePopDuration = 0.3f;
  int doneButtonAfterFood = 3;
  float spoonDamping = 0.07f;
  float pickedUpDistance = 4.0f;
  float tutorialTapDelay = 0.35f;
  float tutorialDragDuration = 0.8f;
  float tutorialOutlineWidth = 4.0f;
  std::vector<PickupSpec> goodFoods;
  std::vector<PickupSpec> badFoods;
  PickupSpec spicyFood;
};

MukbangTuning ReadMukbangTuning(const ContentReader& r);

// Spoons on the table: enough for the largest table the tuning can lay.
inline constexpr int kMukbangSpoons = 8;

void RegisterMukbangTemplate(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                             const MukbangTuning& t);

}  // namespace gobble
