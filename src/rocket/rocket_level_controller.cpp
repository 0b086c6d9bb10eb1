/*
 * Clones the template as a child of this object, remembers its level for Level() and gives it the
 * manager; a template without a RocketLevel throws.
 */
#include "rocket/rocket_level_controller.h"

#include "platform/engine/world.h"
#include "rocket/rocket_level.h"

namespace gobble {

void RocketLevelController::Spawn(RocketManager* manager) {
  GameObject* clone = world().Instantiate(kLevelPath, &transform());
  RocketLevel* level = clone->GetComponent<RocketLevel>();
  if (!level) throw std::runtime_error(std::string("the template at \"") + kLevelPath + "\" has no RocketLevel");
  _level.Reset(level);
  level->Init(manager);
}

}  // namespace gobble
