#pragma once
// Autopilot skills for the minigames besides the cannon: it follows the falling food with the
// head, drags spoons to the mouth, and reads the burger-stack grid to swipe along a route.
#include "frontend/autopilot.h"

namespace gobble {

AutopilotSkill MinigamesSkill();

}  // namespace gobble
