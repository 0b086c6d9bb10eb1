/*
 * Turns lists of layers or note tokens into float samples. Both renderers size a silent buffer
 * from the computed length, copy each layer or note into a Voice, let AddVoice mix it in, and have
 * Normalise scale the finished mix. One noise generator runs through a whole render, so the order
 * of the noise voices decides which random values each gets.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gobble {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A small generator of its own: the world's random source is for gameplay.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state, the better mixed ones, become a value in [-1, 1).
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// Only the fraction of `phase` counts, so it may keep growing. The triangle climbs from -1 at 0 to
// 1 at 0.5 and falls back: 0.75 gives 0. Noise is made in AddVoice, not here.
float Wave(SynthWave w, double phase, float duty) {
  double p = phase - std::floor(phase);
  switch (w) {
    case SynthWave::Sine: return static_cast<float>(std::sin(kTau * p));
    case SynthWave::Square: return p < duty ? 1.0f : -1.0f;
    case SynthWave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case SynthWave::Saw: return static_cast<float>(2 * p - 1);
    case SynthWave::Noise: break;
  }
  return 0;
}

struct Voice {
  SynthWave wave;
  float seconds, freq, toFreq, attack, release, decay, gain, duty, cutoff, vibratoRate, vibratoDepth;
};

// Adds one voice into `out` from sample `first`, wrapping past the end when `wrap`.
void AddVoice(const Voice& v, int sampleRate, std::vector<float>& out, size_t first, bool wrap, Noise& noise) {
  const size_t n = static_cast<size_t>(std::lround(v.seconds * static_cast<float>(sampleRate)));
  // An empty buffer has to stop here, since the wrap below divides by its size.
  if (n == 0 || out.empty()) return;
  const double dt = 1.0 / sampleRate;
  // The sweep multiplies rather than adds: 440 to 880 Hz gives a ratio of 2, so halfway the pitch
  // is about 622 Hz.
  const double ratio = v.toFreq > 0 && v.freq > 0 ? static_cast<double>(v.toFreq) / v.freq : 1.0;
  const double lowpass = v.cutoff > 0 ? 1.0 - std::exp(-kTau * v.cutoff * dt) : 1.0;
  double phase = 0, filtered = 0, held = 0, holdPhase = 1;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * dt;
    double f = v.freq * std::pow(ratio, t / v.seconds);
    if (v.vibratoDepth != 0) f *= std::pow(2.0, v.vibratoDepth * std::sin(kTau * v.vibratoRate * t) / 12.0);
    double s;
    if (v.wave == SynthWave::Noise) {
      // At 11025 Hz and 44100 samples a second each step adds 0.25, so a value is held for about
      // four samples. Starting `holdPhase` at 1 makes the first sample draw one.
      holdPhase += f * dt;
      if (f <= 0 || holdPhase >= 1) {
        holdPhase -= std::floor(holdPhase);
        held = noise.Next();
      }
      s = held;
    } else {
      s = Wave(v.wave, phase, v.duty);
      // Summing the phase keeps the wave continuous while sweep and vibrato change `f`; taking f *
      // t instead would make it jump.
      phase += f * dt;
    }
    filtered += (s - filtered) * lowpass;
    double env = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
    if (v.decay > 0) env *= std::exp(-v.decay * t);
    const double left = v.seconds - t;
    if (v.release > 0 && left < v.release) env *= std::max(0.0, left / v.release);
    size_t at = first + i;
    if (at >= out.size()) {
      // Start and length are rounded separately: 10.5 samples each become 11 + 11 = 22, one more
      // than a buffer of 21 holds.
      if (!wrap) break;
      at %= out.size();
    }
    out[at] += static_cast<float>(filtered * env * v.gain);
  }
}

void Normalise(std::vector<float>& samples, float peak) {
  float loudest = 0;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0) return;
  const float k = peak / loudest;
  for (float& s : samples) s *= k;
}

}  // namespace

std::optional<SynthWave> ParseSynthWave(std::string_view name) {
  if (name == "sine") return SynthWave::Sine;
  if (name == "square") return SynthWave::Square;
  if (name == "triangle") return SynthWave::Triangle;
  if (name == "saw") return SynthWave::Saw;
  if (name == "noise") return SynthWave::Noise;
  return std::nullopt;
}

float EffectSeconds(const SynthEffect& effect) {
  float end = 0;
  for (const SynthLayer& l : effect.layers) end = std::max(end, l.start + l.duration);
  return end;
}

AudioPcm RenderEffect(const SynthEffect& effect, int sampleRate, float peak, uint32_t seed) {
  AudioPcm pcm;
  pcm.sampleRate = sampleRate;
  pcm.samples.assign(static_cast<size_t>(std::lround(EffectSeconds(effect) * static_cast<float>(sampleRate))), 0.0f);
  Noise noise{seed};
  for (const SynthLayer& l : effect.layers) {
    Voice v{l.wave, l.duration, l.freq, l.toFreq, l.attack, l.release, l.decay, l.gain, l.duty, l.cutoff, l.vibratoRate, l.vibratoDepth};
    AddVoice(v, sampleRate, pcm.samples, static_cast<size_t>(std::lround(l.start * static_cast<float>(sampleRate))), false, noise);
  }
  Normalise(pcm.samples, peak);
  return pcm;
}

std::optional<float> NoteFrequency(std::string_view note) {
  if (note.size() < 2) return std::nullopt;
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = note[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (note[i] == '#') {
    ++semitone;
    ++i;
  } else if (note[i] == 'b') {
    --semitone;
    ++i;
  }
  // The length test comes first, so note[i] is read only when it exists: "C#" ends here.
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return std::nullopt;
  int octave = note[i] - '0';
  // Semitones from A4: C4 is 0 + 0 - 9 = -9, about 261.6 Hz, and Bb3 is -12 + 10 - 9 = -11.
  int fromA4 = (octave - 4) * 12 + semitone - 9;
  return static_cast<float>(440.0 * std::pow(2.0, fromA4 / 12.0));
}

int MusicSteps(const SynthMusic& music) {
  size_t steps = 0;
  for (const MusicPart& p : music.parts) steps = std::max(steps, p.steps.size());
  return static_cast<int>(steps);
}

float MusicSeconds(const SynthMusic& music) {
  if (music.bpm <= 0 || music.stepsPerBeat <= 0) return 0;
  // 16 steps at 120 bpm with 2 steps per beat last 16 * 60 / 240 = 4 seconds.
  return static_cast<float>(MusicSteps(music)) * 60.0f / (music.bpm * static_cast<float>(music.stepsPerBeat));
}

AudioPcm RenderMusic(const SynthMusic& music, int sampleRate, float peak, uint32_t seed) {
  AudioPcm pcm;
  pcm.sampleRate = sampleRate;
  const int steps = MusicSteps(music);
  const float stepSeconds = steps > 0 ? MusicSeconds(music) / static_cast<float>(steps) : 0;
  pcm.samples.assign(static_cast<size_t>(std::lround(MusicSeconds(music) * static_cast<float>(sampleRate))), 0.0f);
  Noise noise{seed};
  for (const MusicPart& part : music.parts) {
    const int n = static_cast<int>(part.steps.size());
    if (n == 0) continue;
    for (int s = 0; s < steps; ++s) {
      std::optional<float> f = NoteFrequency(part.steps[static_cast<size_t>(s % n)]);
      if (!f) continue;
      // Each following "-" lengthens the note: "C4", "-", "-", "." gives 3 steps. The count stops
      // at the loop's end, but does run on into the next repeat of a shorter part.
      int length = 1;
      while (s + length < steps && part.steps[static_cast<size_t>((s + length) % n)] == "-") ++length;
      Voice v{part.wave, stepSeconds * static_cast<float>(length), *f, 0, part.attack, part.release, part.decay, part.gain,
              part.duty, part.cutoff, 0, 0};
      // Each start is computed from the step number, so rounding errors do not add up along the
      // loop.
      AddVoice(v, sampleRate, pcm.samples, static_cast<size_t>(std::lround(static_cast<float>(s) * stepSeconds * static_cast<float>(sampleRate))),
               true, noise);
    }
  }
  Normalise(pcm.samples, peak);
  return pcm;
}

}  // namespace gobble
