/*
 * Publishes this transform in Awake, so that an Ender can read it in Start.
 */
#include "rocket/ending.h"

#include "core/interfaces.h"
#include "platform/engine/world.h"

namespace gobble {

void Ending::Awake() {
  _getEndPlatform = Cast<IWriteable<Transform*>>(_endPlatform);
  if (_getEndPlatform) _getEndPlatform->SetValue(&transform());
}

}  // namespace gobble
