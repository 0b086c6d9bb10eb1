#pragma once
// The rocket power-up on the track: touching it offers the ride (the player's side asks for the
// rewarded ad); the reward lights the jets, spawns the sky section and, once the player is up,
// sets it moving. The sky section's finisher ends the ride.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "rocket/power_up.h"

namespace gobble {

class Collider;
class RocketLevelController;
class RocketPlate;

class RocketManager : public Component, public IPowerUp, public ITriggerable {
  GOBBLE_COMPONENT(RocketManager)
 public:
  using Ignition = Delegate<void(float)>;

  // Scene data.
  Object* _signalBus = nullptr;
  RocketLevelController* _levelController = nullptr;
  RocketPlate* _rocket = nullptr;
  GameObject* _adIcon = nullptr;
  Collider* _trigger = nullptr;
  float _flightSpeed = 6.0f;      // climb speed, units per second; also the plate's straightening
  float _landingDuration = 0.6f;  // seconds
  MulticastDelegate<float> OnIgnition;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void Trigger() override;
  void Finish();
  PowerUpEvent& OnPowerUp() override { return _onPowerUp; }

 private:
  void Activate(float duration);
  void Ready();
  void OnLevelRefresh(LevelRefreshSignal);

  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  PowerUpEvent _onPowerUp;
  Ref<RocketPlate> _plate;  // the plate leaves this object during the ride and may die first
};

}  // namespace gobble
