/*
 * Reads the shared variable in Start, after Ending::Awake has had its turn to fill it, and hangs
 * the platform here without offset or rotation.
 */
#include "rocket/ender.h"

#include "platform/engine/world.h"

namespace gobble {

void Ender::Awake() { _getEndPlatform = Cast<IReadable<Transform*>>(_endPlatform); }

void Ender::Start() {
  Transform* platform = _getEndPlatform ? _getEndPlatform->Value() : nullptr;
  if (!platform) return;
  platform->SetParent(&transform());
  platform->SetLocalPosition(Vec3::Zero());
  platform->SetLocalRotation(Quat::Identity());
}

}  // namespace gobble
