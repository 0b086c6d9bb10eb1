#pragma once
// Contact plumbing: the player's volume calls Trigger() on whatever it runs into; scene events
// turn a contact into calls on other components.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/ui/ui_event.h"

namespace gobble {

class Animator;
class Collider;

// On the player's trigger object: calls ITriggerable on the other collider's object.
class Triggerer : public Component {
  GOBBLE_COMPONENT(Triggerer)
 public:
  void OnTriggerEnter(Collider& other) override;
};

// A scene event on contact (e.g. a ramp's enter and exit, a bridge taking its plank).
class Triggerable : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Triggerable)
 public:
  UiEvent<> _onTrigger;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override { _onTrigger.RemapTargets(map); }
};

// Invokes the action of the first target whose tag matches the other collider's tag.
class Trigger : public Component {
  GOBBLE_COMPONENT(Trigger)
 public:
  struct Target {
    std::string Tag;
    UiEvent<Collider&> Action;
  };
  std::vector<Target> _targets;
  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;
};

// Sets one animation trigger when created (an idle loop that starts with the object).
class AnimatorAwakeTrigger : public Component {
  GOBBLE_COMPONENT(AnimatorAwakeTrigger)
 public:
  Animator* _anim = nullptr;
  std::string _key;
  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
