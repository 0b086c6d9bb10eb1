/*
 * Keeps the full set of world layers in _worldLayers and derives the main camera's mask from it.
 * Visibility signals edit that set, the finish line and the level refresh flip _withholding, and
 * each of them ends in Apply.
 */
#include "camera/cam_visibility.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"

namespace gobble {

void CamVisibility::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  // Must be read before Apply, which overwrites the camera's mask with the reduced one.
  if (_mainCam) _worldLayers = _mainCam->cullingMask;
  Apply();
}

void CamVisibility::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&CamVisibility::ChangeCullingMask>(this));
  _signalObservable->Subscribe(BindSignal<&CamVisibility::OnFinishLine>(this));
  _signalObservable->Subscribe(BindSignal<&CamVisibility::OnLevelRefresh>(this));
}

void CamVisibility::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&CamVisibility::ChangeCullingMask>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamVisibility::OnFinishLine>(this));
  _signalObservable->Unsubscribe(BindSignal<&CamVisibility::OnLevelRefresh>(this));
}

void CamVisibility::RemapReferences(const CloneMap& map) {
  _mainCam = map.Map(_mainCam);
  _uiCam = map.Map(_uiCam);
}

void CamVisibility::ChangeCullingMask(CamVisibilitySignal signal) {
  LayerMask layers = signal.TargetLayers;
  if (signal.BringToTop) {
    if (_uiCam) _uiCam->cullingMask.Add(layers);
    _worldLayers.Remove(layers);
  } else {
    if (_uiCam) _uiCam->cullingMask.Remove(layers);
    _worldLayers.Add(layers);
  }
  Apply();
}

void CamVisibility::OnFinishLine(FinishLineSignal) {
  _withholding = false;
  Apply();
}

void CamVisibility::OnLevelRefresh(LevelRefreshSignal) {
  _withholding = true;
  Apply();
}

void CamVisibility::Apply() {
  if (!_mainCam) return;
  // Subtracts from a copy, so hidden layers are not lost from _worldLayers. With world layers 1, 2
  // and 3, end set 2 and arch 3, the run draws 1 and 3, the end 1 and 2.
  _mainCam->cullingMask = _worldLayers.Without(_withholding ? _hiddenWhileRunning : _hiddenAtEnd);
}

}  // namespace gobble
