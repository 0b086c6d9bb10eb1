// Cost of one firing to N listeners on the signal bus, against a plain loop over std::function
// and against boost.signals2. Each listener adds the payload to its own counter.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "alloc_counter.h"
#include "core/signal_bus.h"

namespace {

struct BenchSignal : gobble::ISignal {
  int64_t Payload = 0;
  explicit BenchSignal(int64_t payload) : Payload(payload) {}
};

struct Counter {
  int64_t total = 0;
  void OnSignal(BenchSignal s) { total += s.Payload; }
};

int64_t Sum(const std::vector<Counter>& counters) {
  int64_t sum = 0;
  for (const Counter& c : counters) sum += c.total;
  return sum;
}

void BM_BusFire(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  gobble::SignalBus bus;
  // Listeners of other types share the bus, as in the game: a firing must not visit them.
  struct OtherSignal : gobble::ISignal {};
  bus.Subscribe(gobble::Delegate<void(OtherSignal)>::From([](OtherSignal) {}));
  for (Counter& c : counters) bus.Subscribe(gobble::Delegate<void(BenchSignal)>::Bind<&Counter::OnSignal>(&c));
  gobble::ISignalFireable& fireable = bus;
  int64_t payload = 0;
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      fireable.Fire(BenchSignal(++payload));
      benchmark::ClobberMemory();
    }
  });
  benchmark::DoNotOptimize(Sum(counters));
}

// Listeners of ten different methods, as on a signal many component types hear (a level
// refresh): no two neighbours share a method.
template <int I>
struct Kind : Counter {
  void OnSignal(BenchSignal s) { total += s.Payload + I; }
};

template <int... I>
void BusFireMixed(benchmark::State& state, std::integer_sequence<int, I...>) {
  std::tuple<Kind<I>...> kinds;
  gobble::SignalBus bus;
  (bus.Subscribe(gobble::Delegate<void(BenchSignal)>::Bind<&Kind<I>::OnSignal>(&std::get<I>(kinds))), ...);
  gobble::ISignalFireable& fireable = bus;
  int64_t payload = 0;
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      fireable.Fire(BenchSignal(++payload));
      benchmark::ClobberMemory();
    }
  });
  benchmark::DoNotOptimize((std::get<I>(kinds).total + ...));
}

void BM_BusFireMixed(benchmark::State& state) { BusFireMixed(state, std::make_integer_sequence<int, 10>()); }

void BM_StdFunctionLoop(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  std::vector<std::function<void(BenchSignal)>> listeners;
  for (Counter& c : counters) listeners.emplace_back([&c](BenchSignal s) { c.OnSignal(s); });
  int64_t payload = 0;
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      const BenchSignal signal(++payload);
      for (const auto& f : listeners) f(signal);
      benchmark::ClobberMemory();
    }
  });
  benchmark::DoNotOptimize(Sum(counters));
}

void BM_BoostSignals2(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<Counter> counters(n);
  boost::signals2::signal<void(BenchSignal)> signal;
  for (Counter& c : counters) signal.connect([&c](BenchSignal s) { c.OnSignal(s); });
  int64_t payload = 0;
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      signal(BenchSignal(++payload));
      benchmark::ClobberMemory();
    }
  });
  benchmark::DoNotOptimize(Sum(counters));
}

}  // namespace

BENCHMARK(BM_BusFire)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_BusFireMixed);
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(10)->Arg(100);
