#pragma once
// A stove whose flame comes and goes. The cycle is only seen: touching the stove ends the run
// whether it burns or not.
#include <vector>

#include "platform/math/vec.h"
#include "platform/routine/routine.h"
#include "track/obstacles.h"

namespace gobble {

class Material;
class ParticleSystem;

// Colour keys at times 0..1, blended linearly; before the first and after the last key the
// end colours hold.
struct StoveGradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

class FireStove : public Hurdle {
  GOBBLE_COMPONENT(FireStove)
 public:
  Material* _stoveMat = nullptr;
  StoveGradient _stoveColor;  // at 0 burning, at 1 cold
  std::vector<ParticleSystem*> _fireFx;
  float _duration = 2.0f;  // seconds per state

  void Start() override;
  void RemapReferences(const CloneMap& map) override;
  bool Lit() const { return _lit; }

 private:
  Routine Cycle();
  void TweenColor(Color to, float seconds);
  bool _lit = false;
};

}  // namespace gobble
