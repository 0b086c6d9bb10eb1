#pragma once
// What the benchmarks that play the real game share: the shipped content and the way into a
// running level.
#include <filesystem>

#include "frontend/autopilot.h"
#include "frontend/game.h"

namespace gobble::bench {

inline std::filesystem::path ContentDir() {
#ifdef GOBBLE_BENCH_CONTENT_DIR
  return GOBBLE_BENCH_CONTENT_DIR;
#else
  return "content";
#endif
}

// The autopilot gets through the splash, the privacy screen and the start tap, and holds the
// finger down once the run is on; false when the run never starts.
inline bool PlayIntoTheRun(Game& game, Autopilot& autopilot, float step) {
  int held = 0;
  for (int f = 0; f < 5000 && held < 30; ++f) {
    autopilot.BeforeFrame(game.world());
    game.Step(step);
    held = autopilot.hand().state() == AutopilotHand::State::Holding ? held + 1 : 0;
  }
  return held >= 30;
}

}  // namespace gobble::bench
