#pragma once
// The invisible rig the visible camera chases: a fixed offset from the camera target, following
// its sideways moves only in part, raised by the stack's height and pitched on elevators. An
// end-of-level pose locks it until the next level.
#include "camera/cam_interfaces.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class GhostCam : public Component, public ICamInfoProvider, public ICamStateProvider {
  GOBBLE_COMPONENT(GhostCam)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Component* _camHeight = nullptr;    // ICamOffsetProvider
  Component* _camRotation = nullptr;  // ICamManualUpdater
  Object* _target = nullptr;          // GlobalTransform
  float _followFactor = 2;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  void SetPosAndRot(CamAdjustmentSignal signal);
  void OnLevelRefresh(LevelRefreshSignal);

  Vec3 Position() const override;
  Quat Rotation() const override;
  bool IsLocked() const override { return _isLocked; }
  // The target's position minus the offset taken on the first frame.
  Vec3 CamPos() const;

 private:
  bool _isLocked = false;
  Vec3 _position;
  Vec3 _defaultPos;
  Vec3 _defaultOffset;
  ICamManualUpdater* _camUpdater = nullptr;
  ICamOffsetProvider* _camOffset = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IReadable<Transform*>* _getTarget = nullptr;
  TweenHandle _move, _turn;
};

}  // namespace gobble
