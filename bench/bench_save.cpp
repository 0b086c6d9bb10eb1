// A frame that changes a stored value against one that does not, on a real disk folder (the
// build folder, not memory): the durable save must stay off the frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/world.h"
#include "platform/prefs/file_prefs_store.h"

namespace {

std::filesystem::path DiskFolder() {
  // Next to the binary: a real file system, where fsync costs what it costs.
  return std::filesystem::current_path() / "gobble-bench-save";
}

void SaveFrame(benchmark::State& state, bool change) {
  auto dir = DiskFolder();
  std::filesystem::remove_all(dir);
  gobble::FilePrefsStore store(dir / "prefs.json");
  for (int i = 0; i < 20; ++i) store.SetInt("Key" + std::to_string(i), i);
  store.Save();
  gobble::World world;
  world.SetPrefs(&store);
  int coins = 0;
  for (auto _ : state) {
    if (change) store.SetInt("Coins", coins += 5);
    world.Step(1.0f / 60);
    store.SaveInBackground();  // what Game::Step does after the world's step
  }
  store.WaitForWriter();
  std::filesystem::remove_all(dir);
}

void BM_SaveFrame(benchmark::State& state) { SaveFrame(state, true); }
void BM_SaveFrameUnchanged(benchmark::State& state) { SaveFrame(state, false); }
BENCHMARK(BM_SaveFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFrameUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
