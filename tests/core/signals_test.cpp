/*
 * Checks that signal records keep to their own type on a real SignalBus and carry their payload
 * unharmed. One test walks the AllSignals type list twice, first to subscribe a counter for each
 * entry and then to fire each entry and compare all counters. The others build single records to
 * check constructor arguments, and send callbacks and a shared event container through the bus.
 * Listeners receive copies, so whatever has to reach back to the sender travels as a callable or a
 * shared pointer.
 */
#include "core/signals.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace gobble {
namespace {

// Every signal record goes through the bus under its own type: firing one reaches
// its listener once and no other type's.
TEST(Signals, EverySignalTypeFiresThroughTheBusUnderItsOwnType) {
  SignalBus bus;
  std::array<int, AllSignals::Size> received{};
  size_t index = 0;
  AllSignals::ForEach([&]<class T>() {
    // Taken by value into the listener, because index keeps moving while the walk goes on.
    const size_t mine = index++;
    bus.Subscribe(Delegate<void(T)>::From([&received, mine](T) { ++received[mine]; }));
  });
  // Pins the length of the list: adding or dropping a record fails here until the number is
  // changed.
  ASSERT_EQ(index, 70u);

  // The second walk must number the entries as the first did, so that each counter is matched with
  // its own type.
  index = 0;
  AllSignals::ForEach([&]<class T>() {
    const size_t mine = index++;
    bus.Fire(T{});
    // After entry 2 the counters must read 1, 1, 1, 0 and so on. A type listed twice would fail
    // here, because its first firing would also raise the later counter.
    for (size_t i = 0; i < received.size(); ++i)
      ASSERT_EQ(received[i], i <= mine ? 1 : 0) << "after firing list entry " << mine << ", entry " << i;
  });
}

TEST(Signals, ConstructorsTakeThePayloadInFieldOrderExceptTheElevator) {
  // The three values differ although their type is the same, so two swapped arguments would show.
  const ElevatorSignal elevator(1.5f, 30.0f, 0.25f);  // height, angle, duration
  EXPECT_EQ(elevator.Height, 1.5f);
  EXPECT_EQ(elevator.Angle, 30.0f);
  EXPECT_EQ(elevator.Duration, 0.25f);

  const JumpSignal jump(2.0f, 0.5f);
  EXPECT_EQ(jump.Height, 2.0f);
  EXPECT_EQ(jump.Duration, 0.5f);
  const TurnSignal turn(90.0f, 1.25f);
  EXPECT_EQ(turn.Angle, 90.0f);
  EXPECT_EQ(turn.Duration, 1.25f);

  const GateSignal gate(Operation::Multiply, 3);
  EXPECT_EQ(gate.Operation, Operation::Multiply);
  EXPECT_EQ(gate.Quantity, 3);
  const SoundsSignal sounds(SFx::Coin, 4);
  EXPECT_EQ(sounds.Sfx, SFx::Coin);
  EXPECT_EQ(sounds.Count, 4);
  // The value does not fit in 32 bits. The 1 is made 64-bit before the shift, since shifting a
  // 32-bit int by 40 is undefined.
  const VibrationSignal vibration(int64_t{1} << 40);
  EXPECT_EQ(vibration.Milliseconds, int64_t{1} << 40) << "milliseconds are 64-bit";

  const ShootSignal shoot({1, 2, 3}, Quat::Euler(0, 90, 0), {4, 5, 6});
  EXPECT_EQ(shoot.Position.y, 2.0f);
  // The angle goes into a quaternion and back, which costs some precision, so it is compared with
  // a tolerance.
  EXPECT_NEAR(shoot.Rotation.EulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(shoot.Scale.z, 6.0f);
  const CamAdjustmentSignal adjust({7, 8, 9}, Quat::Euler(10, 0, 0), 0.75f);
  EXPECT_EQ(adjust.Position.x, 7.0f);
  EXPECT_NEAR(adjust.Rotation.EulerAngles().x, 10.0f, 1e-3f);
  EXPECT_EQ(adjust.Duration, 0.75f);
  const CoinRewardSignal coins({0, 1, 0}, 25);
  EXPECT_EQ(coins.Point.y, 1.0f);
  EXPECT_EQ(coins.Amount, 25);

  const CamVisibilitySignal visibility(LayerMask::FromLayers({3, 5}), true);
  EXPECT_EQ(visibility.TargetLayers, LayerMask::FromLayers({3, 5}));
  EXPECT_TRUE(visibility.BringToTop);

  int readyCalls = 0;
  float activation = 0;
  const PowerUpRocketSignal rocket(nullptr, [&](float v) { activation = v; }, 12.0f, 3.0f, [&] { ++readyCalls; });
  EXPECT_EQ(rocket.Height, 12.0f);
  EXPECT_EQ(rocket.Speed, 3.0f);
  rocket.OnActivation(0.5f);
  rocket.OnReady();
  EXPECT_EQ(activation, 0.5f);
  EXPECT_EQ(readyCalls, 1);
}

// The publisher hands a continuation; the observer decides when it runs.
TEST(Signals, CallbacksTravelWithTheSignalAndRunWhenTheObserverChooses) {
  SignalBus bus;
  std::vector<std::string> journal;
  std::vector<std::function<void()>> deferred;
  bus.Subscribe(Delegate<void(RewardedSignal)>::From([&](RewardedSignal s) {
    journal.push_back("request " + s.Placement);
    // The record s is gone when the listener returns, so the callable is copied out to be run
    // later.
    deferred.push_back(s.Action);  // reward arrives later
  }));
  bus.Subscribe(Delegate<void(LevelMilestoneSignal)>::From([&](LevelMilestoneSignal s) {
    journal.push_back("milestone " + std::to_string(s.Index));
    // Milestone 3 is fired with nullptr, so the callback can be empty and must be tested before
    // the call.
    if (s.Callback) s.Callback();
  }));

  bus.Fire(RewardedSignal("Level_Revive", [&] { journal.push_back("revived"); }));
  bus.Fire(LevelMilestoneSignal(3, nullptr));
  bus.Fire(LevelMilestoneSignal(0, [&] { journal.push_back("build next level"); }));
  EXPECT_EQ(journal, (std::vector<std::string>{"request Level_Revive", "milestone 3", "milestone 0", "build next level"}));
  ASSERT_EQ(deferred.size(), 1u);
  deferred[0]();
  EXPECT_EQ(journal.back(), "revived");
}

// Observers register on the purifier's own container, not on copies of it.
TEST(Signals, PurifierObserversShareTheFiredContainer) {
  SignalBus bus;
  std::vector<std::string> journal;
  bus.Subscribe(Delegate<void(PurifierSignal)>::From([&](PurifierSignal s) {
    // The inner lambdas use journal and not s, which no longer exists when the container invokes
    // them.
    s.EventContainer->Subscribe(PurificationState::Start, [&] { journal.push_back("healer start"); });
    s.EventContainer->Subscribe(PurificationState::Complete, [&] { journal.push_back("healer complete"); });
  }));
  bus.Subscribe(Delegate<void(PurifierSignal)>::From([&](PurifierSignal s) {
    s.EventContainer->Subscribe(PurificationState::Complete, [&] { journal.push_back("movement resumes"); });
  }));

  auto container = std::make_shared<EventContainer<PurificationState>>();
  bus.Fire(PurifierSignal(container));
  container->Invoke(PurificationState::Start);
  container->Invoke(PurificationState::Complete);
  // Complete runs its two callbacks in the order they were added, which in turn follows the order
  // of the bus subscriptions.
  EXPECT_EQ(journal, (std::vector<std::string>{"healer start", "healer complete", "movement resumes"}));
}

}  // namespace
}  // namespace gobble
