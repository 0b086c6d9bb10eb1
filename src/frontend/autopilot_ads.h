#pragma once
// Autopilot skills for what the ad and consent SDKs put on screen and for the no-internet
// panel: it waits out a test ad and closes it (early, when the run's viewer is set not to
// watch), answers the consent form as the settings say, and retries while offline.
#include "frontend/autopilot.h"

namespace gobble {

AutopilotSkill AdsSkill();

// A "Video Ad not Available" toast is on screen: a person would pick the free option.
bool NoAdToastShowing(World& world);

}  // namespace gobble
