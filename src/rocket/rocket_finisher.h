#pragma once
// The end of the sky section: touching it lands the player.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;
class RocketLevel;

class RocketFinisher : public Component, public ITriggerable {
  GOBBLE_COMPONENT(RocketFinisher)
 public:
  RocketLevel* _level = nullptr;
  Collider* _trigger = nullptr;

  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
