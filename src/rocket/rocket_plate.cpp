/*
 * Moves the rocket model under a new parent while a tween turns it upright, or destroys it.
 */
#include "rocket/rocket_plate.h"

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

void RocketPlate::Abandon(Transform* parent, float speed) {
  transform().SetParent(parent);
  // Speed-based, so time follows the angle: 90 degrees at speed 6 takes 15 seconds.
  world().tweens().Rotate(transform(), Quat::Identity(), speed).SetSpeedBased().SetTarget(this);
}

void RocketPlate::Kill() {
  world().tweens().KillAll(&transform());
  world().Destroy(&gameObject());
}

}  // namespace gobble
