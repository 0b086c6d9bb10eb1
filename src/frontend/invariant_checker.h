#pragma once
// The rules a run must keep after every frame (--check-invariants). The first breach is
// reported as "frame N: RULE: what was seen"; the run stops there. The rules, by the name
// that starts their message: "positions", "level number", "coins", "stored values",
// "level clone", "player", "screens", "stack", "tweens", "routines".
#include <cstdint>
#include <string>
#include <vector>

namespace gobble {

class Game;

class InvariantChecker {
 public:
  // The stored values are read back every `storeCheckFrames` frames (reading costs a little).
  explicit InvariantChecker(Game& game, int storeCheckFrames = 60) : game_(game), storeCheckFrames_(storeCheckFrames) {}
  // Empty while every rule holds.
  std::string AfterFrame();

 private:
  std::string Check();
  std::string CheckStack();
  std::string CheckStore();
  std::string CheckOwners();
  Game& game_;
  int storeCheckFrames_;
  int lastLevelNumber_ = -1;
  int lastCoins_ = -1;
  int64_t lastStoreCheck_ = -1;
  std::vector<uint64_t> orphanedTweens_;  // last frame's, to tell one that lingers
};

}  // namespace gobble
