#pragma once
// "Minigames/<stack template>" and the puzzle templates "StackLevels/Level N": the head beyond
// a grid of walls and ingredients, a helicopter bringing the burger, the finish plate. Tuned by
// the "stack" object of content/minigames.json; the puzzles are content/stack_levels/.
#include <string>
#include <vector>

#include "scenes/content_reader.h"
#include "scenes/stack_part.h"

namespace gobble {

class World;
struct GameSetup;
struct HeadsTuning;

struct StackIngredient {
  char key = 'a';
  PickupSpec spec;
};

struct BurgerStackTuning {
  float minDragDist = 0.5f;
  float moveSpeed = 10.0f;
  float cellSize = 1.0f;
  float maxAngle = 25;
  float turnSpeed = 60;
  float moveDamping = 0.03f;
  float turnDamping = 0.08f;
  float twist = 0;
  float landingDuration = 1.2f;
  float flyOffDuration = 1.0f;
  float finisherSize = 0.8f;
  float finisherHeight = 2.0f;
  float finisherDelay = 0.2f;
  float finisherDuration = 0.5f;
  PickupSpec bottomBun;
  PickupSpec topBun;
  std::vector<StackIngredient> ingredients;
};

BurgerStackTuning ReadBurgerStackTuning(const ContentReader& r);

void RegisterBurgerStackTemplates(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                                  const BurgerStackTuning& t);

}  // namespace gobble
