// --record / --replay: every frame's raw events survive the text form exactly, and feeding
// them back frame by frame reproduces the same pointer state; broken recordings are rejected
// with the file, line and field named.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/input/input_replay.h"
#include "platform/input/pointer_event.h"

namespace gobble {
namespace {

using K = PointerEventKind;

// A copy of the pointer state that can be compared after the World it came from is gone. The
// defaulted comparison is exact, floats included, so any rounding in the text form shows up as a
// difference.
struct Snapshot {
  Vec2 position;
  bool down, held, up;
  float axisX, axisY;
  int touches;
  bool operator==(const Snapshot&) const = default;
};

// Reads the state of the current frame, so call it after a step and before the next one.
Snapshot Take(const Input& in) {
  return {in.mousePosition(), in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0), in.GetAxis("Mouse X"),
          in.GetAxis("Mouse Y"), in.touchCount()};
}

// Records a script in one World, sends it through text, and feeds it to a second World, comparing
// the state after each frame.
TEST(InputRecording, ReplayReproducesEveryFrame) {
  // Awkward floats on purpose: they must read back bit for bit.
  std::vector<std::vector<RawPointerEvent>> script = {
      {{K::Down, {0.1f, 959.99f}, 0}},
      {},
      {{K::Move, {1e-7f, 123.456f}, 0}, {K::Down, {270.33333f, 480.66666f}, 1}},
      {{K::Up, {3.4e5f, -12.75f}, 0}},
      {},
      {},
      {{K::Up, {539.5f, 0.0f}, 1}, {K::Move, {17, 18}, kMousePointerId}, {K::Up, {1, 1}, kMousePointerId}},
  };

  std::stringstream file;
  std::vector<Snapshot> recorded;
  {
    // Lives only in this block, so the replay below gets its input from the text alone.
    World world;
    for (const auto& events : script) {
      world.input().QueueEvents(events);
      world.Step(1.0f / 60);
      recorded.push_back(Take(world.input()));
      if (!world.input().FrameEvents().empty()) file << SerializeRecordedFrame(world.input().FrameRecord()) << '\n';
    }
  }

  std::vector<RecordedFrame> frames = ReadRecordedFrames(file, "run.rec");
  // Of the seven script frames, those at index 0, 2, 3 and 6 have events. That is why frames[2] is
  // compared with script[3] below.
  ASSERT_EQ(frames.size(), 4u) << "only frames with events are written";
  EXPECT_EQ(frames[0].events, script[0]);
  EXPECT_EQ(frames[2].events, script[3]);

  World replay;
  // This moves the frames away, so checks on them have to come earlier.
  InputReplay feed(std::move(frames));
  for (size_t f = 0; f < script.size(); ++f) {
    // The step that follows advances the frame count, so the events are requested for the coming
    // frame, one past the current count.
    feed.QueueNextFrame(replay.input(), replay.time().frameCount + 1);
    replay.Step(1.0f / 60);
    EXPECT_EQ(replay.input().FrameEvents(), script[f]) << "frame " << f;
    EXPECT_EQ(Take(replay.input()), recorded[f]) << "frame " << f;
  }
  EXPECT_TRUE(feed.Finished());
}

TEST(InputRecording, ALineRoundTrips) {
  RecordedFrame frame{42, {{K::Down, {12.5f, 0.3f}, -1}, {K::Move, {-1, 2}, 7}, {K::Up, {1e10f, 4}, 0}}};
  std::string line = SerializeRecordedFrame(frame);
  // ReadRecordedFrames takes one frame per line, so a line break inside a record would split it.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(ParseRecordedFrame(line), frame);
  EXPECT_EQ(ParseRecordedFrame(R"({"frame":3,"events":[]})").events.size(), 0u);
}

TEST(InputRecording, BrokenLinesNameTheField) {
  struct Case {
    std::string line;
    const char* mentions;
  };
  // 200,000 nested brackets: a parser that recursed without a limit could exhaust the stack here
  // instead of reporting an error.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  const Case cases[] = {
      {R"({"frame":1,"events":[{"kind":"up","x":1e400,"y":1,"id":0}]})", "number overflow"},
      {R"({"frame":1,"events":[],"extra":)" + deep + "}", "nested deeper"},
      {R"({"frame":1,"events":[],"speed":2})", "'speed': unknown field"},
      {R"({"frame":1,"events":[],")" + std::string(100000, 'k') + R"(":2})", "kkk...': unknown field"},
      {R"({"frame":1,"events":[{"kind":"up","x":1,"y":1,"id":0,"pressure":1}]})", "'events[0].pressure': unknown field"},
      {R"({"frame":1,"frame":2,"events":[]})", "duplicate key \"frame\""},
      {"not json", "not a JSON object"},
      {"[1,2]", "expected a JSON object"},
      {R"({"events":[]})", "'frame': missing"},
      {R"({"frame":-1,"events":[]})", "'frame'"},
      {R"({"frame":1.5,"events":[]})", "'frame'"},
      {R"({"frame":1})", "'events': missing"},
      {R"({"frame":1,"events":{}})", "'events': expected an array"},
      {R"({"frame":1,"events":[5]})", "'events[0]'"},
      {R"({"frame":1,"events":[{"kind":"press","x":1,"y":1,"id":0}]})", "'events[0].kind'"},
      {R"({"frame":1,"events":[{"kind":"up","x":"1","y":1,"id":0}]})", "'events[0].x'"},
      {R"({"frame":1,"events":[{"kind":"up","x":1,"id":0}]})", "'events[0].y': missing"},
      {R"({"frame":1,"events":[{"kind":"up","x":1,"y":1e300,"id":0}]})", "'events[0].y'"},
      {R"({"frame":1,"events":[{"kind":"up","x":1,"y":1,"id":0},{"kind":"up","x":1,"y":1,"id":-2}]})", "'events[1].id'"},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters because some cases are 100,000 characters or longer.
    SCOPED_TRACE(c.line.substr(0, 80));
    try {
      ParseRecordedFrame(c.line, "run.rec:7");
      // Does not leave the loop, so the remaining cases still run after a failure.
      ADD_FAILURE() << "accepted";
    } catch (const InputRecordError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("run.rec:7"), std::string::npos) << what;
      EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
      // The long key and the deep nesting make this matter: an error that quoted them in full
      // would far exceed the limit.
      EXPECT_LT(what.size(), 300u) << "the message holds no whole copy of the input";
    }
  }
}

TEST(InputRecording, FilesMustRunForwardAndNameTheLine) {
  std::stringstream file;
  file << R"({"frame":5,"events":[]})" << "\n\n" << R"({"frame":5,"events":[]})" << "\n";
  try {
    ReadRecordedFrames(file, "taps.rec");
    ADD_FAILURE() << "accepted a frame that does not come after the previous one";
  } catch (const InputRecordError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("taps.rec:3"), std::string::npos) << what;
    EXPECT_NE(what.find("'frame'"), std::string::npos) << what;
  }
}

TEST(InputRecording, ReplaySkipsFramesThatWereNeverReached) {
  World world;
  // Frame 2 is already past when frame 5 is requested, so its press is dropped and nothing is
  // queued. The request for frame 9 then matches exactly and queues its single release.
  InputReplay feed({{2, {{K::Down, {1, 1}, 0}}}, {9, {{K::Up, {1, 1}, 0}}}});
  EXPECT_EQ(feed.QueueNextFrame(world.input(), 5), 0u);
  EXPECT_EQ(feed.QueueNextFrame(world.input(), 9), 1u);
  EXPECT_TRUE(feed.Finished());
  // Still gives the number of the last recorded frame after the feed has run out.
  EXPECT_EQ(feed.LastFrame(), 9);
}

}  // namespace
}  // namespace gobble
