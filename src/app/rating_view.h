#pragma once
// The game's own rating panel, as the review prompt sees it.
#include <functional>

namespace gobble {

class IRatingView {
 public:
  virtual ~IRatingView() = default;
  // Raised with the rating (1..5) when the player submits.
  virtual std::function<void(int)>& OnSubmit() = 0;
  // Raised once when the player leaves the panel; cleared then.
  virtual std::function<void()>& OnExit() = 0;
  // Shows the panel.
  virtual void Init() = 0;
};

}  // namespace gobble
