/*
 * Turns win and increment signals into a new level number and template index, and serves the index
 * through Value. The number counts on past the last template, while Increment keeps the index
 * among the spawner's templates.
 */
#pragma once
// Keeps the stored level number and the index of the level template to play.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class LevelState : public Component, public IReadable<int> {
  GOBBLE_COMPONENT(LevelState)
 public:
  static constexpr const char* CURRENT_LEVEL = "CurrentLevel";

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;
  Object* _levelSpawner = nullptr;
  int _minLevelToRepeatFrom = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Needs only the prefs, not Awake, so LevelSpawner may read the index before this component has
  // woken.
  int Value() const override { return CurrentLevel(); }
  int CurrentLevel() const;
  void SetCurrentLevel(int index);
  // Usable only after Awake has cast _levelNumber.
  int LevelNo() const { return _getLevelNumber->Value(); }
  void SetLevelNo(int n) { _setLevelNumber->SetValue(n); }

  void IncrementLevel(LevelWinSignal) { Increment(); }
  void IncrementLevel(LevelIncrementSignal) { Increment(); }
  void Increment();

 private:
  int _totalLevels = 0;
  IReadable<int>* _getLevelNumber = nullptr;
  IWriteable<int>* _setLevelNumber = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
