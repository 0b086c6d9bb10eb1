#pragma once
// Track objects that move the player or bend the world: jumps, turns and elevators. Their
// durations are distances divided by a speed, so the motion ends after a fixed stretch of
// track. A speed of 0 (nothing moves, so nothing is travelled) sends a duration of 0.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class Collider;

class Jump : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Jump)
 public:
  Object* _signalBus = nullptr;
  Object* _levelSpeed = nullptr;  // the current level speed
  float _jumpFactor = 8;          // track length the jump spans
  float _height = 2;

  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
  IReadable<float>* _speed = nullptr;
};

// Turns the world once; a revive re-arms it so the turn is taken again after a rewind.
class Turn : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Turn)
 public:
  Object* _signalBus = nullptr;
  Object* _maxSpeed = nullptr;  // the full level speed
  Collider* _collider = nullptr;
  float _turnFactor = 10;  // track length the turn takes
  float _angle = 90;       // degrees about the world's up axis

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Trigger() override;
  void RemapReferences(const CloneMap& map) override;
  void OnPlayerRevive(PlayerReviveSignal);

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IReadable<float>* _speed = nullptr;
};

class Elevator : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Elevator)
 public:
  Object* _signalBus = nullptr;
  Object* _maxSpeed = nullptr;
  float _distance = 10;  // track length of the climb
  float _height = -2;    // how far the rig moves; the level rig carries it, so a climb is negative
  float _angle = 10;     // slope for the camera, degrees

  void Awake() override;
  void Trigger() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
  IReadable<float>* _speed = nullptr;
};

}  // namespace gobble
