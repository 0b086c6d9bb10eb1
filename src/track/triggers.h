#pragma once
// Contact plumbing: the player's volume calls Trigger() on whatever it runs into; scene events
// turn a contact into calls on other components.
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;

// On the player's trigger object: calls ITriggerable on the other collider's object.
class Triggerer : public Component {
  GOBBLE_COMPONENT(Triggerer)
 public:
  void OnTriggerEnter(Collider& other) override;
};

// A scene event on contact (e.g. a ramp's enter and exit).
class Triggerable : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Triggerable)
 public:
  std::vector<std::function<void()>> _onTrigger;
  void Trigger() override;
};

// Invokes the action of the first target whose tag matches the other collider's tag.
class Trigger : public Component {
  GOBBLE_COMPONENT(Trigger)
 public:
  struct Target {
    std::string Tag;
    std::vector<std::function<void(Collider&)>> Action;
  };
  std::vector<Target> _targets;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace gobble
