#pragma once
// A sound asset: the front end finds the samples by name; the engine only needs its length.
#include "platform/engine/object.h"

namespace gobble {

class AudioClip : public Object {
 public:
  AudioClip() = default;
  explicit AudioClip(float lengthSeconds) : length(lengthSeconds) {}
  const char* TypeName() const override { return "AudioClip"; }

  float length = 0;  // seconds; a clip of length 0 ends as soon as it starts (unless looping)
};

}  // namespace gobble
