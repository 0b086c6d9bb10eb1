/*
 * Trigger switches its collider off before it finishes the level, so that further touches don't
 * end the ride again.
 */
#include "rocket/rocket_finisher.h"

#include "platform/engine/templates.h"
#include "platform/physics/collider.h"
#include "rocket/rocket_level.h"

namespace gobble {

void RocketFinisher::Trigger() {
  if (_trigger) _trigger->SetEnabled(false);
  if (_level) _level->Finish();
}

void RocketFinisher::RemapReferences(const CloneMap& map) {
  _level = map.Map(_level);
  _trigger = map.Map(_trigger);
}

}  // namespace gobble
