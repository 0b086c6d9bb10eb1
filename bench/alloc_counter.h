#pragma once
// Counts heap allocations made by the calling thread (the benchmark binary replaces operator
// new).
#include <cstdint>

namespace gobble::bench {
uint64_t AllocationCount();
// While on, every allocation of the calling thread writes its call stack to stderr (for finding what allocates).
void TraceAllocations(bool on);
// GOBBLE_BENCH_TRACE_ALLOCS is set: benchmarks that count allocations trace them too.
bool TraceRequested();
}  // namespace gobble::bench

// Reports allocations per iteration as the counter "allocs/iter".
#define GOBBLE_COUNT_ALLOCS(state, body)                                                    \
  do {                                                                                      \
    uint64_t gobble_allocs_before = ::gobble::bench::AllocationCount();                     \
    body;                                                                                   \
    uint64_t gobble_allocs_after = ::gobble::bench::AllocationCount();                      \
    (state).counters["allocs/iter"] = ::benchmark::Counter(                                 \
        static_cast<double>(gobble_allocs_after - gobble_allocs_before) /                    \
        static_cast<double>((state).iterations() ? (state).iterations() : 1));              \
  } while (0)
