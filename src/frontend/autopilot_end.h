#pragma once
// Autopilot skills for the level's end: the cannon, the minigame panel and the reward screens.
#include "frontend/autopilot.h"

namespace gobble {

// Whether pressing a rewarded button pays. With no ads manager a reward is granted at once;
// with one, only when the run's test ads are set to pay (the ads setup writes this flag) and
// no "Video Ad not Available" toast says there is none.
struct AutopilotAds {
  static inline bool testAdsPay = false;
};
bool RewardedAdsPay(World& world);

// Taps the cannon while it has shots; on the reward screens claims when the reward pays and
// goes on otherwise; on the minigame panel plays the first free minigame.
AutopilotSkill LevelEndSkill();

}  // namespace gobble
