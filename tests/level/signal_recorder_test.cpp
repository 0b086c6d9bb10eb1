/*
 * Checks that a recorder keeps only its listed signal types, in firing order, and leaves no
 * listener on the bus once it is destroyed.
 */
#include <gtest/gtest.h>

#include "core/signals.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

TEST(SignalRecorder, RecordsTheListedSignalsInFiringOrder) {
  SignalBus bus;
  {
    testing::SignalRecorder<LevelStartSignal, HurdleSignal> rec(bus);
    // Fired in the reverse of the template order, so the names can match only by firing order.
    bus.Fire(HurdleSignal(HurdleType::Spikes));
    bus.Fire(LevelWinSignal());
    bus.Fire(LevelStartSignal());
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"HurdleSignal", "LevelStartSignal"}));
    EXPECT_EQ(rec.Count<HurdleSignal>(), 1);
    EXPECT_EQ(rec.Last<HurdleSignal>().Type, HurdleType::Spikes);
  }
  EXPECT_EQ(bus.ListenerCount<LevelStartSignal>(), 0u) << "unsubscribes when it goes";
}

}  // namespace
}  // namespace gobble
