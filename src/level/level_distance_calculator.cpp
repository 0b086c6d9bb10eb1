/*
 * Sums the level root's frame-by-frame steps into a distance and shows its ratio to the level's
 * length on the progress bar. Signals choose whether a step adds, subtracts or is skipped, and
 * Inject adds curve travel to the same sum. The length is read in Start and again one frame after
 * a refresh.
 */
#include "level/level_distance_calculator.h"

#include <cmath>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "screens/level_progress_view.h"

namespace gobble {

void LevelDistanceCalculator::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _progressView = Cast<ILevelProgressView>(_levelProgress);
  _level = Cast<IReadable<Transform*>>(_levelSpawner);
  _method = CalculationMethod::Positive;
}

void LevelDistanceCalculator::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelDistanceCalculator::OnFinishLine>(this));
  _signalObservable->Subscribe(BindSignal<&LevelDistanceCalculator::OnLevelRewind>(this));
  _signalObservable->Subscribe(BindSignal<&LevelDistanceCalculator::OnPlayerRevive>(this));
  _signalObservable->Subscribe(BindSignal<&LevelDistanceCalculator::OnLevelRefresh>(this));
}

void LevelDistanceCalculator::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelDistanceCalculator::OnFinishLine>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelDistanceCalculator::OnLevelRewind>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelDistanceCalculator::OnPlayerRevive>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelDistanceCalculator::OnLevelRefresh>(this));
}

void LevelDistanceCalculator::Start() { FetchTotalDistance(); }

void LevelDistanceCalculator::FetchTotalDistance() {
  Transform* level = _level ? _level->Value() : nullptr;
  auto* length = level ? level->gameObject().GetComponent<IReadable<float>>() : nullptr;
  // Without a length the total keeps its value; at the initial 0 Update does not touch the bar.
  if (!length) {
    Log::Error("LevelDistanceCalculator: the level root has no length (IReadable<float>)", this);
    return;
  }
  _totalDistance = length->Value();
}

void LevelDistanceCalculator::Update() {
  // Leaves before the bar is written, so the full bar set at the finish line stays until a
  // refresh.
  if (_method == CalculationMethod::Skip) return;
  Transform* level = _level ? _level->Value() : nullptr;
  if (!level) return;
  Vec3 p = level->localPosition();
  // Height is left out: a step from (0, 0, -10) to (3, 2, -14) counts as 5. At a total of 200 that
  // moves the bar by 0.025, forwards or, in a rewind, backwards.
  float d = std::hypot(p.x - _lastPos.x, p.z - _lastPos.z);
  _distance += _method == CalculationMethod::Positive ? d : -d;
  // A length of 0 leaves the bar alone rather than feed it a division by zero.
  if (_progressView && _totalDistance > 0) _progressView->SetProgress(_distance / _totalDistance);
  _lastPos = {p.x, 0, p.z};
}

// Only the sum changes here; the bar follows at the next Update that is not skipped.
void LevelDistanceCalculator::Inject(float data) { _distance += data; }

// Steps count backwards from the revive until LevelCheckpoint reports the end of its glide with
// LevelRewindSignal.
void LevelDistanceCalculator::OnPlayerRevive(PlayerReviveSignal) { _method = CalculationMethod::Negative; }
void LevelDistanceCalculator::OnLevelRewind(LevelRewindSignal) { _method = CalculationMethod::Positive; }

void LevelDistanceCalculator::OnFinishLine(FinishLineSignal) {
  _method = CalculationMethod::Skip;
  if (_progressView) _progressView->SetProgress(1);
}

void LevelDistanceCalculator::OnLevelRefresh(LevelRefreshSignal) {
  _distance = 0;
  // The first step of the new level is measured from the local origin, so a root placed elsewhere
  // would count its offset as travel.
  _lastPos = Vec3::Zero();
  if (_progressView) _progressView->Refresh();
  _method = CalculationMethod::Positive;
  StartRoutine(FetchNextFrame());
}

Routine LevelDistanceCalculator::FetchNextFrame() {
  // The new template's length.
  co_await NextFrame{};
  FetchTotalDistance();
}

}  // namespace gobble
