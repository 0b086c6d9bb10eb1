/*
 * Moves the camera smoothly after the pose that _ghostCam provides. Following begins at Start,
 * stops when the player falls and resumes on revival, gliding from where the camera was left; a
 * level refresh jumps straight to the target instead. The smoothing velocities carry over from
 * frame to frame.
 */
#include "camera/cam_follow.h"

#include "camera/cam_interfaces.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/math/smooth.h"

namespace gobble {

void CamFollow::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _camInfo = Cast<ICamInfoProvider>(_ghostCam);
  // Hands this object to the holder of the "camera moving" flag, whose answer comes from Value.
  if (auto* moving = Cast<IProvidable<bool>>(_camMoving)) moving->Provide(this);
}

void CamFollow::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&CamFollow::OnPlayerFall>(this));
  _signalObservable->Subscribe(BindSignal<&CamFollow::OnPlayerRevive>(this));
  _signalObservable->Subscribe(BindSignal<&CamFollow::OnLevelRefresh>(this));
}

void CamFollow::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&CamFollow::OnPlayerFall>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamFollow::OnPlayerRevive>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamFollow::OnLevelRefresh>(this));
}

void CamFollow::RemapReferences(const CloneMap& map) { _ghostCam = map.Map(_ghostCam); }

void CamFollow::Start() { _follow = true; }

void CamFollow::LateUpdate() {
  if (!_follow || !_camInfo) return;
  float dt = world().time().deltaTime;
  Transform& t = transform();
  Vec3 position = SmoothDamp(t.position(), _camInfo->Position(), _velocity, _moveDamping, dt);
  Quat ghost = _camInfo->Rotation();
  // Forward and up share one smoothing state, so they turn together.
  Vec3 forward = SmoothDamp(t.forward(), ghost * Vec3::Forward(), _angularVelocity, _turnDamping, dt);
  Vec3 up = SmoothDamp(t.up(), ghost * Vec3::Up(), _angularVelocity, _turnDamping, dt);
  t.SetPositionAndRotation(position, Quat::LookRotation(forward, up));
}

// True while the camera is more than 0.1 units from its target, whether or not it is following;
// without a target it is false.
bool CamFollow::Value() const {
  if (!_camInfo) return false;
  return Distance(transform().position(), _camInfo->Position()) > 0.1f;
}

void CamFollow::OnPlayerFall(PlayerFallSignal) { _follow = false; }
void CamFollow::OnPlayerRevive(PlayerReviveSignal) { _follow = true; }

void CamFollow::OnLevelRefresh(LevelRefreshSignal) {
  // Speed left from the old level would otherwise push the camera off its target after the jump.
  _velocity = {};
  if (_camInfo) transform().SetPositionAndRotation(_camInfo->Position(), _camInfo->Rotation());
  _follow = true;
}

}  // namespace gobble
