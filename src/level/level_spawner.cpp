#include "level/level_spawner.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelSpawner::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getEndPlatform = Cast<IReadable<Transform*>>(_endPlatform);
  _levelNumber = Cast<IReadable<int>>(_levelState);
  SpawnLevel();
}

void LevelSpawner::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&LevelSpawner::RefreshLevel>(this));
}

void LevelSpawner::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&LevelSpawner::RefreshLevel>(this));
}

void LevelSpawner::SpawnLevel() {
  int index = _levelNumber->Value();
  if (index < 0 || index >= static_cast<int>(_levels.size()))
    throw std::out_of_range("template index " + std::to_string(index) + " outside the " + std::to_string(_levels.size()) +
                            " level templates");
  _currentName = _levels[static_cast<size_t>(index)];
  GameObject* clone = world().Instantiate("Levels/" + _currentName, _levelParent);
  _level = &clone->transform();
  clone->transform().SetPosition(Vec3::Zero());
}

void LevelSpawner::RefreshLevel(LevelRefreshSignal) {
  // The end platform lives inside the level; keep it out of the level's destruction.
  if (_getEndPlatform)
    if (Transform* platform = _getEndPlatform->Value()) platform->SetParent(&transform());
  if (Transform* level = _level.Get()) world().Destroy(&level->gameObject());
  SpawnLevel();
}

}  // namespace gobble
