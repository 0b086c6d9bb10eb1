#pragma once
// Motions of the level rig that may overlap (a second turn or climb before the first ended):
// each one moves the rig by its own share as its clock runs, so a new one neither snaps the
// running one to its end nor takes over what it has left. Lives inside the component it moves.
#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class AdditiveMotion {
 public:
  // Moves `owner` by `delta` (degrees, units: the caller's measure).
  using Apply = void (*)(Component& owner, float delta);

  // Starts a linear share of `amount` over `duration` (tween time) at `timeScale`.
  void Start(Component& owner, float amount, float duration, float timeScale, Apply apply);
  void SetTimeScale(float scale);
  // Stops every running share where it is.
  void Kill();
  bool IsActive() const;

 private:
  struct Share {
    TweenHandle tween;
    float done = 0;
  };
  std::vector<Share> _shares;  // a slot is reused once its tween has ended
};

}  // namespace gobble
