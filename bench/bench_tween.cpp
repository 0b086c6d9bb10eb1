// Tween stepping against a hand-written loop and against tweeny, and the allocations a tween
// start costs once the pool is warm.
// Goals: at least 5x cheaper than tweeny per tween step, at most 2x the hand loop,
// 0 allocations per start.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace gobble {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLong = 1.0e6f;  // seconds: no tween finishes during a run

void StepFloats(benchmark::State& state, Ease ease) {
  const int n = static_cast<int>(state.range(0));
  World world;
  TweenManager& tweens = world.tweens();
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) tweens.To(&values[static_cast<size_t>(i)], 1.0f + static_cast<float>(i), kLong).SetEase(ease);
  tweens.Step(kFrame, kFrame);  // start values taken
  for (auto _ : state) {
    tweens.Step(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Out-quad, the hand loop's ease (and the project default).
void BM_TweenStep(benchmark::State& state) { StepFloats(state, Ease::OutQuad); }
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000);

// An ease other than the default goes through the ease dispatch: its cost on its own.
void BM_TweenStepOtherEase(benchmark::State& state) { StepFloats(state, Ease::InOutQuad); }
BENCHMARK(BM_TweenStepOtherEase)->Arg(10000);

// The same through a getter and a setter (how UI and effect values are tweened).
void BM_TweenStepSetter(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  TweenManager& tweens = world.tweens();
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    float* p = &values[static_cast<size_t>(i)];
    tweens.To([p] { return *p; }, [p](float v) { *p = v; }, 1.0f + static_cast<float>(i), kLong).SetEase(Ease::OutQuad);
  }
  tweens.Step(kFrame, kFrame);
  for (auto _ : state) {
    tweens.Step(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenStepSetter)->Arg(10000);

// What a careful programmer would write by hand for the same work: elapsed time, clamp,
// out-quad, lerp, store through a pointer.
struct HandTween {
  float from, change, elapsed, duration;
  float* target;
};

void BM_HandLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  std::vector<HandTween> tweens;
  tweens.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) tweens.push_back({0.0f, 1.0f + static_cast<float>(i), 0.0f, kLong, &values[static_cast<size_t>(i)]});
  for (auto _ : state) {
    for (HandTween& t : tweens) {
      t.elapsed += kFrame;
      float p = t.elapsed < t.duration ? t.elapsed / t.duration : 1.0f;
      float e = p * (2.0f - p);
      *t.target = t.from + t.change * e;
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandLoop)->Arg(1000)->Arg(10000);

void BM_Tweeny(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<size_t>(n));
  // Durations in milliseconds, stepped 16 ms a frame.
  for (int i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f).to(1.0f + static_cast<float>(i)).during(100000000u).via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(16);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Tweeny)->Arg(10000);

// One float tween started with an ease, an id and a completion callback, then ended; the
// frame that recycles its slot is part of the iteration.
void BM_TweenStart(benchmark::State& state) {
  World world;
  TweenManager& tweens = world.tweens();
  float value = 0;
  int completions = 0;
  for (int i = 0; i < 1000; ++i)  // warm-up: every buffer at its working size
    tweens.To(&value, 1.0f, 0.0f).SetEase(Ease::OutBack).SetId("pop").OnComplete([&completions] { ++completions; });
  tweens.Step(kFrame, kFrame);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      TweenHandle h = tweens.To(&value, 1.0f, 0.5f).SetEase(Ease::OutBack).SetId("pop").OnComplete([&completions] { ++completions; });
      benchmark::DoNotOptimize(h);
      h.Kill();
      tweens.Step(kFrame, kFrame);
    }
  });
}
BENCHMARK(BM_TweenStart);

// Built-in transform kinds and a small sequence (move and scale in parallel, then a callback).
void BM_TweenStartSequence(benchmark::State& state) {
  World world;
  TweenManager& tweens = world.tweens();
  GameObject* go = world.CreateGameObject("Coin");
  Transform& t = go->transform();
  int landed = 0;
  auto start = [&] {
    return tweens.Sequence()
        .Append(tweens.Jump(t, {1, 0, 2}, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(tweens.Scale(t, 1.0f, 0.125f).From(0.0f))
        .AppendCallback([&landed] { ++landed; })
        .Append(tweens.Scale(t, 1.2f, 0.1f).SetEase(Ease::InBack));
  };
  for (int i = 0; i < 200; ++i) start();
  tweens.KillEverything();
  tweens.Step(kFrame, kFrame);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      SequenceHandle s = start();
      benchmark::DoNotOptimize(s);
      s.Kill();
      tweens.Step(kFrame, kFrame);
    }
  });
}
BENCHMARK(BM_TweenStartSequence);

}  // namespace
}  // namespace gobble
