#pragma once
// Drives a progress callback from 0 to 1 over a duration, on a timed routine owned by this
// component (it stops when the component is disabled or destroyed).
#include <functional>

#include "platform/engine/component.h"
#include "platform/routine/routine.h"

namespace gobble {

class RoutineRunner : public Component {
  GOBBLE_COMPONENT(RoutineRunner)

 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = default;

  // Calls action(elapsed / duration) once per pass, waiting `delay` between passes (the next
  // frame by default), then action(1) and the callback. Elapsed time grows by the frame's
  // scaled step on each pass, not by the length of `delay`. A duration of 0 or less finishes
  // at once, inside this call.
  RoutineHandle RunRoutine(std::function<void(float)> action, float duration, Wait delay = {},
                           std::function<void()> callback = nullptr);

 private:
  Routine Progress(std::function<void(float)> action, float duration, Wait delay, std::function<void()> callback);
};

}  // namespace gobble
