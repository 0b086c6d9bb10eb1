#pragma once
// Runs the game without a window: fixed 1/60 s steps as fast as the CPU allows, played by the
// autopilot or a replay file, one summary line per ended level cycle and a final state hash.
#include <ostream>

#include "frontend/options.h"

namespace gobble {

// Returns the process exit status: 0 success, 1 runtime error, 2 bad content or arguments.
int RunHeadless(const GameOptions& options, std::ostream& out, std::ostream& err);

}  // namespace gobble
