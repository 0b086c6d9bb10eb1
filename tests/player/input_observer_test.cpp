/*
 * Feeds finger touches and game signals into a player rig and checks when the InputObserver
 * answers with an InputSignal whose TapDown is false. The fixture records what comes over the bus,
 * while the test advances the clock to just before and just after a deadline. A stop signal
 * carries a callback, and running it is what leads to MovementHaltSignal; a test calls it by hand
 * or leaves that to a real LevelMovement. Later cases pause the observer or end a ride or
 * purification, which changes whether a timer runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "level/level_movement.h"
#include "level/level_spawner.h"
#include "player_rig.h"

namespace gobble {
namespace {

using player_test::PlayerRig;
using player_test::RigOptions;

constexpr Vec2 kAt{270, 300};

// The rig with the observer watching and a recorder of what it fires.
struct ObserverFixture {
  explicit ObserverFixture(float delay = 1.0f) : rig(RigOptions::Observing(true, delay)) {
    // The listeners capture this, so the fixture must stay where it was built. The stop callback
    // is stored and not run, which lets a test choose when the level counts as halted.
    rig.bus->Subscribe(SignalListener<InputSignal>::From([this](InputSignal s) {
      inputs.push_back(s.TapDown);
      if (!s.TapDown) halts.push_back(s.Callback);
    }));
    rig.bus->Subscribe(SignalListener<MovementHaltSignal>::From([this](MovementHaltSignal) { ++halted; }));
    rig.bus->Subscribe(SignalListener<MovementStartSignal>::From([this](MovementStartSignal) { ++started; }));
  }
  // The frame after the finger change gives the input polling a chance to see it before the test
  // goes on.
  void Touch() {
    rig.Down(kAt);
    rig.Frames(1);
  }
  void Lift() {
    rig.Up(kAt);
    rig.Frames(1);
  }
  PlayerRig rig;
  std::vector<bool> inputs;  // TapDown of every InputSignal
  std::vector<SignalCallback> halts;
  int halted = 0;
  int started = 0;
};

// With hasSource false no switch function exists at all; with an empty answer it exists but gives
// no value. Both must end like an explicit false.
struct StoreCase {
  const char* name;
  bool hasSource;
  std::optional<bool> answer;
  bool stays;
};

class InputObserverStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(InputObserverStore, WithoutTheRemoteSwitchOnTheObserverRemovesItself) {
  const StoreCase& c = GetParam();
  PlayerRig rig(c.hasSource ? RigOptions::Observing(c.answer) : RigOptions());
  // The default rig is used here, so the test adds the observer itself. Its fields are filled
  // before EndBatch closes the batch.
  if (!c.hasSource) {
    InputObserver::StopOnNoInput = nullptr;
    rig.world.BeginBatch();
    auto* o = rig.root->AddComponent<InputObserver>();
    o->_signalBus = rig.bus;
    o->_swerve = rig.swerve;
    rig.world.EndBatch();
  }
  int inputs = 0;
  rig.bus->Subscribe(SignalListener<InputSignal>::From([&](InputSignal) { ++inputs; }));
  rig.Frames(1);
  EXPECT_EQ(rig.root->GetComponent<InputObserver>() != nullptr, c.stays);
  rig.Down(kAt);
  rig.Frames(1);
  rig.Up(kAt);
  rig.Seconds(3);
  // Two signals mean the touch itself and the stop, which has to arrive within the 3 seconds after
  // the release.
  EXPECT_EQ(inputs, c.stays ? 2 : 0) << "with the idle stop off, lifting the finger never stops the level";
}

INSTANTIATE_TEST_SUITE_P(Cases, InputObserverStore,
                         ::testing::Values(StoreCase{"NoStoreInTheRun", false, std::nullopt, false},
                                           StoreCase{"StoreAbsent", true, std::nullopt, false},
                                           StoreCase{"SwitchOff", true, false, false},
                                           StoreCase{"SwitchOn", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputObserver, ALiftedFingerStopsTheLevelAfterTheDelayAndTheGlideCallsTheHalt) {
  ObserverFixture f(1.0f);
  f.Touch();
  EXPECT_EQ(f.inputs, std::vector<bool>{true});
  EXPECT_TRUE(f.rig.world.FindObjectOfType<InputObserver>()->observing());
  f.Lift();
  // 0.95 s is just short of the 1 s delay and the next 0.1 s brings it to about 1.05 s, so the two
  // checks bracket the deadline without depending on the exact frame.
  f.rig.Seconds(0.95f);
  EXPECT_EQ(f.inputs, std::vector<bool>{true}) << "not before the delay";
  f.rig.Seconds(0.1f);
  ASSERT_EQ(f.inputs, (std::vector<bool>{true, false}));
  ASSERT_EQ(f.halts.size(), 1u);
  ASSERT_TRUE(f.halts[0]) << "the stop carries the halt notice";
  EXPECT_EQ(f.halted, 0) << "the halt waits for the level's glide";
  // This rig has no LevelMovement to run the callback, so the test plays that part.
  f.halts[0]();
  EXPECT_EQ(f.halted, 1);
}

// The level root the movement carries, handed over the way the spawner hands it.
class OneLevel : public Component, public ReadableLevelRoot {
  GOBBLE_COMPONENT(OneLevel)
 public:
  Transform* root = nullptr;
  Transform* LevelRoot() const override { return root; }
};

TEST(InputObserver, WithTheLevelALiftedFingerGlidesItToAStopAndOnlyThenHalts) {
  ObserverFixture f(1.0f);
  World& w = f.rig.world;
  GlobalFloat* speed = w.CreateAsset<GlobalFloat>("Level Speed");
  GlobalFloat* maxSpeed = w.CreateAsset<GlobalFloat>("Max Speed");
  w.BeginBatch();
  GameObject* pivot = w.CreateGameObject("Level Pivot");
  auto* level = pivot->AddComponent<OneLevel>();
  level->root = &w.CreateGameObject("Level")->transform();
  auto* movement = pivot->AddComponent<LevelMovement>();
  movement->_signalBus = f.rig.bus;
  movement->_levelSpawner = level;
  movement->_levelSpeed = speed;
  movement->_maxSpeed = maxSpeed;
  movement->_normalizedSpeed = f.rig.normalized;
  // Full speed is 10 and the glide lasts 0.5 s. With the stop sent 1.0 s after the release, the
  // level is still slowing at 1.25 s and stands at 1.55 s, which are the two moments checked
  // below.
  movement->_speed = 10;
  movement->_accelerationTime = 0.5f;
  w.EndBatch();

  f.rig.bus->Fire(LevelStartSignal());
  f.Touch();
  f.rig.Seconds(1);
  // Everything below compares against full speed, so the test ends here if the level did not reach
  // it.
  ASSERT_FLOAT_EQ(speed->Value(), 10.0f);
  f.Lift();
  f.rig.Seconds(0.95f);
  EXPECT_FLOAT_EQ(speed->Value(), 10.0f) << "full speed until the delay is over";
  f.rig.Seconds(0.3f);
  EXPECT_GT(speed->Value(), 0.0f);
  EXPECT_LT(speed->Value(), 10.0f) << "gliding";
  EXPECT_EQ(f.halted, 0);
  f.rig.Seconds(0.3f);
  EXPECT_EQ(speed->Value(), 0.0f);
  EXPECT_EQ(f.halted, 1) << "the start screen comes back once the level stands";
}

TEST(InputObserver, ATouchBeforeTheDelayCancelsTheStop) {
  ObserverFixture f(1.0f);
  f.Touch();
  f.Lift();
  // At 0.6 s the first timer is still pending. The 2 s after the new touch run well past its
  // deadline, so a surviving timer would add a false to the list.
  f.rig.Seconds(0.6f);
  f.Touch();
  f.rig.Seconds(2);
  EXPECT_EQ(f.inputs, (std::vector<bool>{true, true})) << "only the new touch";
}

TEST(InputObserver, EachReleaseArmsItsOwnTimer) {
  ObserverFixture f(1.0f);
  // The end of a rocket ride with no finger down arms a timer at once, on top of the one the
  // release armed.
  f.Touch();
  f.Lift();
  f.rig.Seconds(0.5f);
  f.rig.bus->Fire(RocketEndSignal());
  // The release timer is due at 1.0 s and the rocket's at 1.5 s. At 1.05 s one stop has come, and
  // at 1.55 s both have.
  f.rig.Seconds(0.55f);
  EXPECT_EQ(f.inputs, (std::vector<bool>{true, false}));
  f.rig.Seconds(0.5f);
  EXPECT_EQ(f.inputs, (std::vector<bool>{true, false, false}));
}

TEST(InputObserver, TheRocketEndChecksTheFingerAtOnce) {
  ObserverFixture f(1.0f);
  f.rig.bus->Fire(RocketStartSignal());
  f.rig.bus->Fire(RocketEndSignal());
  f.rig.Seconds(0.95f);
  EXPECT_TRUE(f.inputs.empty());
  f.rig.Seconds(0.1f);
  EXPECT_EQ(f.inputs, std::vector<bool>{false}) << "no finger down: the stop follows the delay";

  // A second rig starts from a clean state, this time with the finger down before the ride begins.
  ObserverFixture held(1.0f);
  held.Touch();
  held.rig.bus->Fire(RocketStartSignal());
  held.rig.bus->Fire(RocketEndSignal());
  held.rig.Seconds(2);
  EXPECT_EQ(held.inputs, std::vector<bool>{true}) << "a finger down at the end of the ride: nothing to do";
}

struct PauseCase {
  const char* name;
  std::function<void(SignalBus&)> fire;
};

class InputObserverPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(InputObserverPause, PausingCancelsTheStopTellsTheStartScreenAndIgnoresTheFinger) {
  ObserverFixture f(1.0f);
  f.Touch();
  f.Lift();
  // Half the delay has passed, so a timer is pending when the pause signal arrives.
  f.rig.Seconds(0.5f);
  GetParam().fire(*f.rig.bus);
  EXPECT_EQ(f.started, 1) << "MovementStartSignal";
  EXPECT_FALSE(f.rig.world.FindObjectOfType<InputObserver>()->observing());
  f.rig.Seconds(2);
  f.Touch();
  f.Lift();
  f.rig.Seconds(2);
  EXPECT_EQ(f.inputs, std::vector<bool>{true}) << "nothing while paused";
  // A fresh level watches again from its start (a hurdle left the player dead until then).
  f.rig.bus->Fire(LevelRefreshSignal());
  f.rig.bus->Fire(LevelStartSignal());
  f.Touch();
  f.Lift();
  f.rig.Seconds(1.1f);
  // The list holds the touch before the pause, then the touch and stop of the fresh level; the
  // touch made during the pause left no entry.
  EXPECT_EQ(f.inputs, (std::vector<bool>{true, true, false}));
}

INSTANTIATE_TEST_SUITE_P(Signals, InputObserverPause,
                         ::testing::Values(PauseCase{"PlayerFall", [](SignalBus& b) { b.Fire(PlayerFallSignal()); }},
                                           PauseCase{"Hurdle",
                                                     [](SignalBus& b) { b.Fire(HurdleSignal(HurdleType::Spikes)); }},
                                           PauseCase{"RocketStart", [](SignalBus& b) { b.Fire(RocketStartSignal()); }},
                                           PauseCase{"FinishLine", [](SignalBus& b) { b.Fire(FinishLineSignal()); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputObserver, AHaltNoticeArrivingAfterAPauseHaltsNothing) {
  ObserverFixture f(0.5f);
  f.Touch();
  f.Lift();
  // The 0.5 s delay is over, so the stop has gone out and its callback is already held here.
  // Pausing can't recall it, so the callback itself has to do nothing once the observer is paused.
  f.rig.Seconds(0.6f);
  ASSERT_EQ(f.halts.size(), 1u);
  f.rig.bus->Fire(FinishLineSignal());  // the finish glide wins
  f.halts[0]();
  EXPECT_EQ(f.halted, 0);
}

TEST(InputObserver, APurificationEndsWithAFingerCheck) {
  ObserverFixture f(1.0f);
  // The test keeps its own share of the container, because the handlers added during Fire are
  // invoked through it afterwards.
  auto container = std::make_shared<EventContainer<PurificationState>>();
  f.rig.bus->Fire(PurifierSignal(container));
  EXPECT_EQ(container->Count(PurificationState::Complete), 2u) << "the player manager and the observer";
  container->Invoke(PurificationState::Complete);
  f.rig.Seconds(1.1f);
  EXPECT_EQ(f.inputs, std::vector<bool>{false}) << "no finger down after the purification: stop";

  ObserverFixture held(1.0f);
  held.Touch();
  auto c2 = std::make_shared<EventContainer<PurificationState>>();
  held.rig.bus->Fire(PurifierSignal(c2));
  c2->Invoke(PurificationState::Complete);
  held.rig.Seconds(2);
  EXPECT_EQ(held.inputs, std::vector<bool>{true});
}

}  // namespace
}  // namespace gobble
