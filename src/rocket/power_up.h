#pragma once
// A track power-up that tells its listeners when it is used. A listener gets a callback to run
// when it is done with the power-up (or none, when there is nothing to finish).
#include <functional>

#include "platform/engine/delegate.h"

namespace gobble {

using PowerUpCallback = std::function<void()>;
using PowerUpEvent = MulticastDelegate<PowerUpCallback>;

class IPowerUp {
 public:
  virtual ~IPowerUp() = default;
  virtual PowerUpEvent& OnPowerUp() = 0;
};

}  // namespace gobble
