// Cost of one frame: an empty world, and worlds of N components that each move in Update, own a
// looping float tween and resume a routine every frame. Steady state must not allocate.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "platform/engine/world.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween_manager.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class FrameLoad : public Component {
  GOBBLE_COMPONENT(FrameLoad)

 public:
  void Start() override {
    world().tweens().To(&pulse_, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetTarget(this);
    StartRoutine(CountFrames());
  }
  void Update() override {
    Vec3 p = transform().localPosition();
    p.z += world().time().deltaTime * (1.0f + pulse_);
    transform().SetLocalPosition(p);
  }
  uint64_t resumes() const { return resumes_; }

 private:
  Routine CountFrames() {
    for (;;) {
      ++resumes_;
      co_await NextFrame{};
    }
  }

  float pulse_ = 0;
  uint64_t resumes_ = 0;
};

void BM_FrameEmpty(benchmark::State& state) {
  World world;
  world.Step(kDt, 10);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) world.Step(kDt);
  });
}
BENCHMARK(BM_FrameEmpty);

void BM_Frame(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  World world;
  FrameLoad* first = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* c = world.CreateGameObject("load")->AddComponent<FrameLoad>();
    if (!first) first = c;
  }
  // Warm-up: first frames start the tweens and routines and grow every pool to its peak.
  world.Step(kDt, 10);
  const uint64_t resumesBefore = first->resumes();
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) world.Step(kDt);
  });
  if (first->resumes() - resumesBefore != static_cast<uint64_t>(state.iterations()))
    state.SkipWithError("a routine missed a frame");
  state.counters["components"] = n;
  state.counters["routines"] = static_cast<double>(world.routines().RunningCount());
  state.counters["tweens"] = static_cast<double>(world.tweens().ActiveCount());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The routine share of BM_Frame: components that only resume a routine every frame.
class RoutineOnly : public Component {
  GOBBLE_COMPONENT(RoutineOnly)

 public:
  void OnEnable() override { StartRoutine(CountFrames()); }

 private:
  Routine CountFrames() {
    for (;;) {
      ++resumes_;
      co_await NextFrame{};
    }
  }
  uint64_t resumes_ = 0;
};

void BM_FrameRoutinesOnly(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < n; ++i) world.CreateGameObject("routine")->AddComponent<RoutineOnly>();
  world.Step(kDt, 10);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) world.Step(kDt);
  });
  state.counters["routines"] = static_cast<double>(world.routines().RunningCount());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameRoutinesOnly)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline for the two above: components with no work of their own (the world still calls
// their hooks).
class Idle : public Component {
  GOBBLE_COMPONENT(Idle)
};

void BM_FrameIdleComponents(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < n; ++i) world.CreateGameObject("idle")->AddComponent<Idle>();
  world.Step(kDt, 10);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) world.Step(kDt);
  });
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One small piece of posted work per frame (what a simulated SDK callback does): shows what the
// world's work queue costs per frame.
void BM_FrameWithPostedWork(benchmark::State& state) {
  World world;
  int ran = 0;
  world.Step(kDt, 10);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      world.Post([&ran] { ++ran; });
      world.Step(kDt);
    }
  });
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_FrameWithPostedWork);

// Starting and stopping a routine: its coroutine frame comes back from the frame pool.
Routine ParkForever() {
  for (;;) co_await NextFrame{};
}

void BM_RoutineStartStop(benchmark::State& state) {
  World world;
  auto* owner = world.CreateGameObject("owner")->AddComponent<FrameLoad>();
  world.Step(kDt, 2);
  // Warm-up: the routine lists reach their steady size.
  for (int i = 0; i < 100; ++i) owner->StopRoutine(owner->StartRoutine(ParkForever()));
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) owner->StopRoutine(owner->StartRoutine(ParkForever()));
  });
}
BENCHMARK(BM_RoutineStartStop);

}  // namespace
}  // namespace gobble
