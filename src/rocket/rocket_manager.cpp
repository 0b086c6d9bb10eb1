/*
 * Trigger fires a request that carries two callbacks for whoever grants the ride. Activate
 * announces the ignition and spawns the sky section, and Ready then sets that section moving. When
 * the section reports its end, Finish fires the landing signal, whose callback destroys this
 * object, and hands the plate over to the level.
 */
#include "rocket/rocket_manager.h"

#include "core/signal_binding.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "rocket/rocket_level.h"
#include "rocket/rocket_level_controller.h"
#include "rocket/rocket_plate.h"

namespace gobble {

void RocketManager::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _plate.Reset(_rocket);
}

void RocketManager::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&RocketManager::OnLevelRefresh>(this));
}

void RocketManager::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&RocketManager::OnLevelRefresh>(this));
}

void RocketManager::Trigger() {
  // Switched off first, so that one pick-up doesn't send several requests.
  if (_trigger) _trigger->SetEnabled(false);
  // The reward may come late or never, and the level may be gone by then.
  Ref<RocketManager> self(this);
  Transform* rocket = _plate ? &_plate->transform() : nullptr;
  float height = _levelController ? _levelController->transform().position().y : 0.0f;
  _signalFireable->Fire(PowerUpRocketSignal(
      rocket,
      [self](float duration) {
        if (RocketManager* m = self.Get()) m->Activate(duration);
      },
      height, _flightSpeed,
      [self] {
        if (RocketManager* m = self.Get()) m->Ready();
      }));
}

void RocketManager::Activate(float duration) {
  OnIgnition.Invoke(duration);
  if (_adIcon) _adIcon->SetActive(false);
  if (_levelController) _levelController->Spawn(this);
  _onPowerUp.Invoke(PowerUpCallback());
}

// Does nothing until Activate has spawned a level, so it has to come second.
void RocketManager::Ready() {
  if (!_levelController) return;
  if (RocketLevel* level = _levelController->Level()) level->Move = true;
}

void RocketManager::Finish() {
  // The landing callback runs later, so it holds the object by Ref and skips the destroying if it
  // is already gone.
  Ref<GameObject> self(&gameObject());
  _signalFireable->Fire(RocketFinishSignal(_landingDuration, [self] {
    if (GameObject* go = self.Get()) go->world().Destroy(go);
  }));
  RocketLevel* level = _levelController ? _levelController->Level() : nullptr;
  if (RocketPlate* plate = _plate.Get(); plate && level) plate->Abandon(&level->transform(), _flightSpeed);
}

// Once the plate has been killed its reference is dropped, so a Finish that comes afterwards skips
// Abandon.
void RocketManager::OnLevelRefresh(LevelRefreshSignal) {
  if (RocketPlate* plate = _plate.Get()) plate->Kill();
  _plate.Reset(nullptr);
}

void RocketManager::RemapReferences(const CloneMap& map) {
  _levelController = map.Map(_levelController);
  _rocket = map.Map(_rocket);
  _adIcon = map.Map(_adIcon);
  _trigger = map.Map(_trigger);
}

}  // namespace gobble
