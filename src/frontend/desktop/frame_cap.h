#pragma once
// The window's frame cap: the device's target frame rate (the performance profile sets it) never
// raises what --fps allows, only lowers it.
#include <algorithm>
#include <chrono>

namespace gobble {

inline int EffectiveFrameCap(int fpsOption, int deviceTarget) { return deviceTarget > 0 ? std::min(fpsOption, deviceTarget) : fpsOption; }

// When the next frame may start. Frames keep to a fixed beat (each due one period after the
// last one's due time, not after it ended), so a sleep that wakes a little late does not
// stretch every frame, and a frame that ran long is made up by the next one's shorter wait.
// A frame more than a whole period late starts the beat afresh rather than rushing to catch up.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // `now`: the frame was shown. Returns when the next may start (`now` or later).
  Clock::time_point Next(Clock::time_point now, int framesPerSecond) {
    if (framesPerSecond <= 0) {
      _started = false;
      return now;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    if (!_started) {
      _started = true;
      _due = now;
    }
    _due += period;
    if (now - _due > period) _due = now;  // far behind: this frame starts the beat afresh
    return std::max(now, _due);
  }

 private:
  bool _started = false;
  Clock::time_point _due;
};

}  // namespace gobble
