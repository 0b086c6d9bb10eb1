#pragma once
// Autopilot skills for the gameplay screens.
#include "frontend/autopilot.h"

namespace gobble {

// On the lose panel: revive once per attempt at a level (it only helps when the ad pays),
// otherwise give up.
AutopilotSkill LoseScreenSkill();

// On the review panel: the stars the review service's settings give a player, then submit (no
// stars: "not now").
AutopilotSkill ReviewPanelSkill();

}  // namespace gobble
