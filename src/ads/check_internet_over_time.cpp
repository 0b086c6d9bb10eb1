/*
 * Measures its sampling interval in unscaled time, so checks go on at a time scale of zero.
 */
#include "ads/check_internet_over_time.h"

#include "platform/device/device.h"
#include "platform/engine/world.h"

namespace gobble {

bool IsInternetAvailable(const World& world) {
  return const_cast<World&>(world).device().internetReachability() != NetworkReachability::NotReachable;
}

void CheckInternetOverTime::CheckInternet(World& world) {
  timer += world.time().unscaledDeltaTime;
  if (!(timer > 2.0f)) return;
  timer = 0;
  const bool sample = IsInternetAvailable(world);
  // Status starts as true, so a first online sample reports nothing.
  if (sample == status) return;
  status = sample;
  if (statusChanged) statusChanged(sample);
}

}  // namespace gobble
