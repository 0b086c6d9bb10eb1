#pragma once
// Autopilot skills for the gameplay screens.
#include "frontend/autopilot.h"

namespace gobble {

// On the lose panel: revive once per attempt at a level (it only helps when the ad pays),
// otherwise give up.
AutopilotSkill LoseScreenSkill();

}  // namespace gobble
