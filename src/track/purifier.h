#pragma once
// A purifier on the track: offers, behind a rewarded ad, to turn the stack's trash into food.
// Its listeners register for the start and the end of the purification on the container it
// hands out.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;

class Purifier : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Purifier)
 public:
  Object* _signalBus = nullptr;
  Collider* _trigger = nullptr;

  void Awake() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

}  // namespace gobble
