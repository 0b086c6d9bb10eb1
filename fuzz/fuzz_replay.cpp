// Recording files: every line through the reader, and the round trip of what it accepts.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/input/pointer_event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gobble;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<RecordedFrame> frames;
  try {
    frames = ReadRecordedFrames(in, "fuzz.rec");
  } catch (const InputRecordError& e) {
    if (std::string(e.what()).size() > 400) __builtin_trap();  // a short reason, never the input
    return 0;
  }
  std::stringstream out;
  WriteRecordedFrames(out, frames);
  if (ReadRecordedFrames(out, "again.rec") != frames) __builtin_trap();
  return 0;
}
