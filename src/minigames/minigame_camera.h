#pragma once
// Puts the main camera at the poses a minigame asks for while the minigame exists, and back
// where it was when the minigame goes.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

class Camera;

class MinigameCamera : public Component {
  GOBBLE_COMPONENT(MinigameCamera)
 public:
  Object* _signalBus = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnCamAdjustment(CamAdjustmentSignal signal);

 private:
  ISignalObservable* _signalObservable = nullptr;
  Ref<Camera> _cam;
  Vec3 _restPosition;
  Quat _restRotation;
};

}  // namespace gobble
