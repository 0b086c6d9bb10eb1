/*
 * Fires gate signals at a rigged food stack and checks the two numbers a gate works with: the
 * hidden count kept by the counter and the food really listed in the inventory. A gate first
 * applies its operation to the count, then the pickup curve turns the count into a target, and
 * items are copied or removed to approach it. The two numbers may drift apart, because knocks,
 * rejected pickups and a multiply by zero change one without the other. The last part covers the
 * gate on the track that sends the signal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "stack/gate.h"
#include "stack_rig.h"

namespace gobble {
namespace {

using testing::StackRig;

struct GateStep {
  Operation op;
  int quantity;
  int counter;     // hidden count afterwards
  int shown;       // food items shown afterwards
  int changed;     // items copied or removed, as announced
};

// The worked example with shown(c) = c: 3 pickups, then +2, x2, -4, /4.
TEST(GateEvaluator, TheIdentityCurveExampleRunsGateByGate) {
  StackRig rig;
  rig.CollectFood(3);
  ASSERT_EQ(rig.FoodShown(), 3);
  // The steps build on each other. Adding 2 to 3 gives 5, so 2 copies; doubling gives 10, so 5
  // copies. Taking 4 leaves a count of 6, but removal goes on to 5 items, so 5 go. 6 / 4 is 1 in
  // whole numbers, and one below that is 0, so the last 5 go.
  const GateStep steps[] = {
      {Operation::Add, 2, 5, 5, 2},
      {Operation::Multiply, 2, 10, 10, 5},
      {Operation::Subtract, 4, 6, 5, 5},  // removal stops one below the target
      {Operation::Divide, 4, 1, 0, 5},    // only the burger top is left
  };
  for (const GateStep& s : steps) {
    rig.signals->Clear();
    rig.bus->Fire(GateSignal(s.op, s.quantity));
    EXPECT_EQ(rig.counter->Count(), s.counter) << ToString(s.op);
    EXPECT_EQ(rig.FoodShown(), s.shown) << ToString(s.op);
    EXPECT_EQ(rig.List().Last(), rig.top) << ToString(s.op) << ": the burger top stays last";
    EXPECT_EQ(rig.signals->Names(), (std::vector<std::string>{"VibrationSignal", "SoundsSignal"})) << ToString(s.op);
    EXPECT_EQ(rig.signals->Last<VibrationSignal>().Milliseconds, 200);
    EXPECT_EQ(rig.signals->Last<SoundsSignal>().Sfx, SFx::PickupFood);
    EXPECT_EQ(rig.signals->Last<SoundsSignal>().Count, s.changed) << ToString(s.op);
  }
}

TEST(GateEvaluator, AddCopiesTheNewestItemOverAndOver) {
  StackRig rig;
  rig.Collect("A");
  rig.Collect("B");  // list: B, A, top
  // The copy goes in at the front and so becomes the newest item itself. The next copy is again a
  // B, and A is never reached.
  rig.bus->Fire(GateSignal(Operation::Add, 2));
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"B", "B", "B", "A", "Burger Top"}));
}

// An item destroyed this frame is still listed, as none, until the stack's hygiene runs: a
// gate skips it and still reaches what the counter says.
TEST(GateEvaluator, AnEntryDestroyedThisFrameIsSkippedAndTheGateStillReachesTheCount) {
  for (Operation op : {Operation::Add, Operation::Multiply}) {
    StackRig rig;
    rig.CollectFood(3);  // list: Food 2, Food 1, Food 0, top
    // Two live items remain while the count stays 3. Adding 2 makes the count 5, so three copies
    // are needed, not two; doubling makes it 6 and needs four.
    rig.world.Destroy(&rig.List()[0]->gameObject());  // gone; the hygiene walk comes next frame
    ASSERT_EQ(rig.List()[0], nullptr);
    rig.bus->Fire(GateSignal(op, 2));
    const int counter = op == Operation::Add ? 5 : 6;
    EXPECT_EQ(rig.counter->Count(), counter) << ToString(op);
    // The vector includes the burger top, hence the minus one. This count and FoodShown below must
    // agree.
    EXPECT_EQ(static_cast<int>(rig.List().ToVector().size()) - 1, counter) << ToString(op) << ": live food shown";
    EXPECT_EQ(rig.FoodShown(), counter) << ToString(op) << ": no dead entry left in the list";
    EXPECT_EQ(rig.List().Last(), rig.top);
  }
}

TEST(GateEvaluator, MultiplyCyclesThroughTheFoodNewestFirstAndNeverCopiesTheTop) {
  StackRig rig;
  rig.Collect("A");
  rig.Collect("B");
  rig.Collect("C");  // list: C, B, A, top; each copy goes on the base
  // The count goes from 3 to 9, so six copies are due. They are taken in the order C, B, A, C, B,
  // A, and since each goes to the front, they read A, B, C, A, B, C in the finished list.
  rig.bus->Fire(GateSignal(Operation::Multiply, 3));
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "C", "B", "A", "Burger Top"}));
  for (Pickup* p : rig.List().ToVector()) EXPECT_EQ(&p->transform().parent()->gameObject(), rig.root);
}

TEST(GateEvaluator, CopiesAreInitialisedClonesThatTheStackPullsOntoTheBase) {
  StackRig rig;
  Pickup* original = rig.Collect("Food");
  rig.Seconds(1.0f);
  rig.bus->Fire(GateSignal(Operation::Add, 1));
  Pickup* copy = rig.List()[0];
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->Height(), original->Height());
  // The contact volume is already switched off, as on a collected item, so the copy cannot be
  // picked up a second time.
  EXPECT_FALSE(copy->TriggerCollider()->enabled());
  EXPECT_NE(copy->TriggerCollider(), original->TriggerCollider()) << "its own volume, not the original's";
  rig.Seconds(1.0f);
  // The resting place of the first item is the top of the base: a point the base's height above
  // its origin, measured in the base's own space so that its position and tilt count too.
  EXPECT_TRUE(ApproxEqual(copy->transform().position(), rig.base->transform().TransformPoint({0, rig.base->Height(), 0})));
}

TEST(GateEvaluator, GatesNeverLeaveTheStackWithoutItsTopOrTheCounterBelowZero) {
  struct Case {
    const char* name;
    int collected;
    Operation op;
    int quantity;
    // Counts stop at zero: 3 - 10 gives 0, and so does dividing by 0. One below a target of 0
    // would take the burger top as well, so removal must stop at it.
    int counter;
  } cases[] = {
      {"subtract past zero", 3, Operation::Subtract, 10, 0},
      {"divide by zero", 4, Operation::Divide, 0, 0},
      {"divide an empty counter", 0, Operation::Divide, 3, 0},
      {"subtract from nothing", 0, Operation::Subtract, 1, 0},
  };
  for (const Case& c : cases) {
    StackRig rig;
    rig.CollectFood(c.collected);
    rig.signals->Clear();
    rig.bus->Fire(GateSignal(c.op, c.quantity));
    EXPECT_EQ(rig.counter->Count(), c.counter) << c.name;
    EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Burger Top"})) << c.name;
    // The announced number is what really left the stack. Subtracting 10 from 3 items announces 3.
    EXPECT_EQ(rig.signals->Last<SoundsSignal>().Count, c.collected) << c.name;
    EXPECT_EQ(rig.signals->Count<VibrationSignal>(), 1) << c.name << ": a gate always vibrates";
  }
}

TEST(GateEvaluator, MultiplyingByZeroEmptiesTheCounterButOnlyEverCopies) {
  StackRig rig;
  rig.CollectFood(4);
  rig.bus->Fire(GateSignal(Operation::Multiply, 0));
  EXPECT_EQ(rig.counter->Count(), 0);
  EXPECT_EQ(rig.FoodShown(), 4) << "a multiplying gate never removes";
  // This pickup raises the count from 0 to 1, so the curve asks for 1 item while 4 are showing. It
  // is counted but not stacked.
  rig.Collect("Next");
  EXPECT_EQ(rig.FoodShown(), 4) << "the next pickup is judged by the emptied counter";
}

TEST(GateEvaluator, AGateThatChangesNothingStillVibratesAndAnnouncesZero) {
  StackRig rig;
  rig.CollectFood(2);
  rig.signals->Clear();
  rig.bus->Fire(GateSignal(Operation::Add, 0));
  EXPECT_EQ(rig.FoodShown(), 2);
  EXPECT_EQ(rig.signals->Last<VibrationSignal>().Milliseconds, 200);
  EXPECT_EQ(rig.signals->Last<SoundsSignal>().Count, 0);
}

TEST(GateEvaluator, MultiplyingAStackOfOnlyTheTopCopiesTheTopFirstAndThenItsCopies) {
  StackRig rig;
  rig.CollectFood(3);
  rig.bus->Fire(BoulderSignal());  // the items are gone, the counter still says 3
  ASSERT_EQ(rig.Count(), 1);
  // The count goes from 3 to 6 with no food left to copy, so the first copy has to come from the
  // top. From then on there is food in the list, and the cycle goes through that. Clones keep the
  // name, so six items called "Burger Top" lie above the real one in the list.
  rig.bus->Fire(GateSignal(Operation::Multiply, 2));
  EXPECT_EQ(rig.counter->Count(), 6);
  EXPECT_EQ(rig.FoodShown(), 6);
  EXPECT_EQ(rig.List().Last(), rig.top);
  for (int i = 0; i < rig.FoodShown(); ++i) EXPECT_EQ(rig.List()[i]->gameObject().name, "Burger Top");
}

TEST(GateEvaluator, MultiplyingALargeStackSaturatesTheCounterAndTheCurveBoundsTheStack) {
  // A curve like the shipped one: growth flattens and is held after the last key.
  testing::StackRigOptions o;
  o.curve = AnimationCurve::Linear(0, 0, 40, 40);
  StackRig rig(o);
  rig.CollectFood(30);
  // 30 grows to 30 thousand, 30 million and then 30 thousand million, which a 32-bit int cannot
  // hold. The remaining rounds show that the count stays at its cap once it is there.
  for (int i = 0; i < 12; ++i) rig.bus->Fire(GateSignal(Operation::Multiply, 1000));
  EXPECT_EQ(rig.counter->Count(), DummyCounter::kMaxCount) << "saturated, not wrapped negative";
  EXPECT_EQ(rig.FoodShown(), 40);
  rig.bus->Fire(GateSignal(Operation::Add, 1000));
  EXPECT_EQ(rig.counter->Count(), DummyCounter::kMaxCount);
  // The cap divided by a million is 1000, far beyond the curve's last key at 40. The curve holds
  // 40 there, and removal goes one lower, to 39.
  rig.bus->Fire(GateSignal(Operation::Divide, 1000000));
  EXPECT_EQ(rig.counter->Count(), 1000);
  EXPECT_EQ(rig.FoodShown(), 39) << "a dividing gate leaves one below what the curve says";
}

TEST(GateEvaluator, ACurveThatRunsAwayIsCappedInsteadOfFillingTheWorld) {
  StackRig rig;  // identity curve up to 100000
  rig.CollectFood(2);
  // Created after the pickups, so the single error it counts belongs to the gate. The curve asks
  // for 100000 items here; the stack stops at the limit and says so once.
  CaptureSink log;
  rig.bus->Fire(GateSignal(Operation::Multiply, 50000));
  EXPECT_EQ(rig.FoodShown(), GateEvaluator::kMaxFoodItems);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(DummyCounter, ShownFoodRoundsTheCurveHalfToEven) {
  struct Case {
    float value;
    int shown;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}, {1.5f, 2}, {-2.5f, -2}, {7.0f, 7}};
  // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The curve is constant,
  // so the count passed to Shown does not matter and only the rounding is tested.
  for (const Case& c : cases) {
    StackRig rig;
    rig.counter->_pickupCurve = AnimationCurve::Constant(0, 100, c.value);
    EXPECT_EQ(rig.counter->Shown(1), c.shown) << c.value;
  }
}

TEST(DummyCounter, AGateAsksForTheAbsoluteShownValueOfTheNewCount) {
  StackRig rig;
  rig.counter->_pickupCurve = AnimationCurve::Constant(0, 100, -3.5f);
  // -3.5 rounds to the even -4, and the gate asks for its absolute value, 4.
  EXPECT_EQ(rig.counter->Evaluate(Operation::Add, 1), 4);
}

TEST(DummyCounter, PickupsAreAcceptedWhileTheStackShowsLessThanTheCurveSays) {
  // Every second pickup shows: shown(c) = c / 2 (halves to even: 1 -> 0, 3 -> 2).
  testing::StackRigOptions o;
  o.curve = AnimationCurve::Linear(0, 0, 100, 50);
  StackRig rig(o);
  std::vector<int> shown;
  // A pickup is counted first and then judged. The third has 1.5 rounded to 2 with 1 item showing,
  // so it is stacked. The fourth and fifth both give 2 with 2 showing, so they are not. The sixth
  // gives 3 and is stacked again.
  for (int i = 0; i < 6; ++i) {
    rig.Collect("F");
    shown.push_back(rig.FoodShown());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 2, 3}));
  EXPECT_EQ(rig.counter->Count(), 6);
}

TEST(DummyCounter, KnockedItemsStayCountedSoTheNextGateRefillsThem) {
  StackRig rig;
  rig.CollectFood(5);
  rig.bus->Fire(BoulderSignal());
  EXPECT_EQ(rig.counter->Count(), 5);
  // The knock emptied the stack but left the count at 5. Adding 1 makes it 6, so this gate creates
  // six items, not one.
  rig.bus->Fire(GateSignal(Operation::Add, 1));
  EXPECT_EQ(rig.FoodShown(), 6);
}

TEST(DummyCounter, ALevelRefreshStartsTheCountAgain) {
  StackRig rig;
  rig.CollectFood(4);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(rig.counter->Count(), 0);
  // Disabling cuts the counter off from the bus but not from direct calls: the two pickups that
  // follow are still counted.
  rig.counter->SetEnabled(false);
  rig.CollectFood(2);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(rig.counter->Count(), 2) << "a disabled counter does not hear the refresh";
}

// ---- The track's gate ----

TEST(Gate, TouchingOneGateOfARowAnnouncesItAndSwitchesTheWholeRowOff) {
  StackRig rig;
  std::vector<Gate*> row;
  std::vector<Collider*> colliders;
  rig.world.BeginBatch();
  for (auto [op, q] : {std::pair{Operation::Add, 3}, std::pair{Operation::Divide, 2}}) {
    GameObject* go = rig.world.CreateGameObject("Gate", &rig.track->transform());
    auto* gate = go->AddComponent<Gate>();
    gate->_signalBus = rig.bus;
    gate->_operation = op;
    gate->_quantity = q;
    colliders.push_back(go->AddComponent<BoxCollider>(Vec3{3, 3, 0.5f}, true));
    row.push_back(gate);
  }
  // Needs a loop of its own, because the list of colliders is complete only when the whole row
  // exists. Each gate holds the list, so whichever is touched can switch off its neighbours.
  for (Gate* g : row) g->_colliders = colliders;
  rig.world.EndBatch();
  testing::SignalRecorder<GateSignal> gates(*rig.bus);
  row[1]->Trigger();
  ASSERT_EQ(gates.Count<GateSignal>(), 1);
  EXPECT_EQ(gates.Last<GateSignal>().Operation, Operation::Divide);
  EXPECT_EQ(gates.Last<GateSignal>().Quantity, 2);
  for (Collider* c : colliders) EXPECT_FALSE(c->enabled());

  // Copies the track with the whole row on it. The colliders listed by a copied gate must be the
  // copies, or touching the new row would switch off the old one and leave itself on.
  GameObject* copy = rig.world.Instantiate(row[0]->gameObject().transform().parent()->gameObject());
  auto copies = copy->GetComponentsInChildren<Gate>(true);
  ASSERT_EQ(copies.size(), 2u);
  for (Collider* c : copies[0]->_colliders) EXPECT_TRUE(c->transform().IsChildOf(&copy->transform())) << "a cloned row is its own";
}

}  // namespace
}  // namespace gobble
