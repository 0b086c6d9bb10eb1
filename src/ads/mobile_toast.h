#pragma once
// The platform's short text notification.
#include <string>

namespace gobble {

class World;

struct MobileToast {
  // Shows `message` for a short or a long while; a platform that can't is logged, not thrown.
  static void Show(World& world, const std::string& message, bool isLong);
  // The current activity can be reached.
  static bool HasCurrentActivity(World& world);
};

}  // namespace gobble
