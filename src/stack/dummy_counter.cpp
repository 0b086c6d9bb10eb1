/*
 * Keeps a running count that gates and pickups change, separate from the number of items listed in
 * the stack. Both routes go through Apply, which does the arithmetic and clamps, and then through
 * Shown, which maps the count onto the curve. A level refresh sets the count back to 0.
 */
#include "stack/dummy_counter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/signal_binding.h"
#include "platform/math/mathf.h"

namespace gobble {

void DummyCounter::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
}

void DummyCounter::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&DummyCounter::OnLevelRefresh>(this));
}

void DummyCounter::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&DummyCounter::OnLevelRefresh>(this));
}

void DummyCounter::OnLevelRefresh(LevelRefreshSignal) { _dummyPickupCount = 0; }

int DummyCounter::Shown(int count) const {
  float v = _pickupCurve.Evaluate(static_cast<float>(count));
  // A curve value outside int (or not a number) must not reach the conversion.
  if (!(std::fabs(v) < 2.0e9f)) return v > 0 ? kMaxCount : (v < 0 ? -kMaxCount : 0);
  return RoundHalfEven(v);
}

int DummyCounter::Apply(int count, Operation operation, int amount) {
  // Widened to 64 bits so that the product of two ints cannot overflow before the clamp below.
  int64_t c = count;
  switch (operation) {
    case Operation::Add: c += amount; break;
    case Operation::Subtract: c = c - amount < 0 ? 0 : c - amount; break;
    case Operation::Multiply: c *= amount; break;
    case Operation::Divide: c = amount == 0 ? 0 : c / amount; break;
  }
  if (c > kMaxCount) c = kMaxCount;
  if (c < -kMaxCount) c = -kMaxCount;
  return static_cast<int>(c);
}

// This is not a pure query: the counter rises even when the answer is false, so call it once per
// pickup. The - 1 leaves out the burger top: with 4 entries and a curve value of 4, 3 < 4 accepts
// the item.
bool DummyCounter::CanAcceptPickup() {
  _dummyPickupCount = Apply(_dummyPickupCount, Operation::Add, 1);
  return _pickups.Count() - 1 < Shown(_dummyPickupCount);
}

int DummyCounter::Evaluate(Operation operation, int amount) {
  _dummyPickupCount = Apply(_dummyPickupCount, operation, amount);
  return std::abs(Shown(_dummyPickupCount));
}

}  // namespace gobble
