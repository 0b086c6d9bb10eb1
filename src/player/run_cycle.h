#pragma once
// The drawn runner's legs and arms swing while the level runs towards it, quicker as the level
// speeds up, and settle when it stops (the start screen, the finish, a fall).
#include <vector>

#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class RunCycle : public Component {
  GOBBLE_COMPONENT(RunCycle)
 public:
  // Scene data.
  Object* _normalizedSpeed = nullptr;  // the level's speed over its full speed
  std::vector<Transform*> _legs;       // hip pivots, swung about their x axis in turn
  std::vector<Transform*> _arms;       // shoulder pivots, against the legs on their side
  float _stride = 38;                  // degrees a leg swings either way at full speed
  float _armSwing = 32;
  float _stepsPerSecond = 2.6f;        // full cycles at full speed

  void Awake() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  float Phase() const { return _phase; }

 private:
  IReadable<float>* _speed = nullptr;
  float _phase = 0;
  float _swing = 0;  // 0..1, eases in and out with the speed
};

}  // namespace gobble
