#pragma once
// Per-level counters the attribution events carry. Written by the level flow and the
// gameplay analytics; read when the attribution events are sent.
namespace gobble {

struct AdjustCustomEvents {
  static inline int Level = 0;  // the level number as reported (stored number + 1)
  static inline int Revive = 0;
  static inline float PlayTime = 0;
  static inline int Interstitial = 0;
  static inline int Rewarded = 0;
  static inline bool MinigameRemoteValue = false;  // A/B group: the remote ending-minigames switch
};

}  // namespace gobble
