#pragma once
// Raises the camera and pulls it back as the food stack grows past a height, so a tall stack
// stays in the picture.
#include "camera/cam_interfaces.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class CamHeight : public Component, public ICamOffsetProvider {
  GOBBLE_COMPONENT(CamHeight)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _stackHeight = nullptr;  // the observable stack height
  Component* _ghostCam = nullptr;  // ICamStateProvider
  float _maxHeight = 3;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void SetStackHeight(float height);
  void OnLevelRefresh(LevelRefreshSignal);

  Vec3 Offset() const override { return _heightCompensation; }

 private:
  Vec3 _heightCompensation;
  ICamStateProvider* _camState = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IObservable<float>* _observableStackHeight = nullptr;
};

}  // namespace gobble
