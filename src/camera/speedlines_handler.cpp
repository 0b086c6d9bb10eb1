/*
 * Turns three signals into the life of one effect clone, tracked by _speedlines. Awake finds the
 * bus that OnEnable subscribes to, and OnDisable drops the same three bindings. A finish signal
 * only stops the effect, whose OnStopped callback then destroys the clone, while a refresh
 * destroys it directly.
 */
#include "camera/speedlines_handler.h"

#include <stdexcept>

#include "camera/particle_system_controller.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {
using StopOnFinish = void (SpeedlinesHandler::*)(RocketFinishSignal);
using StopOnRefresh = void (SpeedlinesHandler::*)(LevelRefreshSignal);
// StopSpeedLines is overloaded, so a typed constant picks the overload before it can serve as a
// template argument.
constexpr StopOnFinish kStopOnFinish = &SpeedlinesHandler::StopSpeedLines;
constexpr StopOnRefresh kStopOnRefresh = &SpeedlinesHandler::StopSpeedLines;
}  // namespace

void SpeedlinesHandler::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void SpeedlinesHandler::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&SpeedlinesHandler::StartSpeedLines>(this));
  _signalObservable->Subscribe(BindSignal<kStopOnFinish>(this));
  _signalObservable->Subscribe(BindSignal<kStopOnRefresh>(this));
}

void SpeedlinesHandler::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&SpeedlinesHandler::StartSpeedLines>(this));
  _signalObservable->Unsubscribe(BindSignal<kStopOnFinish>(this));
  _signalObservable->Unsubscribe(BindSignal<kStopOnRefresh>(this));
}

void SpeedlinesHandler::StartSpeedLines(RocketReadySignal) {
  // This also holds while a finished effect is still running out: a new ready signal then starts
  // nothing.
  if (_speedlines.Get()) return;
  GameObject* clone = world().Instantiate(kEffectPath, &transform());
  auto* controller = clone ? clone->GetComponent<ParticleSystemController>() : nullptr;
  if (!controller) throw std::runtime_error(std::string("\"") + kEffectPath + "\" has no ParticleSystemController");
  _speedlines.Reset(controller);
  // The callback keeps a Ref instead of the raw pointer, so it does nothing once the clone is
  // gone.
  Ref<GameObject> lines(clone);
  World* w = &world();
  controller->OnStopped.push_back([w, lines] {
    if (GameObject* go = lines.Get()) w->Destroy(go);
  });
}

void SpeedlinesHandler::StopSpeedLines(RocketFinishSignal) {
  if (ParticleSystemController* lines = _speedlines.Get()) lines->Stop();
}

void SpeedlinesHandler::StopSpeedLines(LevelRefreshSignal) {
  if (ParticleSystemController* lines = _speedlines.Get()) world().Destroy(&lines->gameObject());
  // Clearing the reference here lets the next ready signal clone anew, whenever Destroy takes
  // effect.
  _speedlines.Reset(nullptr);
}

}  // namespace gobble
