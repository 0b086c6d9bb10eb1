/*
 * Turns the level's speed into a phase and a swing amount, then poses the limbs from one shared
 * sine; without a speed source they ease to rest.
 */
#include "player/run_cycle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/math/mathf.h"

namespace gobble {

void RunCycle::Awake() { _speed = Cast<IReadable<float>>(_normalizedSpeed); }

void RunCycle::RemapReferences(const CloneMap& map) {
  for (Transform*& t : _legs) t = map.Map(t);
  for (Transform*& t : _arms) t = map.Map(t);
}

void RunCycle::Update() {
  const float dt = world().time().deltaTime;
  const float speed = std::clamp(_speed ? _speed->Value() : 0.0f, 0.0f, 1.5f);
  _phase = std::fmod(_phase + dt * _stepsPerSecond * speed * 2 * kPi, 2 * kPi);
  // The swing follows the speed with a short lag, so a stop does not freeze a leg mid-air.
  const float target = std::min(1.0f, speed * 1.5f);
  // The cap at 1 makes a long frame land on the target instead of overshooting it.
  _swing += (target - _swing) * std::min(1.0f, dt * 8);
  const float s = std::sin(_phase) * _swing;
  // With s at 0.5 and a stride of 38, leg 0 stands at 19 degrees and leg 1 at -19; arms take the
  // opposite sign.
  for (size_t i = 0; i < _legs.size(); ++i)
    if (_legs[i]) _legs[i]->SetLocalEulerAngles({(i % 2 == 0 ? 1.0f : -1.0f) * _stride * s, 0, 0});
  for (size_t i = 0; i < _arms.size(); ++i)
    if (_arms[i]) _arms[i]->SetLocalEulerAngles({(i % 2 == 0 ? -1.0f : 1.0f) * _armSwing * s, 0, 0});
}

}  // namespace gobble
