/*
 * Each LateUpdate places the ghost from the target's position, adds the height offset, then lets
 * the rotation step adjust the result. A camera adjustment signal moves the ghost to a given pose
 * and locks it, which stops that placement until a level refresh unlocks it.
 */
#include "camera/ghost_cam.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void GhostCam::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _camOffset = Cast<ICamOffsetProvider>(_camHeight);
  _camUpdater = Cast<ICamManualUpdater>(_camRotation);
  _getTarget = Cast<IReadable<Transform*>>(_target);
  _position = _defaultPos = transform().position();
}

void GhostCam::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&GhostCam::SetPosAndRot>(this));
  _signalObservable->Subscribe(BindSignal<&GhostCam::OnLevelRefresh>(this));
}

void GhostCam::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&GhostCam::SetPosAndRot>(this));
  _signalObservable->Unsubscribe(BindSignal<&GhostCam::OnLevelRefresh>(this));
}

void GhostCam::RemapReferences(const CloneMap& map) {
  _camHeight = map.Map(_camHeight);
  _camRotation = map.Map(_camRotation);
}

Vec3 GhostCam::CamPos() const {
  Transform* target = _getTarget ? _getTarget->Value() : nullptr;
  // Without a target this falls back to the last position placed, or the starting one.
  return target ? target->position() - _defaultOffset : _position;
}

void GhostCam::Start() {
  Transform* target = _getTarget ? _getTarget->Value() : nullptr;
  // Must come before CamPos, which subtracts it: target at the origin and ghost at (0, 5, -8) give
  // (0, -5, 8), and CamPos returns (0, 5, -8).
  if (target) _defaultOffset = target->position() - transform().position();
  transform().SetPosition(CamPos());
}

void GhostCam::LateUpdate() {
  if (_isLocked) return;
  // A target destroyed with its minigame leaves the rig where it was.
  Transform* target = _getTarget ? _getTarget->Value() : nullptr;
  if (!target) return;
  Vec3 position = CamPos() + (_camOffset ? _camOffset->Offset() : Vec3{});
  // Sideways the camera follows the player only in part.
  position.x = target->position().x / _followFactor;
  _position = position;
  transform().SetPosition(position);
  // Runs last because it reads the x just placed and may override height and depth.
  if (_camUpdater) _camUpdater->ManualUpdate();
}

void GhostCam::SetPosAndRot(CamAdjustmentSignal signal) {
  _move.Kill();
  _turn.Kill();
  if (signal.Duration != 0) {
    TweenManager& tweens = world().tweens();
    _move = tweens.Move(transform(), signal.Position, signal.Duration).SetEase(Ease::Linear);
    _turn = tweens.Rotate(transform(), signal.Rotation, signal.Duration).SetEase(Ease::Linear);
  } else {
    transform().SetPositionAndRotation(signal.Position, signal.Rotation);
  }
  // Set at once, even while the tweens run, so LateUpdate does not fight them over the position.
  _isLocked = true;
}

void GhostCam::OnLevelRefresh(LevelRefreshSignal) {
  _move.Kill();
  _turn.Kill();
  _isLocked = false;
  transform().SetPosition(_defaultPos);
}

Vec3 GhostCam::Position() const { return transform().position(); }
Quat GhostCam::Rotation() const { return transform().rotation(); }

}  // namespace gobble
