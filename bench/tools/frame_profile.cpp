// gobble_frame_profile TEMPLATE STACK [LEVELS]: frame times of whole level cycles of one level
// template, played headless by the autopilot, with an Add gate of STACK items at the start of
// the track (a copy of the shipped content, changed in a temporary folder; its counter curve is
// made one item per count, so the gate stacks STACK items and not the handful the shipped curve
// shows for a count of STACK). Every frame from
// the boot to the build of the level after the last cycle counts: level builds, gates, the
// finish and the end screens included. Prints p50, p99 and max of the frame's step (the
// world's step and what the game does after it), in wall time and in the thread's CPU time
// (which a shared machine's preemptions leave out), and the slowest frames by each with their
// allocations.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define GOBBLE_PROFILE_TOGGLE_CALLGRIND() CALLGRIND_TOGGLE_COLLECT
#else
#define GOBBLE_PROFILE_TOGGLE_CALLGRIND() ((void)0)
#define RUNNING_ON_VALGRIND 0
#endif

#include "alloc_counter.h"
#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "stack/inventory.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace {

struct FrameSample {
  int64_t frame;
  double us;
  double cpuUs;  // the thread's CPU time: on a shared machine, the wall time less the preemptions
  uint64_t allocs;
  long faults;  // minor page faults: memory the frame touched for the first time
};

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

long ThreadMinorFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

int Usage() {
  std::cerr << "usage: gobble_frame_profile TEMPLATE STACK [LEVELS]\n"
               "  TEMPLATE  a level template of content/game.json (e.g. Banquet)\n"
               "  STACK     items an Add gate at the start of the track adds (0: no gate; at most 1000)\n"
               "  LEVELS    level cycles to play (default 1)\n";
  return 2;
}

// Sends a command to a controlling perf and waits until perf has acted on it.
void PerfCommand(std::FILE* control, std::FILE* ack, const char* command) {
  std::fputs(command, control);
  std::fflush(control);
  char line[16];
  if (ack) std::fgets(line, sizeof line, ack);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Usage();
  const std::string templateName = argv[1];
  char* end = nullptr;
  const long stack = std::strtol(argv[2], &end, 10);
  if (*end || stack < 0 || stack > 1000) return Usage();
  long levels = 1;
  if (argc == 4) {
    levels = std::strtol(argv[3], &end, 10);
    if (*end || levels < 1) return Usage();
  }

  const fs::path work = fs::temp_directory_path() / ("gobble-frame-profile-" + std::to_string(::getpid()));
  fs::remove_all(work);
  const fs::path content = work / "content";
  const fs::path data = work / "data";
  fs::create_directories(data);
  fs::copy(GOBBLE_BENCH_CONTENT_DIR, content, fs::copy_options::recursive);

  nlohmann::json game;
  std::ifstream(content / "game.json") >> game;
  const auto& names = game["levels"]["templates"];
  auto at = std::find(names.begin(), names.end(), templateName);
  if (at == names.end()) {
    std::cerr << "gobble_frame_profile: no level template '" << templateName << "' in content/game.json\n";
    fs::remove_all(work);
    return 2;
  }
  const int templateIndex = static_cast<int>(at - names.begin());
  if (stack > 0) {
    const fs::path levelFile = content / "levels" / (templateName + ".json");
    nlohmann::json level;
    std::ifstream(levelFile) >> level;
    const double width = level.value("width", 6.0);
    nlohmann::json gate = nlohmann::json::object();
    gate["kind"] = "gate";
    gate["position"] = nlohmann::json::array({0, 0, 6});
    gate["params"] = nlohmann::json::object();
    gate["params"]["operation"] = "Add";
    gate["params"]["quantity"] = stack;
    gate["params"]["width"] = width;
    level["objects"].insert(level["objects"].begin(), gate);
    std::ofstream(levelFile) << level.dump(2);
    nlohmann::json stackTuning;
    std::ifstream(content / "stack.json") >> stackTuning;
    stackTuning["counter"]["curve"] = nlohmann::json::array({nlohmann::json::array({0, 0}), nlohmann::json::array({1000, 1000})});
    std::ofstream(content / "stack.json") << stackTuning.dump(2);
  }

  gobble::Log::SetStderrMinLevel(gobble::LogLevel::Warning);
  gobble::GameOptions o;
  o.headless = true;
  o.dataDir = data;
  o.contentDir = content;
  std::vector<FrameSample> samples;
  std::ostringstream lines;
  int peakStack = 0;  // items on the burger at the most, the top bun included
  {
    gobble::Game g(o);
    if (!g.Boot(std::cerr)) {
      fs::remove_all(work);
      return 2;
    }
    g.UseRecordingAudio("frame profile", gobble::LogLevel::Info);
    g.prefs().SetInt("CurrentLevel", templateIndex);
    gobble::LevelCycleTracker tracker(g, lines);
    gobble::Autopilot autopilot;
    gobble::World& world = g.world();
    constexpr float kStep = 1.0f / 60.0f;
    // GOBBLE_BENCH_TRACE_ALLOCS: every allocation's call stack on stderr (the times then
    // mean nothing).
    // GOBBLE_PROFILE_TRACE_FRAME=N: only frame N's.
    const bool trace = gobble::bench::TraceRequested();
    const char* traceFrameText = std::getenv("GOBBLE_PROFILE_TRACE_FRAME");
    const long traceFrame = traceFrameText ? std::strtol(traceFrameText, nullptr, 10) : -1;
    // With GOBBLE_PROFILE_PERF_CONTROL=FIFO,ACK as well (`perf record -D -1 --control
    // fifo:FIFO,ACK`), perf samples that frame instead; under `valgrind --tool=callgrind
    // --collect-atstart=no`, callgrind counts that frame's instructions alone.
    std::FILE* perfControl = nullptr;
    std::FILE* perfAck = nullptr;
    if (const char* fifos = std::getenv("GOBBLE_PROFILE_PERF_CONTROL")) {
      const std::string both = fifos;
      const size_t comma = both.find(',');
      perfControl = std::fopen(both.substr(0, comma).c_str(), "w");
      if (comma != std::string::npos) perfAck = std::fopen(both.substr(comma + 1).c_str(), "r");
    }
    while (world.time().frameCount < o.maxFrames && tracker.EndedCycles() < levels && !tracker.RunOver()) {
      autopilot.BeforeFrame(world);
      const uint64_t before = gobble::bench::AllocationCount();
      const long faultsBefore = ThreadMinorFaults();
      const double cpuStart = ThreadCpuUs();
      const auto start = std::chrono::steady_clock::now();
      const bool traced = world.time().frameCount + 1 == traceFrame;
      if (traced && perfControl) PerfCommand(perfControl, perfAck, "enable\n");
      if (traced && RUNNING_ON_VALGRIND) GOBBLE_PROFILE_TOGGLE_CALLGRIND();
      gobble::bench::TraceAllocations(trace || (traced && !perfControl && !RUNNING_ON_VALGRIND));
      g.Step(kStep);
      gobble::bench::TraceAllocations(false);
      if (traced && RUNNING_ON_VALGRIND) GOBBLE_PROFILE_TOGGLE_CALLGRIND();
      if (traced && perfControl) PerfCommand(perfControl, perfAck, "disable\n");
      const auto stop = std::chrono::steady_clock::now();
      const double cpuStop = ThreadCpuUs();
      samples.push_back({world.time().frameCount, std::chrono::duration<double, std::micro>(stop - start).count(), cpuStop - cpuStart,
                         gobble::bench::AllocationCount() - before, ThreadMinorFaults() - faultsBefore});
      tracker.AfterFrame();
      if (gobble::Inventory* inventory = g.setup().assets.inventory)
        peakStack = std::max(peakStack, inventory->Value().Count());
    }
    g.NotifyQuit();
  }
  fs::remove_all(work);

  std::cout << lines.str();
  // GOBBLE_PROFILE_FRAMES_OUT=FILE: every frame's figures, one line each (frame, wall us, thread
  // cpu us, allocations, page faults), for comparing runs frame by frame.
  if (const char* framesOut = std::getenv("GOBBLE_PROFILE_FRAMES_OUT")) {
    std::ofstream out(framesOut);
    for (const FrameSample& s : samples) out << s.frame << ' ' << s.us << ' ' << s.cpuUs << ' ' << s.allocs << ' ' << s.faults << '\n';
  }
  std::vector<double> times, cpuTimes;
  uint64_t allocs = 0, allocating = 0;
  for (const FrameSample& s : samples) {
    times.push_back(s.us);
    cpuTimes.push_back(s.cpuUs);
    allocs += s.allocs;
    allocating += s.allocs ? 1 : 0;
  }
  std::printf("template=%s stack=%ld peak_stack=%d frames=%zu p50=%.1fus p99=%.1fus max=%.1fus allocs=%llu frames_allocating=%llu\n",
              templateName.c_str(), stack, peakStack, samples.size(), Percentile(times, 0.5), Percentile(times, 0.99),
              Percentile(times, 1.0), static_cast<unsigned long long>(allocs), static_cast<unsigned long long>(allocating));
  std::printf("thread cpu: p50=%.1fus p99=%.1fus max=%.1fus\n", Percentile(cpuTimes, 0.5), Percentile(cpuTimes, 0.99),
              Percentile(cpuTimes, 1.0));
  std::sort(samples.begin(), samples.end(), [](const FrameSample& a, const FrameSample& b) { return a.us > b.us; });
  std::printf("slowest frames:\n");
  for (size_t i = 0; i < std::min<size_t>(8, samples.size()); ++i)
    std::printf("  frame=%lld %.1fus cpu=%.1fus allocs=%llu faults=%ld\n", static_cast<long long>(samples[i].frame), samples[i].us,
                samples[i].cpuUs, static_cast<unsigned long long>(samples[i].allocs), samples[i].faults);
  std::sort(samples.begin(), samples.end(), [](const FrameSample& a, const FrameSample& b) { return a.cpuUs > b.cpuUs; });
  std::printf("most thread cpu:\n");
  for (size_t i = 0; i < std::min<size_t>(8, samples.size()); ++i)
    std::printf("  frame=%lld %.1fus cpu=%.1fus allocs=%llu faults=%ld\n", static_cast<long long>(samples[i].frame), samples[i].us,
                samples[i].cpuUs, static_cast<unsigned long long>(samples[i].allocs), samples[i].faults);
  return 0;
}
