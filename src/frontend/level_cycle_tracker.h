#pragma once
// Watches the bus for the end of each level cycle and writes its summary line:
//   level=1 template=Meadow result=finished frames=812 stack=- coins=- hunger=-
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace gobble {

class Game;

class LevelCycleTracker {
 public:
  LevelCycleTracker(Game& game, std::ostream& out);
  ~LevelCycleTracker();
  LevelCycleTracker(const LevelCycleTracker&) = delete;
  LevelCycleTracker& operator=(const LevelCycleTracker&) = delete;

  // Call once per frame after the step.
  void AfterFrame();
  int EndedCycles() const { return ended_; }
  // Nothing builds a next level after the finish yet: the run is over.
  bool RunOver() const { return runOver_; }

 private:
  void BeginCycle();
  void EndCycle(const std::string& result);
  Game& game_;
  std::ostream& out_;
  bool inCycle_ = false;
  int levelShown_ = 0;
  std::string template_;
  int64_t startFrame_ = 0;
  int ended_ = 0;
  bool runOver_ = false;
  std::function<void()> unsubscribe_;
};

}  // namespace gobble
