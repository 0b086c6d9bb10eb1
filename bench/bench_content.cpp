// Reading the content folder: the whole load with every check (`--check-content`, or a start
// over content the build did not check), the JSON parse of the same files alone, and what a
// start over the content the build checked does (read, fingerprint, parse game.json).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_game.h"
#include "platform/json/json_text.h"
#include "scenes/content_files.h"
#include "scenes/game_content.h"
#include "scenes/track_kinds.h"

namespace {

// Walks the folder recursively and returns the bytes of each .json file, in whatever order the
// directory iterator gives. A folder that can't be opened throws, since no error_code is passed.
std::vector<std::string> ContentTexts() {
  std::vector<std::string> texts;
  for (auto& e : std::filesystem::recursive_directory_iterator(gobble::bench::ContentDir())) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    texts.push_back(ss.str());
  }
  return texts;
}

// The files are read before the loop, so the timing holds parsing alone and no disk reads.
void BM_ParseContentJson(benchmark::State& state) {
  const std::vector<std::string> texts = ContentTexts();
  size_t bytes = 0;
  for (const std::string& t : texts) bytes += t.size();
  for (auto _ : state)
    for (const std::string& t : texts) {
      gobble::JsonTextResult r = gobble::ParseJsonText(t);
      benchmark::DoNotOptimize(r);
    }
  // The byte total covers one pass, so it is multiplied by the passes: 6,000 bytes over 100
  // iterations report 600,000.
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["files"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ParseContentJson)->Unit(benchmark::kMicrosecond);

void BM_LoadGameContent(benchmark::State& state) {
  gobble::TrackKindRegistry kinds;
  gobble::RegisterTrackKinds(kinds);
  for (auto _ : state) {
    // Fresh for each load, so the check below sees only this iteration's problems.
    gobble::ContentProblems problems;
    gobble::GameContent content = gobble::LoadGameContent(gobble::bench::ContentDir(), kinds, problems);
    if (!problems.Empty()) {
      // SkipWithError does not leave the loop by itself; the break has to follow it.
      state.SkipWithError(problems.Text().c_str());
      break;
    }
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK(BM_LoadGameContent)->Unit(benchmark::kMicrosecond);

void BM_LoadCheckedContent(benchmark::State& state) {
  gobble::TrackKindRegistry kinds;
  gobble::RegisterTrackKinds(kinds);
  // Taken once, outside the timing; handing it to LoadGameContent is what sets this benchmark
  // apart from BM_LoadGameContent.
  const uint64_t checked = gobble::ContentFingerprint(gobble::ReadContentFiles(gobble::bench::ContentDir()));
  for (auto _ : state) {
    gobble::ContentProblems problems;
    gobble::GameContent content = gobble::LoadGameContent(gobble::bench::ContentDir(), kinds, problems, checked);
    // Empty levels show that the short path was taken. If the levels were filled, the time would
    // be that of a whole load, so the run is reported as an error instead.
    if (!problems.Empty() || !content.levels.empty()) {
      state.SkipWithError("the checked content was read whole");
      break;
    }
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK(BM_LoadCheckedContent)->Unit(benchmark::kMicrosecond);

// What building a level of checked content adds the first time: its file parsed and read
// (items: levels).
void BM_ReadCheckedLevel(benchmark::State& state) {
  gobble::TrackKindRegistry kinds;
  gobble::RegisterTrackKinds(kinds);
  gobble::ContentProblems problems;
  const uint64_t checked = gobble::ContentFingerprint(gobble::ReadContentFiles(gobble::bench::ContentDir()));
  const gobble::GameContent start = gobble::LoadGameContent(gobble::bench::ContentDir(), kinds, problems, checked);
  const std::vector<std::string> names = start.LevelNames();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from a new content with all levels still unread; reusing one would no
    // longer measure the first read. The copying stays outside the timing.
    gobble::GameContent content;
    content.tuning = start.tuning;
    content.unreadLevels = start.unreadLevels;
    state.ResumeTiming();
    for (const std::string& name : names) benchmark::DoNotOptimize(content.Level(name, kinds));
    state.PauseTiming();
    // Frees the levels while the clock is stopped; otherwise the destructor at the end of the
    // scope would do it after ResumeTiming, inside the measured time.
    content = {};
    state.ResumeTiming();
  }
  // One iteration reads every name, so 50 iterations over 20 levels count as 1,000 items.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_ReadCheckedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
