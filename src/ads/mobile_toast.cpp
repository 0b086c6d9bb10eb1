/*
 * Passes messages to the platform's toast on Android with a current activity; elsewhere a request
 * is dropped without a log line.
 */
#include "ads/mobile_toast.h"

#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

bool MobileToast::HasCurrentActivity(World& world) {
  try {
    const Device& d = world.device();
    return d.IsAndroid() && d.facts().hasCurrentActivity;
  } catch (...) {
    // A failed device query counts as no activity.
    return false;
  }
}

void MobileToast::Show(World& world, const std::string& message, bool isLong) {
  if (!HasCurrentActivity(world)) return;
  try {
    world.device().ShowToast(message, isLong ? ToastLength::Long : ToastLength::Short);
  } catch (const std::exception& e) {
    Log::Info(std::string("MobileToast: ") + e.what());
  }
}

}  // namespace gobble
