#pragma once
// Watches the bus for the end of each level cycle and writes its summary line:
//   level=1 template=Meadow result=won frames=812 stack=7 coins=35 hunger=0.10 face=0 extra=rocket took=1
// A cycle ends when the next level is built (LevelRefreshSignal): "won" after the head's
// verdict, "lost" after giving up on the lose screen, "restarted" after the restart button,
// "home" after the minigame's home button (whichever came last). `stack` is the number of items on the
// burger as it crosses the finish line (the top bun included), `coins` the stored balance,
// `hunger` the stored hunger meter and `face` the stored face index when the cycle ends.
// `extra` is the rewarded extra the level offered (rocket, poison, purifier, ramp, none) and
// `took` 1 when the player had it: the rocket flown to its finisher, the poison drunk, the
// purification started (its ad paid), the ramp's rewarded route opened.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/object.h"

namespace gobble {

class Game;

class LevelCycleTracker {
 public:
  // A cycle this long (in frames) has stalled: it is reported as "stuck" and the run ends.
  static constexpr int64_t kStuckFrames = 60 * 60 * 20;

  LevelCycleTracker(Game& game, std::ostream& out);
  ~LevelCycleTracker();
  LevelCycleTracker(const LevelCycleTracker&) = delete;
  LevelCycleTracker& operator=(const LevelCycleTracker&) = delete;

  // Call once per frame after the step.
  void AfterFrame();
  int EndedCycles() const { return ended_; }
  // A cycle stalled: nothing will build the next level.
  bool RunOver() const { return runOver_; }
  // The current cycle's level was started (past the start screen) and has not ended.
  bool LevelInProgress() const { return inCycle_ && started_; }

 private:
  void BeginCycle();
  void EndCycle(const std::string& result);
  void LookAtExtra();
  Game& game_;
  std::ostream& out_;
  bool inCycle_ = false;
  bool started_ = false;
  std::string outcome_;
  int levelShown_ = 0;
  std::string stack_ = "-";
  std::string minigame_ = "-";  // cannon, catch, mukbang or stack once one has started
  std::string extra_;  // empty until the level has been looked at
  Ref<Object> rampRef_;  // the offered ramp (a curve or an up-down ramp), to ask whether it was opened
  bool took_ = false;
  int64_t startFrame_ = 0;
  int AdsShown(bool rewarded) const;  // full-screen ads of both networks so far
  int interstitialsAtStart_ = 0, rewardedAtStart_ = 0;
  int ended_ = 0;
  bool runOver_ = false;
  std::function<void()> unsubscribe_;
};

}  // namespace gobble
