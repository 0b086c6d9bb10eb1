#include "level/level_spawner.h"

#include <algorithm>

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

void LevelSpawner::Update() {
  // Once the index has moved to another template (a win, a home press) and stayed there a
  // while, that template is built ahead, outside the world, for the refresh to adopt; a loss
  // or a restart replays the template playing, built at the refresh as before.
  const int index = _levelNumber->Value();
  if (index < 0 || index >= static_cast<int>(_levels.size())) return;
  const std::string& wanted = _levels[static_cast<size_t>(index)];
  if (_ahead && wanted == _aheadName) {
    // One template a frame, each no bigger than a piece of the level.
    StockAheadOne();
    return;
  }
  if (wanted == _currentName) return;
  if (wanted != _waitingFor) {
    _waitingFor = wanted;
    _aheadWait = kBuildAheadDelay;
    return;
  }
  if (_aheadWait > 0) {
    --_aheadWait;
    return;
  }
  if (_ahead) {
    // Built for a template the index has left: freed on this frame, the next one builds.
    world().DiscardPrebuilt(_ahead);
    _aheadName.clear();
    return;
  }
  _ahead = world().Prebuild("Levels/" + wanted);
  _aheadName = wanted;
  ListAheadStock();
}

void LevelSpawner::ListAheadStock() {
  _aheadStock.clear();
  for (Component* c : _ahead.components())
    if (const IInstantiatesOnAwake* user = c->AsInstantiatesOnAwake()) user->TemplatesItMayInstantiate(_aheadStock);
  std::reverse(_aheadStock.begin(), _aheadStock.end());  // taken from the back, in build order
}

bool LevelSpawner::StockAheadOne() {
  while (!_aheadStock.empty()) {
    std::string path = std::move(_aheadStock.back());
    _aheadStock.pop_back();
    if (world().Stock(path)) return true;
  }
  return false;
}

void LevelSpawner::OnDestroy() {
  world().DiscardPrebuilt(_ahead);
  _aheadName.clear();
}

void LevelSpawner::BuildFirstLevelAhead() {
  auto* index = Cast<IReadable<int>>(_levelState);
  if (!index || _ahead) return;
  const int i = index->Value();
  if (i < 0 || i >= static_cast<int>(_levels.size())) return;
  _ahead = world().Prebuild("Levels/" + _levels[static_cast<size_t>(i)]);
  _aheadName = _levels[static_cast<size_t>(i)];
  ListAheadStock();
}

void LevelSpawner::SpawnLevel() {
  int index = _levelNumber->Value();
  if (index < 0 || index >= static_cast<int>(_levels.size()))
    throw std::out_of_range("template index " + std::to_string(index) + " outside the " + std::to_string(_levels.size()) +
                            " level templates");
  _currentName = _levels[static_cast<size_t>(index)];
  GameObject* clone = nullptr;
  if (_ahead && _aheadName == _currentName) {
    clone = world().AdoptPrebuilt(_ahead, _levelParent);
    _aheadName.clear();
  } else {
    clone = world().Instantiate("Levels/" + _currentName, _levelParent);
  }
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
