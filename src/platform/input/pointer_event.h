#pragma once
// Raw pointer events as a front end, the autopilot or a replay file hands them to the input
// layer, and their text form for --record / --replay files (one JSON object per frame and line).
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace gobble {

enum class PointerEventKind { Down, Move, Up };

// The mouse is pointer -1; fingers are 0, 1, 2...
inline constexpr int kMousePointerId = -1;

struct RawPointerEvent {
  PointerEventKind kind = PointerEventKind::Move;
  Vec2 pixel;  // screen pixels, origin bottom-left, y up
  int pointerId = kMousePointerId;
  bool operator==(const RawPointerEvent&) const = default;
};

const char* PointerEventKindName(PointerEventKind kind);  // "down", "move", "up"

// One frame's raw events in a recording.
struct RecordedFrame {
  int64_t frame = 0;  // the world's frame count in which the events were consumed
  std::vector<RawPointerEvent> events;
  bool operator==(const RecordedFrame&) const = default;
};

// A recording line or file that cannot be read; the message names the source and the field.
class InputRecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// {"frame":12,"events":[{"kind":"down","x":270,"y":480,"id":-1}]}  (no line break)
// Pixels are written with enough digits to read back the same float.
std::string SerializeRecordedFrame(const RecordedFrame& frame);
// `source` names the line in errors, e.g. "run.rec:14".
RecordedFrame ParseRecordedFrame(std::string_view line, std::string_view source = "recording");

// Whole files: one line per frame that had events; blank lines are skipped on reading.
// Frames must be in increasing order.
void WriteRecordedFrames(std::ostream& out, const std::vector<RecordedFrame>& frames);
std::vector<RecordedFrame> ReadRecordedFrames(std::istream& in, std::string_view fileName);

}  // namespace gobble
