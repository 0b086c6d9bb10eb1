// A real level frame (the game scene built from the shipped content, the runner running, the
// autopilot's finger down) that changes a stored value, against the same frames changing
// nothing, with the store on a real disk folder: the durable save must stay off the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "bench_game.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

// Next to the benchmark binary (the build folder): a real file system, where fsync costs what
// it costs. /dev/shm or a tmpfs /tmp would hide exactly what is measured.
std::filesystem::path DiskFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path base = ec ? std::filesystem::current_path() : exe.parent_path();
  return base / ("gobble-bench-save-" + std::to_string(::getpid()));
}

void SaveFrame(benchmark::State& state, bool change) {
  gobble::Log::SetStderrEnabled(false);
  constexpr float kStep = 1.0f / 60.0f;
  const auto data = DiskFolder();
  std::filesystem::remove_all(data);
  {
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
    game.Save();
    // A key nothing reads: the frames are the same in both runs but for the save.
    int ticks = 0;
    for (auto _ : state) {
      autopilot.BeforeFrame(world);
      const auto start = std::chrono::steady_clock::now();
      if (change) game.prefs().SetInt("BenchTicks", ticks += 5);
      game.Step(kStep);
      const auto end = std::chrono::steady_clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    game.Save();
  }
  std::filesystem::remove_all(data);
}

void BM_SaveFrame(benchmark::State& state) { SaveFrame(state, true); }
void BM_SaveFrameUnchanged(benchmark::State& state) { SaveFrame(state, false); }
// The same 1,200 frames (20 s of a run: pickups, gates, the finish, the end screens) in both;
// the median of three runs, each on a fresh store.
BENCHMARK(BM_SaveFrame)->Iterations(1200)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFrameUnchanged)->Iterations(1200)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
