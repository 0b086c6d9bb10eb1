// Cost of carrying a tall stack of N items behind a swerving player.
//   BM_StackFrame       the stack's own work in a frame: the walk that drops destroyed items,
//                       the follow-and-sway pass, and one item leaving and rejoining (two
//                       stack-height updates). Goal: at most 20 ns per item, no allocation.
//   BM_StackMovePass    the follow-and-sway pass alone.
//   BM_StackWorldFrame  a whole world frame with the stack in it (the engine calls every
//                       component of every item, too), for scale.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "core/global_values.h"
#include "core/signal_bus.h"
#include "platform/engine/world.h"
#include "scenes/stack_part.h"
#include "stack/dummy_counter.h"
#include "stack/inventory.h"
#include "stack/inventory_modifier.h"
#include "stack/inventory_movement.h"
#include "stack/pickup.h"
#include "stack/stack_height_computer.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct StackWorld {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("SignalBus");
  Inventory* inventory = world.CreateAsset<Inventory>("Inventory");
  GlobalObservableFloat* height = world.CreateAsset<GlobalObservableFloat>("StackHeight");
  GameObject* player = nullptr;
  InventoryModifier* modifier = nullptr;
  InventoryMovement* movement = nullptr;
  float t = 0;

  explicit StackWorld(int items) {
    inventory->Reserve(static_cast<size_t>(items) + 8);
    PickupSpec spec;
    world.BeginBatch();
    player = world.CreateGameObject("Player");
    spec.name = "Burger Base";
    Pickup* base = MakePickupObject(world, spec, &player->transform(), bus, false, 0)->GetComponent<Pickup>();
    base->transform().SetLocalPosition({0, 1, 0.5f});
    GameObject* root = world.CreateGameObject("Stack");
    spec.name = "Burger Top";
    MakePickupObject(world, spec, &root->transform(), bus, false, 0);
    auto* counter = root->AddComponent<DummyCounter>();
    counter->_signalBus = bus;
    counter->_inventory = inventory;
    counter->_pickupCurve = AnimationCurve::Linear(0, 0, 1e6f, 1e6f);
    modifier = root->AddComponent<InventoryModifier>();
    modifier->_signalBus = bus;
    modifier->_inventory = inventory;
    modifier->_burgerBase = base;
    modifier->_cashier = counter;
    auto* h = root->AddComponent<StackHeightComputer>();
    h->_inventory = inventory;
    h->_stackHeight = height;
    h->_basePickup = base;
    movement = root->AddComponent<InventoryMovement>();
    movement->_signalBus = bus;
    movement->_inventory = inventory;
    movement->_burgerBase = base;
    world.EndBatch();
    spec.name = "Food";
    for (int i = 0; i < items; ++i) {
      GameObject* go = MakePickupObject(world, spec, nullptr, bus, true, 0.5f);
      bus->Fire(PickupSignal(go->GetComponent<Pickup>()));
    }
    for (int i = 0; i < 120; ++i) WorldFrame();  // settle, and let every pool grow to its peak
  }

  // The player swerves.
  void Swerve() {
    t += kDt;
    player->transform().SetPosition({2.0f * std::sin(t * 3.0f), 0, 0});
  }
  // One item leaves and rejoins the stack.
  void Churn() {
    Pickup* newest = inventory->Value()[0];
    inventory->Remove(newest);
    inventory->Add(newest);
  }
  void StackFrame() {
    Swerve();
    Churn();
    modifier->Update();
    movement->LateUpdate();
  }
  void WorldFrame() {
    Swerve();
    Churn();
    world.Step(kDt);
  }
};

void PerItem(benchmark::State& state, int n) {
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StackFrame(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  StackWorld s(n);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) s.StackFrame();
  });
  PerItem(state, n);
  benchmark::DoNotOptimize(s.height->Value());
}
BENCHMARK(BM_StackFrame)->Arg(10)->Arg(100)->Arg(1000);

void BM_StackMovePass(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  StackWorld s(n);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      s.Swerve();
      s.movement->MoveStack(kDt);
    }
  });
  PerItem(state, n);
}
BENCHMARK(BM_StackMovePass)->Arg(100)->Arg(1000);

void BM_StackWorldFrame(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  StackWorld s(n);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) s.WorldFrame();
  });
  PerItem(state, n);
}
BENCHMARK(BM_StackWorldFrame)->Arg(1000);

}  // namespace
}  // namespace gobble
