#pragma once
// Feeds a recording back: before each World::Step, QueueNextFrame queues the events recorded
// for the frame that step will run, so the replayed frame consumes exactly what the recorded
// one did. Recording is the other half: after a step, write Input::FrameRecord() when
// FrameEvents() is not empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/pointer_event.h"

namespace gobble {

class InputReplay {
 public:
  explicit InputReplay(std::vector<RecordedFrame> frames) : _frames(std::move(frames)) {}

  // `nextFrame` is the frame number the coming step will have (world.time().frameCount + 1).
  // Recorded frames before it that were never reached are skipped; returns how many events
  // were queued.
  size_t QueueNextFrame(Input& input, int64_t nextFrame) {
    while (_next < _frames.size() && _frames[_next].frame < nextFrame) ++_next;
    if (_next >= _frames.size() || _frames[_next].frame != nextFrame) return 0;
    const auto& events = _frames[_next++].events;
    input.QueueEvents(events);
    return events.size();
  }
  bool Finished() const { return _next >= _frames.size(); }
  // The last recorded frame number (0 for an empty recording).
  int64_t LastFrame() const { return _frames.empty() ? 0 : _frames.back().frame; }

 private:
  std::vector<RecordedFrame> _frames;
  size_t _next = 0;
};

}  // namespace gobble
