/*
 * The first value with a prize still above it picks the starting prize; those at or below it are
 * passed over without coins. After that, each call claims one prize at most, fires its coins and
 * moves _index and the line on to the next.
 */
#include "rocket/meter_rewards_controller.h"

#include "core/signals.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "rocket/meter_line.h"
#include "rocket/meter_reward.h"

namespace gobble {

void MeterRewardsController::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void MeterRewardsController::OnSliderValueUpdate(float value) {
  const int count = static_cast<int>(_rewards.size());
  if (!_isInitialized) {
    _initialValue = value;
    for (int i = 0; i < count; ++i) {
      // With marks 0.2 and 0.6 and a first value of 0.3, _index starts at 1.
      if (!_rewards[static_cast<size_t>(i)]->TryActivate(value)) continue;
      if (_line) _line->JumpTo(_rewards[static_cast<size_t>(i)]->LocalX());
      _isInitialized = true;
      _index = i;
      return;
    }
  }
  // If no prize lay above the value, _initialValue has just been set equal to it, so the call ends
  // here and the next one searches again.
  if (value <= _initialValue) return;
  if (_index == count) return;
  MeterReward* reward = _rewards[static_cast<size_t>(_index)];
  if (!reward->TryClaim(value)) return;
  _signalFireable->Fire(CoinRewardSignal(reward->Position(), reward->Amount()));
  ++_index;
  if (_index == count) {
    if (_line) _line->gameObject().SetActive(false);
    return;
  }
  MeterReward* next = _rewards[static_cast<size_t>(_index)];
  if (_line) _line->SlideTo(next->LocalX(), [ref = Ref<MeterReward>(next)] {
    if (MeterReward* r = ref.Get()) r->Activate();
  });
}

void MeterRewardsController::RemapReferences(const CloneMap& map) {
  _line = map.Map(_line);
  for (auto*& r : _rewards) r = map.Map(r);
}

}  // namespace gobble
