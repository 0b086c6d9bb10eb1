// When each kind of wait ends, counted in frames of a 60 fps world.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "routine_test_util.h"

namespace gobble::routine_test {
namespace {

// Each body records the frame it goes on in, once, after a single wait.
Routine AfterNextFrame(World& w, Frames& f) {
  // The start runs up to this await, so the push happens only on resumption. An await that does
  // not suspend would record frame 0, the frame of the start.
  co_await NextFrame{};
  f.push_back(FrameOf(w));
}
Routine AfterSeconds(World& w, Frames& f, float s) {
  // Counts scaled time: at 60 fps half a second takes 30 frames, at half speed 60, and with a time
  // scale of 0 it never runs out.
  co_await WaitSeconds{s};
  f.push_back(FrameOf(w));
}
Routine AfterRealSeconds(World& w, Frames& f, float s) {
  co_await WaitRealSeconds{s};
  f.push_back(FrameOf(w));
}
Routine UntilFrame(World& w, Frames& f, int64_t frame) {
  // The target frame is captured by copy, while the world is captured by reference and must
  // outlive the wait. The condition is also checked at the await itself, so a target of 0 goes on
  // without suspending.
  co_await WaitUntil{[&w, frame] { return FrameOf(w) >= frame; }};
  f.push_back(FrameOf(w));
}
Routine WhileBeforeFrame(World& w, Frames& f, int64_t frame) {
  co_await WaitWhile{[&w, frame] { return FrameOf(w) < frame; }};
  f.push_back(FrameOf(w));
}
// A predicate far too big for any small-buffer storage, held as an lvalue across the wait.
Routine UntilWithBigCapture(World& w, Frames& f) {
  // Sixteen 64-bit values make a capture of at least 128 bytes. The target frame sits in the last
  // element, so a copy that lost the tail would resume in the wrong frame.
  int64_t pad[16] = {};
  pad[15] = 6;
  auto cond = WaitUntil{[&w, pad] { return FrameOf(w) >= pad[15]; }};
  co_await cond;
  f.push_back(FrameOf(w));
}
Routine AfterEndOfFrame(World& w, Frames& f) {
  co_await WaitForEndOfFrame{};
  f.push_back(FrameOf(w));
}
// Takes the general Wait type, so every specific wait passed in is converted first. The "Wait..."
// cases repeat the direct ones through this path and must resume in the same frames.
Routine AfterWait(World& w, Frames& f, Wait wait) {
  co_await wait;
  f.push_back(FrameOf(w));
}

// The co_return makes this a coroutine although it never suspends. Awaiting it must not cost a
// frame, so its case expects frame 0.
Routine NoWait() { co_return; }
Routine FramesChild(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
}
Routine SecondsChild(float s) { co_await WaitSeconds{s}; }
// One frame here plus two in the inner routine: the outermost body goes on in frame 3, with no
// extra frame lost at either level of nesting.
Routine ChainChild() {
  co_await NextFrame{};
  co_await FramesChild(2);
}
// The child is moved into this coroutine's frame as a parameter, so it stays alive until it is
// awaited.
Routine AfterNested(World& w, Frames& f, Routine child) {
  co_await std::move(child);
  f.push_back(FrameOf(w));
}

using Make = std::function<Routine(World&, Frames&)>;

struct WaitCase {
  const char* name;
  Make make;
  float timeScale = 1;
  float dt = kDt;
  int64_t resumesIn = 0;  // frame; -1: not within the test's 120 frames
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// WaitCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

// Becomes the suffix of the test's name, so gtest needs each case name to be unique and free of
// spaces and punctuation.
std::string CaseName(const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; }

class WaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTable, ResumesOnceInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  World world;
  world.time().timeScale = c.timeScale;
  Host* host = world.CreateGameObject("host")->AddComponent<Host>();
  Frames resumed;
  // The start happens in frame 0, so an expected frame of n means n steps of waiting, and 0 means
  // the body went on inside StartRoutine.
  host->StartRoutine(c.make(world, resumed));
  for (int i = 0; i < 120; ++i) world.Step(c.dt);
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // vector. Frames{n} in the other branch is a list holding the single value n, not n elements, so
  // resuming twice would fail as well.
  if (c.resumesIn < 0)
    EXPECT_TRUE(resumed.empty()) << "resumed in frame " << resumed.front();
  else
    EXPECT_EQ(resumed, Frames{c.resumesIn});
}

// Started between frames, after frame 0.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTable,
    ::testing::Values(
        WaitCase{"NextFrame", AfterNextFrame, 1, kDt, 1},
        WaitCase{"NextFrameWhilePaused", AfterNextFrame, 0, kDt, 1},
        WaitCase{"HalfSecond", [](World& w, Frames& f) { return AfterSeconds(w, f, 0.5f); }, 1, kDt, 30},
        // 25 x 0.02f falls just short of 0.5: the wait must not slip a frame on rounding.
        WaitCase{"HalfSecondAt50Fps", [](World& w, Frames& f) { return AfterSeconds(w, f, 0.5f); }, 1, 0.02f, 25},
        WaitCase{"HalfSecondAtHalfSpeed", [](World& w, Frames& f) { return AfterSeconds(w, f, 0.5f); }, 0.5f, kDt, 60},
        WaitCase{"HalfSecondAtDoubleSpeed", [](World& w, Frames& f) { return AfterSeconds(w, f, 0.5f); }, 2, kDt, 15},
        WaitCase{"SecondsWhilePausedNeverEnd", [](World& w, Frames& f) { return AfterSeconds(w, f, 0.1f); }, 0, kDt, -1},
        WaitCase{"ZeroSecondsIsOneFrame", [](World& w, Frames& f) { return AfterSeconds(w, f, 0); }, 1, kDt, 1},
        WaitCase{"ZeroSecondsWhilePausedIsOneFrame", [](World& w, Frames& f) { return AfterSeconds(w, f, 0); }, 0, kDt, 1},
        WaitCase{"NegativeSecondsIsOneFrame", [](World& w, Frames& f) { return AfterSeconds(w, f, -1); }, 1, kDt, 1},
        WaitCase{"RealSecondsWhilePaused", [](World& w, Frames& f) { return AfterRealSeconds(w, f, 0.5f); }, 0, kDt, 30},
        WaitCase{"RealSecondsIgnoreSpeedUp", [](World& w, Frames& f) { return AfterRealSeconds(w, f, 0.5f); }, 2, kDt, 30},
        WaitCase{"ZeroRealSecondsIsOneFrame", [](World& w, Frames& f) { return AfterRealSeconds(w, f, 0); }, 1, kDt, 1},
        WaitCase{"Until", [](World& w, Frames& f) { return UntilFrame(w, f, 5); }, 1, kDt, 5},
        WaitCase{"UntilWhilePaused", [](World& w, Frames& f) { return UntilFrame(w, f, 5); }, 0, kDt, 5},
        WaitCase{"UntilAlreadyTrueGoesOnAtOnce", [](World& w, Frames& f) { return UntilFrame(w, f, 0); }, 1, kDt, 0},
        WaitCase{"UntilBigCapture", UntilWithBigCapture, 1, kDt, 6},
        WaitCase{"While", [](World& w, Frames& f) { return WhileBeforeFrame(w, f, 5); }, 1, kDt, 5},
        WaitCase{"WhileAlreadyFalseGoesOnAtOnce", [](World& w, Frames& f) { return WhileBeforeFrame(w, f, 0); }, 1, kDt, 0},
        WaitCase{"EndOfFrame", AfterEndOfFrame, 1, kDt, 1},
        WaitCase{"NestedWithoutWaitRunsInline", [](World& w, Frames& f) { return AfterNested(w, f, NoWait()); }, 1, kDt, 0},
        WaitCase{"NestedThreeFrames", [](World& w, Frames& f) { return AfterNested(w, f, FramesChild(3)); }, 1, kDt, 3},
        WaitCase{"NestedHalfSecond", [](World& w, Frames& f) { return AfterNested(w, f, SecondsChild(0.5f)); }, 1, kDt, 30},
        WaitCase{"NestedTwoLevels", [](World& w, Frames& f) { return AfterNested(w, f, ChainChild()); }, 1, kDt, 3},
        WaitCase{"WaitDefaultIsNextFrame", [](World& w, Frames& f) { return AfterWait(w, f, Wait{}); }, 1, kDt, 1},
        WaitCase{"WaitNextFrame", [](World& w, Frames& f) { return AfterWait(w, f, NextFrame{}); }, 1, kDt, 1},
        WaitCase{"WaitSeconds", [](World& w, Frames& f) { return AfterWait(w, f, WaitSeconds{0.5f}); }, 1, kDt, 30},
        WaitCase{"WaitSecondsWhilePaused", [](World& w, Frames& f) { return AfterWait(w, f, WaitSeconds{0.5f}); }, 0, kDt, -1},
        WaitCase{"WaitRealSeconds", [](World& w, Frames& f) { return AfterWait(w, f, WaitRealSeconds{0.5f}); }, 0, kDt, 30},
        WaitCase{"WaitUntil",
                 [](World& w, Frames& f) { return AfterWait(w, f, WaitUntil{[&w] { return FrameOf(w) >= 4; }}); }, 1,
                 kDt, 4},
        WaitCase{"WaitUntilAlreadyTrue", [](World& w, Frames& f) { return AfterWait(w, f, WaitUntil{[] { return true; }}); },
                 1, kDt, 0},
        WaitCase{"WaitWhile",
                 [](World& w, Frames& f) { return AfterWait(w, f, WaitWhile{[&w] { return FrameOf(w) < 4; }}); }, 1,
                 kDt, 4},
        WaitCase{"WaitEndOfFrame", [](World& w, Frames& f) { return AfterWait(w, f, WaitForEndOfFrame{}); }, 1, kDt, 1}),
    CaseName);

// A wait taken as a parameter is awaited again on every pass, the way a generic "run this
// action, waiting so between passes" routine uses it.
Routine Passes(World& w, Frames& f, int passes, Wait between) {
  for (int i = 0; i < passes; ++i) {
    // The same object is awaited each time rather than a fresh one, so a timed wait must begin
    // anew on every pass. If it kept its first deadline, the later passes would come too early.
    co_await between;
    f.push_back(FrameOf(w));
  }
}

TEST_F(RoutineTest, WaitObjectIsReusedOnEveryPass) {
  struct Case {
    const char* name;
    Wait wait;
    float timeScale;
    Frames expected;
  };
  // At 60 fps 0.1 s is 6 frames, so three passes end in 6, 12 and 18. In the paused world 0.05 s
  // of real time is 3 frames, giving 3, 6 and 9.
  std::vector<Case> cases = {
      {"next frame", Wait{}, 1, {1, 2, 3}},
      {"seconds", WaitSeconds{0.1f}, 1, {6, 12, 18}},
      {"real seconds while paused", WaitRealSeconds{0.05f}, 0, {3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own world, so frames count from 0 and the time scale of one case does not
    // carry over to the next.
    World w;
    w.time().timeScale = c.timeScale;
    Frames f;
    w.CreateGameObject("h")->AddComponent<Host>()->StartRoutine(Passes(w, f, 3, c.wait));
    w.Step(kDt, 30);
    EXPECT_EQ(f, c.expected);
  }
}

TEST_F(RoutineTest, PausingFreezesSecondsButNotFrames) {
  Frames seconds, real, frames;
  host->StartRoutine(AfterSeconds(world, seconds, 0.5f));
  host->StartRoutine(AfterRealSeconds(world, real, 1.0f));
  int frameSteps = 0;
  // Takes the counter as a parameter and captures nothing, so the coroutine depends only on
  // frameSteps, not on the closure.
  auto counter = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  host->StartRoutine(counter(frameSteps));
  Run(10);
  world.time().timeScale = 0;
  Run(50);
  // By now 60 frames have passed, a full second of real time, but only the first 10 counted
  // towards the scaled half second.
  EXPECT_TRUE(seconds.empty());
  world.time().timeScale = 1;
  Run(40);
  // 10 frames of scaled time before the pause, 20 after it.
  EXPECT_EQ(seconds, Frames{80});
  // One second is 60 frames of real time, so this wait ends in the last paused frame.
  EXPECT_EQ(real, Frames{60});
  // One step inside the start, then one in each of the 10 + 50 + 40 frames, paused or not.
  EXPECT_EQ(frameSteps, 1 + 100);
}

// Where the end-of-frame wait sits among the phases of a frame.
TEST_F(RoutineTest, EndOfFrameEndsAfterEveryRoutineStepAndBeforeLateUpdate) {
  Lines lines;
  auto say = [&](std::string s) { lines.push_back(s + "@" + std::to_string(Frame())); };
  auto first = [&]() -> Routine {
    co_await NextFrame{};
    say("first:next");
    // Awaited during the routine steps of frame 1, so the end of that same frame is still ahead
    // and the wait ends there.
    co_await WaitForEndOfFrame{};
    say("first:end");
    co_await WaitForEndOfFrame{};  // awaited at the end of a frame: the end of the next one
    say("first:end again");
  };
  auto second = [&]() -> Routine {
    co_await NextFrame{};
    say("second:next");
  };
  bool startedLate = false;
  auto late = [&]() -> Routine {
    co_await WaitForEndOfFrame{};
    say("late:end");
  };
  host->StartRoutine(first());
  host->StartRoutine(second());
  host->onUpdate = [&] { say("update"); };
  host->onLateUpdate = [&] {
    say("lateUpdate");
    // LateUpdate comes after the end-of-frame waits have ended. A routine started here has missed
    // frame 1's and goes on at the end of frame 2.
    if (!startedLate) {
      startedLate = true;
      host->StartRoutine(late());
    }
  };
  Run(2);
  // "second:next@1" comes before "first:end@1": no end-of-frame wait ends until all routines have
  // had their ordinary step. In frame 2 the two remaining waits end in the order they were
  // awaited, again before LateUpdate.
  EXPECT_EQ(lines, (Lines{"update@1", "first:next@1", "second:next@1", "first:end@1", "lateUpdate@1", "update@2",
                          "first:end again@2", "late:end@2", "lateUpdate@2"}));
}

TEST_F(RoutineTest, EndOfFrameAwaitedInUpdateEndsInThatFrame) {
  Frames ended;
  bool started = false;
  host->onUpdate = [&] {
    // Unlike a start between frames, where the wait runs into the next frame, a start in Update
    // still has the end of the current frame ahead. Started in 3, it ends in 3.
    if (Frame() == 3 && !started) {
      started = true;
      host->StartRoutine(AfterEndOfFrame(world, ended));
    }
  };
  Run(5);
  EXPECT_EQ(ended, Frames{3});
}

}  // namespace
}  // namespace gobble::routine_test
