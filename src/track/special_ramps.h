#pragma once
// Special ramps: a curve that forks into two routes and a ramp up onto a raised deck. Both can
// offer the better route behind a rewarded ad (a GateKeeper in front calls Rewarded()).
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;
class SplineContainer;
class Elevator;

// The track length a special ramp occupies (the rewarded-item spawner lays them out by it).
class ISpecialRamp {
 public:
  virtual ~ISpecialRamp() = default;
  virtual float Length() const = 0;
};

class Curve : public Component, public ITriggerable, public ISpecialRamp {
  GOBBLE_COMPONENT(Curve)
 public:
  Object* _signalBus = nullptr;
  Collider* _collider = nullptr;
  SplineContainer* _leftSplineContainer = nullptr;   // the free route
  SplineContainer* _rightSplineContainer = nullptr;  // the rewarded route
  float _length = 0;

  void Awake() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;
  float Length() const override { return _length; }

  // Bound in scene data (a GateKeeper's action).
  void Rewarded() { _rewarded = true; }
  bool IsRewarded() const { return _rewarded; }

 private:
  ISignalFireable* _signalFireable = nullptr;
  bool _rewarded = false;
};

// A ramp onto a raised deck that opens behind a rewarded ad; the deck ends in a drop.
class UpDownRamp : public Component, public ISpecialRamp {
  GOBBLE_COMPONENT(UpDownRamp)
 public:
  Object* _signalBus = nullptr;
  Elevator* _elevator = nullptr;      // the climb onto the deck (inactive until rewarded)
  float _length = 0;
  GameObject* _fallZone = nullptr;    // the deck's edge beyond the drop
  GameObject* _elevator2 = nullptr;   // the second climb on the deck (inactive until rewarded)
  bool _rewardedWatched = false;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
  float Length() const override { return _length; }

  // Bound in scene data.
  void EnterRamp();
  void ExitRamp();
  void Rewarded();
  // Called by the ramp's UpDownFallZone.
  void InFallZone();

 private:
  ISignalFireable* _signalFireable = nullptr;
};

class UpDownFallZone : public Component, public ITriggerable {
  GOBBLE_COMPONENT(UpDownFallZone)
 public:
  UpDownRamp* _ramp = nullptr;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace gobble
