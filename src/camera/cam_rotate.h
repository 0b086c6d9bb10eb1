#pragma once
// Pitches the ghost on an elevator: for the elevator's stretch of track (timed at the
// normalised level speed) the ghost swings about the camera target by the elevator's angle,
// then turns back.
#include "camera/cam_interfaces.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/routine/routine.h"

namespace gobble {

class CamRotate : public Component, public ICamManualUpdater {
  GOBBLE_COMPONENT(CamRotate)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _target = nullptr;           // GlobalTransform
  Object* _normalizedSpeed = nullptr;  // IReadable<float>

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Look(ElevatorSignal signal);
  void OnFall(RampFallSignal) { HaltRot(); }
  void ResetRot(CamClearRotSignal);
  void OnLevelRefresh(LevelRefreshSignal) { HaltRot(); }

  Routine LookRoutine(float angle, float duration);
  void HaltRot();
  void ManualUpdate() override;

  bool IsRotated() const { return _isRotated; }

 private:
  bool _isRotated = false;
  Vec3 _rotatedPos;
  Quat _defaultRot;
  IReadable<float>* _speed = nullptr;
  IReadable<Transform*>* _getTarget = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
