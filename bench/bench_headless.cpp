// A whole authored level played headless: splash, privacy, start tap, the run to the finish, the
// end of the level up to the next level's build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "platform/log/log.h"

namespace {

std::filesystem::path ContentDir() {
#ifdef GOBBLE_BENCH_CONTENT_DIR
  return GOBBLE_BENCH_CONTENT_DIR;
#else
  return "content";
#endif
}

void BM_HeadlessLevel(benchmark::State& state) {
  gobble::Log::SetStderrEnabled(false);
  // Simulation speed, not the disk's: the store's fsyncs cost what the machine's disk costs, so
  // the data lives in memory where there is a memory file system.
  std::error_code ec;
  auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
  auto data = base / "gobble-bench-headless";
  constexpr float kStep = 1.0f / 60.0f;
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
    // The headless program's loop (boot, autopilot, one step, the cycle tracker) for one cycle;
    // every simulated frame counts, the splash and the privacy screen included.
    gobble::GameOptions o;
    o.headless = true;
    o.dataDir = data;
    o.contentDir = ContentDir();
    std::ostringstream out, err;
    gobble::Game game(o);
    if (!game.Boot(err)) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    gobble::LevelCycleTracker tracker(game, out);
    gobble::Autopilot autopilot;
    gobble::World& world = game.world();
    while (world.time().frameCount < o.maxFrames && tracker.EndedCycles() < 1 && !tracker.RunOver()) {
      autopilot.BeforeFrame(world);
      game.Step(kStep);
      tracker.AfterFrame();
    }
    if (tracker.EndedCycles() < 1) {
      state.SkipWithError("the level did not end");
      break;
    }
    gameSeconds += static_cast<double>(world.time().frameCount) * kStep;
  }
  std::filesystem::remove_all(data);
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond);

}  // namespace
