#pragma once
// Curved routes: on a curve the straight movement pauses and a spline follower walks the
// curve's path; after each frame the rig is placed at the inverse of the follower's pose, so
// the world turns and slides around the player, who stays at the origin. The route runs to the
// end of the level.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"

namespace gobble {

class IFollower;

class LevelCurving : public Component {
  GOBBLE_COMPONENT(LevelCurving)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelMovement = nullptr;       // IMoveable
  Object* _levelSpawner = nullptr;        // IReadable<Transform*>: the level root
  Object* _distanceCalculator = nullptr;  // IInjectable<float>
  std::string _followerPath = "Level/SplineFollower";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void Curve(CurveSignal signal);
  void OnLevelRefresh(LevelRefreshSignal);
  void ResetAll();

  bool IsFollowing() const { return _move; }
  Transform* Container() const { return _container.Get(); }
  IFollower* Follower() const;

 private:
  IInjectable<float>* _injectableDistance = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IMoveable* _moveable = nullptr;
  IReadable<Transform*>* _level = nullptr;
  Quat _originalRot;
  Vec3 _originalPos;
  Ref<Transform> _container;
  IFollower* _follower = nullptr;
  Ref<Component> _followerComponent;  // reads as none once the follower has removed itself
  Vec3 _lastPosition;
  Quat _lastRotation;
  bool _move = false;
};

}  // namespace gobble
