#pragma once
// Speed lines streaming around the player while the rocket flies at height: cloned from
// "VFx/WindlinesSpeedy" on rocket ready, let run out on rocket finish, gone at once on refresh.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class ParticleSystemController;

class SpeedlinesHandler : public Component {
  GOBBLE_COMPONENT(SpeedlinesHandler)
 public:
  static constexpr const char* kEffectPath = "VFx/WindlinesSpeedy";

  Object* _signalBus = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void StartSpeedLines(RocketReadySignal);
  void StopSpeedLines(RocketFinishSignal);
  void StopSpeedLines(LevelRefreshSignal);

  ParticleSystemController* speedlines() const { return _speedlines.Get(); }

 private:
  Ref<ParticleSystemController> _speedlines;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
