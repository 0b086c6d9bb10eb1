/*
 * Runs a routine that waits a random delay, slides the object to another authored x and waits for
 * that slide to end before going round again. Start launches it unless the win came first, and the
 * win ends both the routine and the slide.
 */
#include "player/head_mover.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

void HeadMover::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
}

void HeadMover::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&HeadMover::OnLevelWin>(this));
}

void HeadMover::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&HeadMover::OnLevelWin>(this));
}

void HeadMover::Start() {
  if (!_stopped) _routine = StartRoutine(Wander());
}

Routine HeadMover::Wander() {
  // Without a level source the level counts as 0. With the default minimum of 10, level 9 ends the
  // routine here and level 10 lets it run.
  const float level = _getLevelNumber ? static_cast<float>(_getLevelNumber->Value()) : 0.0f;
  if (_minMovementLevel > level || _positions.size() < 2) {
    _routine = {};
    co_return;
  }
  Random& random = world().random();
  const int count = static_cast<int>(_positions.size());
  while (true) {
    co_await WaitSeconds{random.Range(_minMoveDelay, _maxMoveDelay)};
    const Vec3 at = transform().localPosition();
    auto same = [at](Vec3 p) { return ApproxEqual(p, at); };
    bool elsewhere = false;
    for (const Vec3& p : _positions) elsewhere = elsewhere || !same(p);
    // Going back to the top waits again, so this does not spin. The picking loop below could not
    // end without this check.
    if (!elsewhere) continue;  // every position is where the head is: nothing to pick
    Vec3 picked;
    do {
      picked = _positions[static_cast<size_t>(random.Range(0, count))];
    } while (same(picked));
    TweenHandle move = world().tweens().MoveLocal(transform(), {picked.x, at.y, at.z}, _moveDuration).SetEase(Ease::InOutSine);
    co_await WaitUntil{[move] { return !move.IsActive(); }};
  }
}

void HeadMover::OnLevelWin(LevelWinSignal) {
  _stopped = true;
  // Stopping the routine alone would let a slide already under way run to its end.
  world().tweens().KillAll(&transform());
  StopRoutine(_routine);
  _routine = {};
}

}  // namespace gobble
