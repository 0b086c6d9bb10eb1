#pragma once
// Track objects that act on the level itself: a rewarded-route offer and a pad that summons an
// object onto the track.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"
#include "platform/ui/ui_event.h"

namespace gobble {

class Collider;

// Asks for a rewarded ad once; the reward runs the bound action (usually a ramp's Rewarded()).
class GateKeeper : public Component, public ITriggerable {
  GOBBLE_COMPONENT(GateKeeper)
 public:
  Object* _signalBus = nullptr;
  Collider* _trigger = nullptr;
  std::string _placement;
  UiEvent<> _action;

  void Awake() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

// Hides its icon, shows the object it summons and stops reacting.
class Materializer : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Materializer)
 public:
  Object* _signalBus = nullptr;
  GameObject* _object = nullptr;
  GameObject* _icon = nullptr;
  std::vector<Collider*> _colliders;

  void Awake() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

}  // namespace gobble
