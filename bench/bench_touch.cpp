// Frames of a real level with the finger down and dragging, as on a phone: the common frame of
// a run. Measured from the first running frame after the start tap, through pickups, gates and
// hurdles, with the allocations of the game's step alone (the driving code is not counted).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "alloc_counter.h"
#include "bench_game.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace {

std::filesystem::path DataDir(const char* name) {
  std::error_code ec;
  auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
  return base / name;
}

void BM_TouchFrame(benchmark::State& state) {
  gobble::Log::SetStderrEnabled(false);
  constexpr float kStep = 1.0f / 60.0f;
  auto data = DataDir("gobble-bench-touch");
  std::filesystem::remove_all(data);
  gobble::GameOptions o;
  o.headless = true;
  o.dataDir = data;
  o.contentDir = gobble::bench::ContentDir();
  std::ostringstream err;
  gobble::Game game(o);
  if (!game.Boot(err)) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  gobble::World& world = game.world();
  gobble::Autopilot autopilot;
  if (!gobble::bench::PlayIntoTheRun(game, autopilot, kStep)) {
    state.SkipWithError("the run never started");
    return;
  }
  gobble::Vec2 at = autopilot.hand().position();
  uint64_t frames = 0, allocs = 0, framesThatAllocated = 0;
  const bool trace = gobble::bench::TraceRequested();
  for (auto _ : state) {
    // A small steady wiggle about the lane the autopilot chose: the finger moves every frame.
    float x = at.x + 6.0f * std::sin(static_cast<float>(frames) * 0.2f);
    world.input().QueuePointer(gobble::PointerEventKind::Move, {x, at.y});
    uint64_t before = gobble::bench::AllocationCount();
    gobble::bench::TraceAllocations(trace);
    game.Step(kStep);
    gobble::bench::TraceAllocations(false);
    const uint64_t made = gobble::bench::AllocationCount() - before;
    allocs += made;
    framesThatAllocated += made ? 1 : 0;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
  // Frames that allocated at all: pickups, gates and the finish, not the steady drag.
  state.counters["frames_allocating"] = static_cast<double>(framesThatAllocated);
  std::filesystem::remove_all(data);
}
// A fixed number of frames: the level is a real one and goes on to its finish.
BENCHMARK(BM_TouchFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
