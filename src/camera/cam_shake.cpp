#include "camera/cam_shake.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void CamShake::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void CamShake::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&CamShake::ShakeCam>(this));
}

void CamShake::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&CamShake::ShakeCam>(this));
  _shake.Kill();
  transform().SetLocalPosition({});
}

void CamShake::ShakeCam(CamShakeSignal) {
  // A new hit restarts the shake from rest; two shakes at once would drift off the rest point.
  _shake.Kill();
  transform().SetLocalPosition({});
  Transform* t = &transform();
  _shake = world()
               .tweens()
               .Shake(transform(), _shakeDuration, _shakeStrength, _shakeFrequency, 90.0f, true)
               .OnComplete([t] { t->SetLocalPosition({}); });
}

}  // namespace gobble
