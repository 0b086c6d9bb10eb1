/*
 * Turns each published stack height into an offset that the ghost camera adds when it places
 * itself; nothing here moves a transform. The offset stays as last set until another height
 * arrives or the level refreshes.
 */
#include "camera/cam_height.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void CamHeight::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _observableStackHeight = Cast<IObservable<float>>(_stackHeight);
  _camState = Cast<ICamStateProvider>(_ghostCam);
}

void CamHeight::OnEnable() {
  if (_observableStackHeight)
    _observableStackHeight->Subscribe(IObservable<float>::Callback::Bind<&CamHeight::SetStackHeight>(this));
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&CamHeight::OnLevelRefresh>(this));
}

void CamHeight::OnDisable() {
  if (_observableStackHeight)
    _observableStackHeight->Unsubscribe(IObservable<float>::Callback::Bind<&CamHeight::SetStackHeight>(this));
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&CamHeight::OnLevelRefresh>(this));
}

void CamHeight::RemapReferences(const CloneMap& map) { _ghostCam = map.Map(_ghostCam); }

void CamHeight::SetStackHeight(float height) {
  // While the ghost is locked in a set pose, new heights are ignored and the last offset is kept.
  if (_camState && _camState->IsLocked()) return;
  if (height > _maxHeight) {
    float e = height - _maxHeight;
    // Rises and backs off by the same excess: with _maxHeight 3, a height of 4.5 gives (0, 1.5,
    // -1.5).
    _heightCompensation = {0, e, -e};
  } else {
    _heightCompensation = {};
  }
}

void CamHeight::OnLevelRefresh(LevelRefreshSignal) { _heightCompensation = {}; }

}  // namespace gobble
