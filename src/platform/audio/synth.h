#pragma once
// A small synthesiser for the game's effects and its music loop: layers of simple waves with a
// pitch sweep and an envelope, mixed and normalised to one peak. Everything is computed from
// the parameters alone (noise from a fixed generator), so a clip sounds the same on every run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace gobble {

enum class SynthWave { Sine, Square, Triangle, Saw, Noise };
std::optional<SynthWave> ParseSynthWave(std::string_view name);

// One voice of an effect.
struct SynthLayer {
  SynthWave wave = SynthWave::Sine;
  float start = 0;         // seconds after the effect starts
  float duration = 0.1f;   // seconds
  float freq = 440;        // Hz at the start; for noise, the rate new random values are drawn at (0: every sample)
  float toFreq = 0;        // Hz at the end, reached exponentially; 0 keeps `freq`
  float attack = 0.005f;   // seconds of linear rise
  float release = 0.03f;   // seconds of linear fall at the end
  float decay = 0;         // exponential fall per second over the whole layer
  float gain = 1;
  float duty = 0.5f;       // square only: share of the period spent high
  float cutoff = 0;        // Hz of a one-pole low-pass, 0: none
  float vibratoRate = 0;   // Hz
  float vibratoDepth = 0;  // semitones
};

struct SynthEffect {
  std::vector<SynthLayer> layers;
};

// Seconds until the last layer ends.
float EffectSeconds(const SynthEffect& effect);
// The mix, normalised so its loudest sample is `peak`. `seed` feeds the noise.
AudioPcm RenderEffect(const SynthEffect& effect, int sampleRate, float peak = 0.9f, uint32_t seed = 1);

// One instrument of the music: one token per step. A note ("C4", "F#5", "Bb3") starts a note,
// "-" holds the one before, "." is a rest. A part shorter than the loop repeats.
struct MusicPart {
  SynthWave wave = SynthWave::Triangle;
  float gain = 1;
  float attack = 0.01f;
  float release = 0.05f;
  float decay = 0;
  float duty = 0.5f;
  float cutoff = 0;
  std::vector<std::string> steps;
};

struct SynthMusic {
  float bpm = 120;
  int stepsPerBeat = 2;
  std::vector<MusicPart> parts;
};

// Frequency of a note name ("A4" = 440 Hz), none when it is not one.
std::optional<float> NoteFrequency(std::string_view note);
// Steps in one loop: the longest part.
int MusicSteps(const SynthMusic& music);
float MusicSeconds(const SynthMusic& music);
// One loop; notes that ring past the end wrap to the start, so the loop repeats without a seam.
AudioPcm RenderMusic(const SynthMusic& music, int sampleRate, float peak = 0.9f, uint32_t seed = 7);

}  // namespace gobble
