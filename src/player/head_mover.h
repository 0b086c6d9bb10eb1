#pragma once
// Makes the eating head wander sideways between authored positions once the player is far
// enough into the game, so feeding it gets harder; it stops where it is when the level is won.
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/routine/routine.h"

namespace gobble {

class HeadMover : public Component {
  GOBBLE_COMPONENT(HeadMover)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // IReadable<int>
  float _moveDuration = 0.8f;
  float _minMoveDelay = 0.5f;
  float _maxMoveDelay = 1.5f;
  float _minMovementLevel = 10;
  std::vector<Vec3> _positions;  // only x is used

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnLevelWin(LevelWinSignal);

  // Whether the wandering routine runs (it never starts again once stopped).
  bool Wandering() const { return static_cast<bool>(_routine); }

 private:
  Routine Wander();

  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  RoutineHandle _routine;
  bool _stopped = false;
};

}  // namespace gobble
