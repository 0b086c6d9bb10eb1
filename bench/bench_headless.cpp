// A whole authored level played headless: splash, privacy, start tap, the run to the finish.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "frontend/headless/headless_runner.h"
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
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
    state.ResumeTiming();
    gobble::GameOptions o;
    o.headless = true;
    o.dataDir = data;
    o.contentDir = ContentDir();
    o.levels = 1;
    std::ostringstream out, err;
    int code = gobble::RunHeadless(o, out, err);
    if (code != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    // Frames of the whole run, from the hash-less summary: count them from the output.
    auto pos = out.str().find("frames=");
    if (pos != std::string::npos) gameSeconds += std::stod(out.str().substr(pos + 7)) / 60.0;
  }
  std::filesystem::remove_all(data);
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond);

}  // namespace
