#pragma once
// Samples reachability every two seconds of real time and reports each change. The first
// sample comes about three seconds after start (the timer starts at -1).
#include <functional>

namespace gobble {

class World;

class CheckInternetOverTime {
 public:
  std::function<void(bool)> statusChanged;
  float timer = -1;
  bool status = true;

  // One sampling step; the ads manager calls it after each frame's updates.
  void CheckInternet(World& world);
  void SetCallback(std::function<void(bool)> onStatusChange) { statusChanged = std::move(onStatusChange); }
};

// Reachable by carrier data or by local network.
bool IsInternetAvailable(const World& world);

}  // namespace gobble
