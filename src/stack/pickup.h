#pragma once
// A food or trash item: lying on the track, stacked on the burger, flying in a minigame or
// eaten by the head. The item's origin is its bottom face; `Height` is how far up its own local
// y the next item sits.
#include <functional>
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/ui_event.h"

namespace gobble {

class Collider;
class ParticleSystem;

class Pickup : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Pickup)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  float _height = 0.2f;
  gobble::Taste _taste = gobble::Taste::Normal;
  gobble::Paint _paint = gobble::Paint::Green;
  gobble::SFx _sfx = gobble::SFx::PickupFood;
  Collider* _trigger = nullptr;  // may be absent
  bool _rotate = false;
  float _speed = 90.0f;  // degrees per second
  std::vector<ParticleSystem*> _stenchFxs;
  UiEvent<> _onPickedUp;
  UiEvent<> _onCaptured;

  // Smoothing state of the stack's motion, kept on the item so the pass needs no storage.
  Vec3 Velocity;
  float AngleVelocityX = 0;
  float AngleVelocityZ = 0;
  bool HasBeenEaten = false;
  // The roll the stack's motion last gave the item, and the rotation it left it with.
  struct StackRoll {
    Quat rotation{0, 0, 0, 0};  // no transform holds this: the first read misses
    float degrees = 0;
  };
  StackRoll _stackRoll;

  float Height() const { return _height; }
  gobble::Taste Taste() const { return _taste; }
  gobble::Paint Paint() const { return _paint; }
  gobble::SFx SFx() const { return _sfx; }
  // The volume the player collects the item through (Trigger() is the contact operation).
  Collider* TriggerCollider() const { return _trigger; }
  bool CapturedByCannon() const { return _capturedByCannon; }
  bool IsSpinning() const { return _rotate; }
  Vec3 InitialScale() const { return _initialScale; }

  void Awake() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // ITriggerable: the player ran into the item.
  void Trigger() override;
  // The item enters a stack.
  void Init();
  // A minigame takes the item out of the stack's control.
  void Capture();
  // The head's mouth took it.
  void Digest();
  void Rest();
  // One hop to `target` with a spin and a scale change, all linear over `duration`.
  SequenceHandle Jump(Vec3 target, float height, float duration, float spin, float scale, bool xLock,
                      std::function<void()> callback);
  // Back to the state of a fresh level (the burger top and base).
  void Refresh();

 private:
  Vec3 _initialScale{1, 1, 1};
  ISignalFireable* _signalFireable = nullptr;
  bool _capturedByCannon = false;
};

// Sits on the object of a pickup's trigger volume and hands the player's contact to the pickup
// above it. The volume lives on a child so that a collider a minigame adds to the item itself
// is the only one on the item's own object.
class PickupContact : public Component, public ITriggerable {
  GOBBLE_COMPONENT(PickupContact)
 public:
  void Trigger() override;
};

}  // namespace gobble
