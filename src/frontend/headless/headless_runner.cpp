/*
 * Plays a run in one loop: each pass queues input from a replay or lets the autopilot act, steps
 * the world by 1/60 s, records that frame's input, then lets the level tracker and, if asked, the
 * invariant checker look at the result. Replay and record files are opened before the game is
 * built, so a bad path returns 2 with nothing booted. Breaking out of the loop still leads through
 * the quit notice, the state hash and the save check; a return from inside it skips all three.
 */
#include "frontend/headless/headless_runner.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "frontend/autopilot.h"
#include "frontend/game.h"
#include "frontend/invariant_checker.h"
#include "frontend/level_cycle_tracker.h"
#include "platform/input/input.h"
#include "platform/input/input_replay.h"
#include "platform/log/log.h"

namespace gobble {

namespace {

// After a recording's last frame, a level still running gets this long to end on its own
// (the win screens play out without input); past it the run stops there.
constexpr int64_t kReplayGraceFrames = 60 * 60;

}  // namespace

int RunHeadless(const GameOptions& options, std::ostream& out, std::ostream& err) {
  constexpr float kStep = 1.0f / 60.0f;
  std::unique_ptr<InputReplay> replay;
  const std::string replayName = options.replayFile.string();
  if (!options.replayFile.empty()) {
    std::ifstream in(options.replayFile);
    if (!in) {
      err << "gobble: cannot open replay file " << replayName << "\n";
      return 2;
    }
    try {
      replay = std::make_unique<InputReplay>(ReadRecordedFrames(in, replayName));
    } catch (const InputRecordError& e) {
      err << "gobble: " << e.what() << "\n";
      return 2;
    }
    if (replay->Finished()) {
      err << "gobble: replay file " << replayName << " holds no recorded frames\n";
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
  // Comes after Boot and before the first step, so it is subscribed by the time frames produce
  // signals.
  LevelCycleTracker tracker(game, out);
  Autopilot autopilot(PersonaOf(options));
  InvariantChecker invariants(game);
  const bool autopilotOn = !replay;  // headless: nobody else can play
  const int levels = options.levels.value_or(3);
  World& world = game.world();
  int status = 0;
  try {
    while (world.time().frameCount < options.maxFrames) {
      if (replay) {
        const int64_t frame = world.time().frameCount;
        // Both tests are needed: input is queued one step ahead, so the replay can be finished
        // before its last frame has been played.
        if (replay->Finished() && frame >= replay->LastFrame()) {
          // Nothing more will be tapped: a level that is running may still end by itself;
          // anything waiting for a tap never will.
          if (!tracker.LevelInProgress()) {
            err << "gobble: replay " << replayName << " ended at frame " << replay->LastFrame() << " with "
                << tracker.EndedCycles() << " of " << levels << " level(s) played\n";
            status = 2;
            break;
          }
          // With a last recorded frame of 500, a level still running is cut off at frame 4100, and
          // status stays as it was.
          if (frame - replay->LastFrame() >= kReplayGraceFrames) {
            err << "gobble: replay " << replayName << " ended at frame " << replay->LastFrame()
                << " during a level; stopping\n";
            break;
          }
        }
        replay->QueueNextFrame(world.input(), frame + 1);
      } else if (autopilotOn) {
        autopilot.BeforeFrame(world);
      }
      game.Step(kStep);
      // Only frames with input get a line, and each is flushed at once so that a failed write
      // stops the run here.
      if (record.is_open() && !world.input().FrameEvents().empty()) {
        record << SerializeRecordedFrame(world.input().FrameRecord()) << "\n";
        if (!record.flush()) {
          err << "gobble: cannot write record file " << options.recordFile.string() << "\n";
          return 2;
        }
      }
      tracker.AfterFrame();
      if (options.checkInvariants) {
        if (std::string breach = invariants.AfterFrame(); !breach.empty()) {
          err << "gobble: invariant broken at " << breach << "\n";
          return 1;
        }
      }
      // Tested after the step, so asking for 0 levels still plays one frame.
      if (tracker.EndedCycles() >= levels || tracker.RunOver()) break;
    }
  } catch (const std::exception& e) {
    err << "gobble: " << e.what() << "\n";
    return 1;
  }
  // A stall also counts as an ended cycle and can meet the level target, so it is tested
  // separately to turn a status of 0 into 1.
  if (tracker.RunOver()) {
    err << "gobble: a level stalled (result=stuck): nothing ended it in " << LevelCycleTracker::kStuckFrames << " frames\n";
    if (status == 0) status = 1;
  }
  game.NotifyQuit();
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(game.StateHash()));
  out << "hash=" << hash << "\n";
  // Asked after the quit notice; a status of 2 from a replay that ended early is kept.
  if (const std::string error = game.SaveError(); !error.empty()) {
    err << "gobble: progress was not saved: " << error << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace gobble
