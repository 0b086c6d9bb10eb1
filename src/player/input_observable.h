#pragma once
// Whether a finger steers, told to whoever watches for idle hands (the input observer).
#include "platform/engine/delegate.h"

namespace gobble {

using InputActions = MulticastDelegate<>;

class IInputObservable {
 public:
  virtual ~IInputObservable() = default;
  // Listeners add and remove themselves on the returned list.
  virtual InputActions& OnInputStart() = 0;
  virtual void SetOnInputStart(InputActions actions) = 0;
  virtual InputActions& OnInputStop() = 0;
  virtual void SetOnInputStop(InputActions actions) = 0;
  virtual bool IsInputting() const = 0;
};

}  // namespace gobble
