#pragma once
// The rocket's model: strapped under the burger for the ride, left behind in the sky section
// when the ride ends.
#include "platform/engine/component.h"

namespace gobble {

class RocketPlate : public Component {
  GOBBLE_COMPONENT(RocketPlate)
 public:
  // Re-parents the plate under `parent`, keeping its world pose, and straightens it out at
  // `speed` degrees per second.
  void Abandon(Transform* parent, float speed);
  void Kill();
};

}  // namespace gobble
