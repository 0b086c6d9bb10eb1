#pragma once
// Knocks items off the stack when an obstacle hits it: a limbo bar takes what is at or above
// it, a swinging pole what is at its height, a boulder everything but the burger top. The item
// on the burger base survives bars and poles; the burger top survives everything.
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "stack/inventory.h"
#include "stack/list_interfaces.h"

namespace gobble {

class Pickup;

class ObstacleHitFaller : public Component {
  GOBBLE_COMPONENT(ObstacleHitFaller)
 public:
  // A pole takes the items whose height is this close to its own.
  static constexpr float kDandaReach = 1.0f;
  // Stacks up to this tall are flung without growing the tween pool in the hit's frame: a
  // launch takes a sequence, a move and a spin per item, on top of what else is tweening.
  static constexpr size_t kLaunchRoom = 256;
  static constexpr size_t kTweensPerLaunch = 3;
  static constexpr size_t kOtherTweens = 256;

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  float _launchDuration = 1.0f;  // seconds
  float _launchForce = 6.0f;     // distance
  float _launchTorque = 540.0f;  // degrees

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Signal handlers.
  void HitLimbo(LimboSignal signal);
  void HitDanda(DandaSignal signal);
  void HitBoulder(BoulderSignal);

  // Takes the items off the stack and flings them away; each is destroyed when it lands.
  void LaunchPickups(const std::vector<Pickup*>& items);

 private:
  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  PickupListView _pickups;
  IListModifiable<Pickup*>* _pickupsInventory = nullptr;
  std::vector<Pickup*> _hit;  // candidates of the current hit, storage reused
  std::vector<Pickup*> _launching;  // what LaunchPickups walks, storage reused
};

}  // namespace gobble
