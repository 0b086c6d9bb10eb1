/*
 * Schedules a stop when the finger lifts and calls it off when a touch returns. Awake reads the
 * remote switch and either destroys the component or resolves the bus and the input module. Bus
 * signals open and close observation through _observe, which is checked again at each stage
 * because time passes between them. The stop goes out in two steps: an InputSignal carrying a
 * callback, then a MovementHaltSignal when that callback runs.
 */
#include "player/input_observer.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {
// The handlers are overloaded by signal; these pick one for binding.
template <class S>
constexpr void (InputObserver::*kResume)(S) = &InputObserver::ResumeObservation;
template <class S>
constexpr void (InputObserver::*kPause)(S) = &InputObserver::PauseObservation;
}  // namespace

void InputObserver::Awake() {
  std::optional<bool> stopOnNoInput = StopOnNoInput ? StopOnNoInput() : std::nullopt;
  if (!stopOnNoInput.value_or(false)) {
    // No store, or idle stops switched off remotely: lifting the finger never stops a run.
    world().Destroy(this);
    // Leaves _init false, so OnEnable and OnDisable do not touch the unresolved pointers.
    return;
  }
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _inputModule = Cast<IInputObservable>(_swerve);
  // Observation is open from the outset, before any LevelStartSignal.
  _observe = true;
  _init = true;
}

void InputObserver::OnEnable() {
  if (!_init) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<kResume<LevelStartSignal>>(this));
  b->Subscribe(BindSignal<kResume<RocketEndSignal>>(this));
  b->Subscribe(BindSignal<kPause<PlayerFallSignal>>(this));
  b->Subscribe(BindSignal<kPause<HurdleSignal>>(this));
  b->Subscribe(BindSignal<kPause<RocketStartSignal>>(this));
  b->Subscribe(BindSignal<kPause<FinishLineSignal>>(this));
  b->Subscribe(BindSignal<&InputObserver::CheckObservation>(this));
  _inputModule->OnInputStart().Subscribe(InputActions::Listener::Bind<&InputObserver::OnInputStart>(this));
  _inputModule->OnInputStop().Subscribe(InputActions::Listener::Bind<&InputObserver::OnInputStop>(this));
}

void InputObserver::OnDisable() {
  if (!_init) return;
  auto* b = _signalObservable;
  // These must mirror the subscriptions in OnEnable; a handler left behind could still be called
  // while the component is disabled.
  b->Unsubscribe(BindSignal<kResume<LevelStartSignal>>(this));
  b->Unsubscribe(BindSignal<kResume<RocketEndSignal>>(this));
  b->Unsubscribe(BindSignal<kPause<PlayerFallSignal>>(this));
  b->Unsubscribe(BindSignal<kPause<HurdleSignal>>(this));
  b->Unsubscribe(BindSignal<kPause<RocketStartSignal>>(this));
  b->Unsubscribe(BindSignal<kPause<FinishLineSignal>>(this));
  b->Unsubscribe(BindSignal<&InputObserver::CheckObservation>(this));
  _inputModule->OnInputStart().Unsubscribe(InputActions::Listener::Bind<&InputObserver::OnInputStart>(this));
  _inputModule->OnInputStop().Unsubscribe(InputActions::Listener::Bind<&InputObserver::OnInputStop>(this));
}

void InputObserver::RemapReferences(const CloneMap& map) { _swerve = map.Map(_swerve); }

void InputObserver::ResumeObservation(LevelStartSignal) { _observe = true; }

void InputObserver::ResumeObservation(RocketEndSignal) {
  _observe = true;
  // A finger lifted during the ride was ignored because observation was closed, so its state is
  // checked now.
  CheckInput();
}

void InputObserver::PauseObservation(PlayerFallSignal) { Pause(); }
void InputObserver::PauseObservation(HurdleSignal) { Pause(); }
void InputObserver::PauseObservation(RocketStartSignal) { Pause(); }
void InputObserver::PauseObservation(FinishLineSignal) { Pause(); }

void InputObserver::Pause() {
  _observe = false;
  CancelInvoke("FireSignal");
  // Sent on every pause, whether or not a stop had gone out.
  _signalFireable->Fire(MovementStartSignal());
}

void InputObserver::CheckObservation(PurifierSignal signal) {
  if (!signal.EventContainer) return;
  // The container may complete after this observer is gone, so the listener holds a Ref instead of
  // the raw pointer.
  Ref<InputObserver> self(this);
  signal.EventContainer->Subscribe(PurificationState::Complete, [self] {
    if (auto* s = self.Get()) s->CheckInput();
  });
}

void InputObserver::CheckInput() {
  // Treats an absent finger as one just lifted, so the full delay applies from now.
  if (!_inputModule->IsInputting()) OnInputStop();
}

void InputObserver::OnInputStart() {
  // The pending stop is cancelled even when observation is closed; only the signal depends on the
  // flag.
  CancelInvoke("FireSignal");
  if (_observe) _signalFireable->Fire(InputSignal(true, nullptr));
}

void InputObserver::OnInputStop() {
  if (!_observe) return;
  auto* self = this;
  // With the default delay, a finger lifted at 3.0 seconds fires at 4.0 unless something cancels
  // it.
  Invoke("FireSignal", _delay, [self] { self->FireSignal(); });
}

void InputObserver::FireSignal() {
  if (!_observe) return;
  Ref<InputObserver> self(this);
  // The receiver decides when the callback runs, so a pause in the meantime drops the halt.
  _signalFireable->Fire(InputSignal(false, [self] {
    auto* s = self.Get();
    if (s && s->_observe) s->_signalFireable->Fire(MovementHaltSignal());
  }));
}

}  // namespace gobble
