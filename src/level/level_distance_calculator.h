#pragma once
// Level progress: how far the level has moved (in the ground plane) since the start, over the
// level's length, pushed to the progress bar. Counts back during a rewind; curve travel comes
// from the spline follower, while the level root stands still.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/routine/routine.h"

namespace gobble {

class ILevelProgressView;

class LevelDistanceCalculator : public Component, public IInjectable<float> {
  GOBBLE_COMPONENT(LevelDistanceCalculator)
 public:
  enum class CalculationMethod { Skip = 0, Positive = 1, Negative = 2 };

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelSpawner = nullptr;   // IReadable<Transform*>: the level root
  Object* _levelProgress = nullptr;  // ILevelProgressView: the progress bar

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // Curve travel, every frame of a curve.
  void Inject(float data) override;

  void OnFinishLine(FinishLineSignal);
  void OnLevelRewind(LevelRewindSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  void FetchTotalDistance();

  CalculationMethod Method() const { return _method; }
  float Distance() const { return _distance; }
  float TotalDistance() const { return _totalDistance; }

 private:
  Routine FetchNextFrame();
  ISignalObservable* _signalObservable = nullptr;
  ILevelProgressView* _progressView = nullptr;
  IReadable<Transform*>* _level = nullptr;
  CalculationMethod _method = CalculationMethod::Positive;
  float _totalDistance = 0;
  Vec3 _lastPos;
  float _distance = 0;
};

}  // namespace gobble
