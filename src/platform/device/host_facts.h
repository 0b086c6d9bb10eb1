#pragma once
// The real machine's facts for a windowed run: memory, processors and their speed, battery.
#include "platform/device/device.h"

namespace gobble {

// Fills what this machine tells (Linux /proc and /sys); leaves the rest as it is. No battery
// reads as unknown (level 0), as a desktop without one is.
void ReadHostFacts(DeviceFacts& facts);

}  // namespace gobble
