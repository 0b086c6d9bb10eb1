#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {
// Per thread: what a frame allocates is the main thread's count, not the store's writer's.
thread_local uint64_t t_allocations = 0;
thread_local bool t_trace = false;
thread_local bool t_inTrace = false;

// Where an allocation came from, as raw return addresses on stderr (addr2line -f -C -e
// gobble_bench reads them); backtrace_symbols_fd itself does not allocate.
void Trace() {
  if (!t_trace || t_inTrace) return;
  t_inTrace = true;
  void* frames[16];
  const int n = backtrace(frames, 16);
  static const char kMark[] = "-- allocation\n";
  if (::write(2, kMark, sizeof kMark - 1) < 0) {
    // Nothing to do: a trace that cannot be written is only lost.
  }
  backtrace_symbols_fd(frames + 1, n > 1 ? n - 1 : 0, 2);
  t_inTrace = false;
}
}  // namespace

namespace gobble::bench {
uint64_t AllocationCount() { return t_allocations; }
void TraceAllocations(bool on) {
  if (on) {
    // The first backtrace loads the unwinder, which allocates: do it before tracing.
    void* warm[2];
    backtrace(warm, 2);
  }
  t_trace = on;
}
bool TraceRequested() { return std::getenv("GOBBLE_BENCH_TRACE_ALLOCS") != nullptr; }
}  // namespace gobble::bench

void* operator new(std::size_t size) {
  ++t_allocations;
  Trace();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  ++t_allocations;
  Trace();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
