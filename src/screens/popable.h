#pragma once
// The level-end pop-up protocol: a screen that may show once before the next level.
#include <functional>

namespace gobble {

class IPopable {
 public:
  virtual ~IPopable() = default;
  // True when the pop-up shows now: it keeps `postPopAction` and runs it when the player leaves
  // it (that ends the level). False when it does not show; a pop-up may still run
  // `postPopAction` at once before declining (the review prompt does).
  virtual bool TryPop(std::function<void()> postPopAction) = 0;
};

}  // namespace gobble
