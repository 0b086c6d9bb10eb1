#pragma once
// The game in a desktop window (a person plays with the mouse or touch; --autopilot lets them
// watch), and offscreen screenshots for --screenshot FILE --frames N.
#include <ostream>

#include "frontend/options.h"

namespace gobble {

bool DesktopDisplayAvailable();
int RunWindowed(const GameOptions& options, std::ostream& err);
int RunScreenshot(const GameOptions& options, std::ostream& err);

}  // namespace gobble
