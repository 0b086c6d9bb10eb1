#pragma once
// A sound asset: its length, and the samples an output plays. Samples may be rendered on first
// use (a synthesised clip), so a run that only records what plays never computes them.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/object.h"

namespace gobble {

// Mono samples in -1..1.
struct AudioPcm {
  int sampleRate = 44100;
  std::vector<float> samples;
  float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

class AudioClip : public Object {
 public:
  AudioClip() = default;
  explicit AudioClip(float lengthSeconds) : length(lengthSeconds) {}
  AudioClip(float lengthSeconds, std::function<AudioPcm()> render) : length(lengthSeconds), _render(std::move(render)) {}
  const char* TypeName() const override { return "AudioClip"; }

  float length = 0;  // seconds; a clip of length 0 ends as soon as it starts (unless looping)

  // The samples, rendered once; none for a clip that only has a length.
  const AudioPcm* Pcm() const {
    if (!_pcm && _render) _pcm = std::make_shared<const AudioPcm>(_render());
    return _pcm.get();
  }
  bool HasSamples() const { return _pcm || _render; }

 private:
  std::function<AudioPcm()> _render;
  mutable std::shared_ptr<const AudioPcm> _pcm;
};

}  // namespace gobble
