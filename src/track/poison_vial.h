#pragma once
// A poison vial on the track: drinking it makes the player dizzy for a while.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"
#include "rocket/power_up.h"

namespace gobble {

class Collider;

class PoisonVial : public Component, public IPowerUp, public ITriggerable {
  GOBBLE_COMPONENT(PoisonVial)
 public:
  Object* _signalBus = nullptr;
  Collider* _trigger = nullptr;
  GameObject* _bottle = nullptr;

  void Awake() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;
  PowerUpEvent& OnPowerUp() override { return _onPowerUp; }

 private:
  ISignalFireable* _signalFireable = nullptr;
  PowerUpEvent _onPowerUp;
};

}  // namespace gobble
