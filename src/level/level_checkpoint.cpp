/*
 * Saves the rig's world pose and the level root's local position, and tweens both back together
 * after a revive. Start and each checkpoint signal overwrite the one saved pose; the end of the
 * glide fires LevelRewindSignal. A level refresh stops the glide and saves again a frame later.
 */
#include "level/level_checkpoint.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

void LevelCheckpoint::Awake() {
  _level = Cast<IReadable<Transform*>>(_levelSpawner);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
}

void LevelCheckpoint::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelCheckpoint::Checkpoint>(this));
  _signalObservable->Subscribe(BindSignal<&LevelCheckpoint::Rewind>(this));
  _signalObservable->Subscribe(BindSignal<&LevelCheckpoint::RefreshLevel>(this));
}

void LevelCheckpoint::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelCheckpoint::Checkpoint>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelCheckpoint::Rewind>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelCheckpoint::RefreshLevel>(this));
}

void LevelCheckpoint::Start() { SaveCheckpoint(); }

void LevelCheckpoint::SaveCheckpoint() {
  _rewindPos = transform().position();
  _rewindRot = transform().rotation();
  // The level root moves by itself inside the rig, so its place is saved apart from the rig's.
  // Without a level the earlier value stays.
  if (Transform* level = _level ? _level->Value() : nullptr) _rewindlevelPos = level->localPosition();
}

void LevelCheckpoint::Checkpoint(CheckpointSignal) { SaveCheckpoint(); }

void LevelCheckpoint::Rewind(PlayerReviveSignal) {
  // A second revive during a glide replaces the running sequence, so two of them never pull the
  // rig at once.
  _rewind.Kill();
  TweenManager& tweens = world().tweens();
  ISignalFireable* fire = _signalFireable;
  _rewind = tweens.Sequence();
  _rewind.Append(tweens.Move(transform(), _rewindPos, _rewindDuration));
  _rewind.Join(tweens.Rotate(transform(), _rewindRot, _rewindDuration));
  // Joined, not appended: rig and level root glide over the same _rewindDuration and arrive
  // together.
  if (Transform* level = _level ? _level->Value() : nullptr) _rewind.Join(tweens.MoveLocal(*level, _rewindlevelPos, _rewindDuration));
  _rewind.SetTarget(this).OnComplete([fire] { fire->Fire(LevelRewindSignal()); });
}

void LevelCheckpoint::RefreshLevel(LevelRefreshSignal) {
  // A restart during the glide back: the new level starts where the refresh put the rig, not at
  // the old level's checkpoint.
  _rewind.Kill();
  StartRoutine(SaveNextFrame());
}

Routine LevelCheckpoint::SaveNextFrame() {
  // The new level is in place and every component has reset by then.
  co_await NextFrame{};
  SaveCheckpoint();
}

}  // namespace gobble
