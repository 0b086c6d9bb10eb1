#pragma once
// Autopilot skills for the gameplay screens.
#include <memory>
#include <optional>

#include "frontend/autopilot.h"

namespace gobble {

// The centre of a button a person can see and press: active, interactable and not covered by
// anything drawn over it (an ad, another panel).
std::optional<Vec2> VisibleButtonCenter(World& world, AutopilotHand& hand, const char* name);

// On the lose panel: revive once per attempt at a level (it only helps when the ad pays),
// otherwise give up.
AutopilotSkill LoseScreenSkill(std::shared_ptr<AutopilotTemper> temper = std::make_shared<AutopilotTemper>());
// The mood's own presses (autopilot_mood.cpp): restart mid-run (a restarter); home from a
// minigame and no thanks to rewarded offers (a quitter).
AutopilotSkill MoodSkill(std::shared_ptr<AutopilotTemper> temper);

// On the review panel: the stars the review service's settings give a player, then submit (no
// stars: "not now").
AutopilotSkill ReviewPanelSkill();

}  // namespace gobble
