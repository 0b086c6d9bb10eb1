#include "frontend/headless/headless_runner.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/level_cycle_tracker.h"
#include "platform/input/input.h"
#include "platform/input/input_replay.h"
#include "platform/log/log.h"

namespace gobble {

int RunHeadless(const GameOptions& options, std::ostream& out, std::ostream& err) {
  constexpr float kStep = 1.0f / 60.0f;
  std::unique_ptr<InputReplay> replay;
  if (!options.replayFile.empty()) {
    std::ifstream in(options.replayFile);
    if (!in) {
      err << "gobble: cannot open replay file " << options.replayFile.string() << "\n";
      return 2;
    }
    try {
      replay = std::make_unique<InputReplay>(ReadRecordedFrames(in, options.replayFile.string()));
    } catch (const InputRecordError& e) {
      err << "gobble: " << e.what() << "\n";
      return 2;
    }
  }
  std::ofstream record;
  if (!options.recordFile.empty()) {
    record.open(options.recordFile, std::ios::trunc);
    if (!record) {
      err << "gobble: cannot write record file " << options.recordFile.string() << "\n";
      return 2;
    }
  }

  Game game(options);
  if (!game.Boot(err)) return 2;
  game.UseRecordingAudio("headless run", LogLevel::Info);
  LevelCycleTracker tracker(game, out);
  Autopilot autopilot;
  const bool autopilotOn = !replay;  // headless: nobody else can play
  const int levels = options.levels.value_or(3);
  World& world = game.world();
  try {
    while (world.time().frameCount < options.maxFrames) {
      if (replay)
        replay->QueueNextFrame(world.input(), world.time().frameCount + 1);
      else if (autopilotOn)
        autopilot.BeforeFrame(world);
      game.Step(kStep);
      if (record.is_open() && !world.input().FrameEvents().empty()) record << SerializeRecordedFrame(world.input().FrameRecord()) << "\n";
      tracker.AfterFrame();
      if (tracker.EndedCycles() >= levels || tracker.RunOver()) break;
    }
  } catch (const std::exception& e) {
    err << "gobble: " << e.what() << "\n";
    return 1;
  }
  game.NotifyQuit();
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(game.StateHash()));
  out << "hash=" << hash << "\n";
  return 0;
}

}  // namespace gobble
