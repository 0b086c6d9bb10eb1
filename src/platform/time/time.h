#pragma once
// The world's clocks. Scaled time stops while timeScale is 0; unscaled time never does.
#include <cstdint>

namespace gobble {

struct Time {
  float deltaTime = 0;          // this frame's step after the time scale
  float unscaledDeltaTime = 0;  // this frame's real step
  double time = 0;              // scaled seconds since start ("now")
  double unscaledTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 1.0f / 60.0f;  // one physics step per headless frame
  double fixedTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall never becomes a huge step
  int64_t frameCount = 0;
  int targetFrameRate = 60;
  int vSyncCount = 1;
};

}  // namespace gobble
