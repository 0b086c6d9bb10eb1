/*
 * Moves play on to the next level when a win or increment signal arrives while the component is
 * enabled. Both signals end in Increment, which raises the stored number and then picks the
 * template index, kept in the prefs for the spawner to read.
 */
#include "level/level_state.h"

#include "core/stored_limits.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

namespace {
constexpr auto kOnWin = static_cast<void (LevelState::*)(LevelWinSignal)>(&LevelState::IncrementLevel);
constexpr auto kOnIncrement = static_cast<void (LevelState::*)(LevelIncrementSignal)>(&LevelState::IncrementLevel);
}  // namespace

void LevelState::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  _setLevelNumber = Cast<IWriteable<int>>(_levelNumber);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  // The spawner's count comes from its scene data, so it is right even before the spawner wakes.
  _totalLevels = Cast<IReadable<int>>(_levelSpawner)->Value();
}

void LevelState::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<kOnWin>(this));
  _signalObservable->Subscribe(BindSignal<kOnIncrement>(this));
}

void LevelState::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<kOnWin>(this));
  _signalObservable->Unsubscribe(BindSignal<kOnIncrement>(this));
}

int LevelState::CurrentLevel() const { return world().prefs().GetInt(CURRENT_LEVEL, 0); }
void LevelState::SetCurrentLevel(int index) { world().prefs().SetInt(CURRENT_LEVEL, index); }

void LevelState::Increment() {
  int n = SaturatingAdd(LevelNo(), 1, 0, kMaxLevelNumber);
  SetLevelNo(n);
  // With 10 templates, number 8 becomes 9 and plays index 9; the next win makes it 10 and draws at
  // random.
  if (n < _totalLevels) {
    SetCurrentLevel(n);
    return;
  }
  // With fewer than two templates no different index exists, and the loop below would never end.
  if (_totalLevels < 2) return;
  // After the last template: a random one from the repeat range, never the same twice in a row.
  int c = CurrentLevel();
  do {
    SetCurrentLevel(world().random().Range(_minLevelToRepeatFrom, _totalLevels));
  } while (CurrentLevel() == c);
}

}  // namespace gobble
