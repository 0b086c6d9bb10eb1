/*
 * Moves the main camera to each pose that arrives as a signal and remembers the pose it found in
 * Awake. Signals count only between OnEnable and OnDisable, and OnDestroy puts the remembered pose
 * back.
 */
#include "minigames/minigame_camera.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

void MinigameCamera::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _cam = Ref<Camera>(world().render().MainCamera());
  if (Camera* cam = _cam.Get()) {
    _restPosition = cam->transform().position();
    _restRotation = cam->transform().rotation();
  }
}

void MinigameCamera::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&MinigameCamera::OnCamAdjustment>(this));
}

void MinigameCamera::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&MinigameCamera::OnCamAdjustment>(this));
}

void MinigameCamera::OnDestroy() {
  Camera* cam = _cam.Get();
  if (!cam) return;
  // A tween still running would go on moving the camera away from the restored pose, so it is
  // killed first.
  world().tweens().KillAll(&cam->transform());
  cam->transform().SetPositionAndRotation(_restPosition, _restRotation);
}

void MinigameCamera::OnCamAdjustment(CamAdjustmentSignal signal) {
  Camera* cam = _cam.Get();
  if (!cam) return;
  Transform& t = cam->transform();
  // The new request replaces any move under way; two tweens on one transform would fight over it.
  world().tweens().KillAll(&t);
  if (signal.Duration <= 0) {
    t.SetPositionAndRotation(signal.Position, signal.Rotation);
    return;
  }
  world().tweens().Move(t, signal.Position, signal.Duration);
  world().tweens().Rotate(t, signal.Rotation, signal.Duration);
}

}  // namespace gobble
