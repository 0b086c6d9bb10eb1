#pragma once
// Remembers the rig's pose at the start of the level and at every checkpoint; a revive glides
// the world back to it and announces the end of the rewind.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class LevelCheckpoint : public Component {
  GOBBLE_COMPONENT(LevelCheckpoint)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelSpawner = nullptr;  // IReadable<Transform*>: the level root
  float _rewindDuration = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void SaveCheckpoint();
  void Checkpoint(CheckpointSignal);
  void Rewind(PlayerReviveSignal);
  void RefreshLevel(LevelRefreshSignal);

  Vec3 SavedPosition() const { return _rewindPos; }
  Quat SavedRotation() const { return _rewindRot; }
  Vec3 SavedLevelPosition() const { return _rewindlevelPos; }
  bool IsRewinding() const { return _rewind.IsActive(); }

 private:
  Routine SaveNextFrame();
  IReadable<Transform*>* _level = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  Vec3 _rewindPos;
  Quat _rewindRot;
  Vec3 _rewindlevelPos;
  SequenceHandle _rewind;
};

}  // namespace gobble
