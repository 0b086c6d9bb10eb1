#pragma once
// On the visible camera: chases the ghost's position and orientation with damped smoothing, and
// tells the game (the camera-moving flag) whether it is still catching up. It stops where it is
// when the player falls and watches the fall.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class ICamInfoProvider;

class CamFollow : public Component, public IProvider<bool> {
  GOBBLE_COMPONENT(CamFollow)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Component* _ghostCam = nullptr;  // ICamInfoProvider
  Object* _camMoving = nullptr;    // GlobalBoolProperty this component provides
  float _moveDamping = 0.12f;
  float _turnDamping = 0.2f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  void OnPlayerFall(PlayerFallSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  // More than 0.1 units away from the ghost.
  bool Value() const override;
  bool IsFollowing() const { return _follow; }

 private:
  bool _follow = false;
  Vec3 _velocity;
  Vec3 _angularVelocity;
  ICamInfoProvider* _camInfo = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
