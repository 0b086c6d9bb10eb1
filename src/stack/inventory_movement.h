#pragma once
// Makes the stack follow the player loosely: after the frame's updates, each item is pulled
// with a lag onto the item below it and rolls towards the side it trails, so a tall stack sways
// when the player swerves. One pass from the burger base upwards; the smoothing state lives on
// the items.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "stack/inventory.h"

namespace gobble {

class Pickup;

class InventoryMovement : public Component {
  GOBBLE_COMPONENT(InventoryMovement)
 public:
  struct Calibration {
    float MoveDamping = 0.05f;  // seconds
    float TurnDamping = 0.1f;   // seconds
    float TurnSpeed = 30.0f;    // degrees per unit of sideways offset
    float MaxAngle = 25.0f;     // degrees
    int StackCount = 1;

    // Each float field = low + (high - low) * t, t clamped to 0..1; StackCount stays low's.
    static Calibration Blend(const Calibration& low, const Calibration& high, float t);
    // t = where `stackCount` lies between the two records' counts (0 when they are equal).
    static Calibration BlendByCount(const Calibration& low, const Calibration& high, int stackCount);
    bool operator==(const Calibration&) const = default;
  };

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _inventory = nullptr;
  Pickup* _burgerBase = nullptr;
  Calibration _lowStackCalibration;
  Calibration _highStackCalibration;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void OnLevelRefresh(LevelRefreshSignal);
  void OnRocketFlight(RocketFlightSignal signal);

  const Calibration& ActiveCalibration() const { return _calibration; }
  // One pass over the stack with the given time step (LateUpdate passes the frame's).
  void MoveStack(float deltaTime);

 private:
  ISignalObservable* _signalObservable = nullptr;
  PickupListView _pickups;
  Calibration _calibration;
  Vec3 _heightValue;  // only y is used: where the next item sits on the one below
  Vec3 _twistValue;   // only z is used: the roll just computed, degrees
};

// The roll of a world rotation about the forward axis, in [0, 360): the z of its Euler angles,
// computed without the other two.
float RollOf(const Quat& rotation);

}  // namespace gobble
