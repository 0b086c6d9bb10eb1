#pragma once
// The window's frame cap: the device's target frame rate (the performance profile sets it) never
// raises what --fps allows, only lowers it.
#include <algorithm>

namespace gobble {

inline int EffectiveFrameCap(int fpsOption, int deviceTarget) { return deviceTarget > 0 ? std::min(fpsOption, deviceTarget) : fpsOption; }

}  // namespace gobble
