/*
 * Coroutine parameters are taken by value, so callables and wait live in its frame after
 * RunRoutine returns.
 */
#include "core/routine_runner.h"

#include <utility>

#include "platform/engine/world.h"

namespace gobble {

RoutineHandle RoutineRunner::RunRoutine(std::function<void(float)> action, float duration, Wait delay,
                                        std::function<void()> callback) {
  return StartRoutine(Progress(std::move(action), duration, std::move(delay), std::move(callback)));
}

Routine RoutineRunner::Progress(std::function<void(float)> action, float duration, Wait delay,
                                std::function<void()> callback) {
  float elapsed = 0;
  while (elapsed < duration) {
    if (action) action(elapsed / duration);
    elapsed += world().time().deltaTime;
    co_await delay;
  }
  // The loop stops short of 1: duration 1 with steps of 0.4 reports 0, 0.4, 0.8, then this 1.
  if (action) action(1.0f);
  if (callback) callback();
}

}  // namespace gobble
