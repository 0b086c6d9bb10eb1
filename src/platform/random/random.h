#pragma once
// The world's one random source. Seeded, so a run reproduces from its seed and its input.
// Nothing else in the game may draw from a system clock or a global generator.
#include <cstdint>

#include "platform/math/vec.h"

namespace gobble {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint32_t NextU32();
  // Integer in [min, max); returns min when max <= min.
  int Range(int min, int max);
  // Float in [min, max], both ends included.
  float Range(float min, float max);
  float Value();  // [0, 1]
  Vec3 InsideUnitSphere();
  Vec2 InsideUnitCircle();
  uint64_t DrawCount() const { return draws_; }
  // Position in the sequence, for the world-state hash.
  uint64_t StateHash() const { return s_[0] ^ (s_[1] << 1) ^ (s_[2] << 2) ^ (s_[3] << 3); }

 private:
  uint64_t Next64();
  uint64_t s_[4]{};
  uint64_t seed_ = 1;
  uint64_t draws_ = 0;
};

}  // namespace gobble
