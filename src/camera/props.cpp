/*
 * Reads the flag once, in Start; without one the object stays as it is.
 */
#include "camera/props.h"

#include "platform/engine/world.h"

namespace gobble {

void Props::Awake() { _getLevelProps = Cast<IReadable<bool>>(_levelProps); }

void Props::Start() {
  if (_getLevelProps) gameObject().SetActive(_getLevelProps->Value());
}

}  // namespace gobble
