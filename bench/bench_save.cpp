// A real level frame (the game scene built from the shipped content, the runner running, the
// autopilot's finger down) that changes a stored value, against the same frames changing
// nothing, with the store on a real disk folder: the durable save must stay off the frame.
//
// The machine is shared, so the two are measured as pairs: each iteration plays the 1,200
// frames once changing a value and once not (in turns, which goes first), on fresh stores,
// and the benchmark reports the medians over the pairs: `ratio` (wall time per frame) is the
// goal's figure; `cpu_ratio` is the same for the main thread's own time, which the writer
// thread and the kernel's journal work can't lengthen when the OS runs them on its core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <time.h>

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

struct Played {
  double meanUs = 0;  // per frame, every frame counted
  double maxUs = 0;
  double cpuUs = 0;   // the main thread's own time per frame (what the OS ran elsewhere is not in it)
  std::string error;
};

Played PlayFrames(bool change, int frames) {
  constexpr float kStep = 1.0f / 60.0f;
  Played out;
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
      out.error = err.str();
      return out;
    }
    gobble::World& world = game.world();
    gobble::Autopilot autopilot;
    if (!gobble::bench::PlayIntoTheRun(game, autopilot, kStep)) {
      out.error = "the run never started";
      return out;
    }
    game.Save();
    // A key nothing reads: the frames are the same in both runs but for the save.
    int ticks = 0;
    double total = 0;
    for (int f = 0; f < frames; ++f) {
      autopilot.BeforeFrame(world);
      timespec c0, c1;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
      const auto start = std::chrono::steady_clock::now();
      if (change) game.prefs().SetInt("BenchTicks", ticks += 5);
      game.Step(kStep);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      total += us;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
      out.cpuUs += (c1.tv_sec - c0.tv_sec) * 1e6 + (c1.tv_nsec - c0.tv_nsec) * 1e-3;
      out.maxUs = std::max(out.maxUs, us);
    }
    out.meanUs = total / frames;
    out.cpuUs /= frames;
    game.Save();
  }
  std::filesystem::remove_all(data);
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_SaveFrame(benchmark::State& state) {
  gobble::Log::SetStderrEnabled(false);
  // 20 s of a run: pickups, gates, the finish, the end screens.
  constexpr int kFrames = 1200;
  std::vector<double> changed, unchanged, ratios, cpuRatios, changedMax, unchangedMax;
  for (auto _ : state) {
    const bool changeFirst = changed.size() % 2 == 0;
    Played first = PlayFrames(changeFirst, kFrames);
    Played second = PlayFrames(!changeFirst, kFrames);
    if (!first.error.empty() || !second.error.empty()) {
      state.SkipWithError((first.error + second.error).c_str());
      return;
    }
    const Played& c = changeFirst ? first : second;
    const Played& u = changeFirst ? second : first;
    changed.push_back(c.meanUs);
    unchanged.push_back(u.meanUs);
    ratios.push_back(c.meanUs / u.meanUs);
    cpuRatios.push_back(c.cpuUs / u.cpuUs);
    changedMax.push_back(c.maxUs);
    unchangedMax.push_back(u.maxUs);
    state.SetIterationTime(c.meanUs * 1e-6);  // the reported time: a frame that changes a value
  }
  state.counters["changed_us"] = Median(changed);
  state.counters["unchanged_us"] = Median(unchanged);
  state.counters["ratio"] = Median(ratios);
  state.counters["cpu_ratio"] = Median(cpuRatios);
  state.counters["changed_max_us"] = Median(changedMax);
  state.counters["unchanged_max_us"] = Median(unchangedMax);
}
// Seven pairs; every frame of both runs is timed.
BENCHMARK(BM_SaveFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
