#pragma once
// Watches the finger during a run: a finger kept up for `_delay` seconds glides the level to a
// stop and brings the start screen back; a new touch before that cancels it.
#include <functional>
#include <optional>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "player/input_observable.h"

namespace gobble {

class InputObserver : public Component {
  GOBBLE_COMPONENT(InputObserver)
 public:
  // The remote settings store's "stop on no input" switch, read once on creation. Empty, or
  // answering nullopt, while the run has no store: the observer then removes itself.
  using StopOnNoInputSource = std::function<std::optional<bool>()>;
  static inline StopOnNoInputSource StopOnNoInput;

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _swerve = nullptr;  // read as IInputObservable
  float _delay = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void ResumeObservation(LevelStartSignal);
  void ResumeObservation(RocketEndSignal);
  void PauseObservation(PlayerFallSignal);
  void PauseObservation(HurdleSignal);
  void PauseObservation(RocketStartSignal);
  void PauseObservation(FinishLineSignal);
  void CheckObservation(PurifierSignal signal);

  void CheckInput();
  void OnInputStart();
  void OnInputStop();
  void FireSignal();

  bool observing() const { return _observe; }

 private:
  void Pause();

  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IInputObservable* _inputModule = nullptr;
  bool _observe = false;
  bool _init = false;
};

}  // namespace gobble
