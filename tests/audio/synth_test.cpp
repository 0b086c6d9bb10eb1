/*
 * Checks the sound synthesis from note names to finished samples, the WAV encoding, and the reader
 * of the shipped audio table. Small hand-made effects pin down exact lengths and silences, while
 * the shipped effects and music are rendered in full and held to limits on length, loudness and
 * smoothness. The last test damages copies of the shipped table one at a time and looks for the
 * matching problem report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/enums.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav.h"
#include "scenes/audio_part.h"
#include "scenes/content_reader.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// Largest absolute sample, so a negative swing counts like a positive one. An empty list gives 0.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Sums in double because a long sound adds up many small squares. An empty list gives 0 instead of
// dividing by zero.
double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// An unreadable file gives empty content and leaves the reason in problems, so callers check
// problems before using the result.
AudioContent ShippedAudio(ContentProblems& problems) {
  auto json = ReadJsonFile(testing::ShippedContent() / "audio.json", "audio.json", problems);
  if (!json) return {};
  return ReadAudioContent(ContentReader(*json, "audio.json", "$", problems));
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
  struct Case {
    const char* note;
    float hz;
  };
  // Each semitone multiplies the frequency by the twelfth root of two from A4 at 440 Hz. C4 lies
  // nine semitones below and gives 261.63, and F#5 lies three below A5 and gives 739.99.
  for (Case c : {Case{"A4", 440}, Case{"C4", 261.63f}, Case{"A5", 880}, Case{"F#5", 739.99f}, Case{"Bb3", 233.08f}, Case{"C8", 4186.01f}})
    EXPECT_NEAR(*NoteFrequency(c.note), c.hz, 0.02f) << c.note;
  // A name needs a capital letter from A to G and a single octave digit. C8 is accepted above
  // while C9 is refused here.
  for (const char* bad : {"", "A", "H4", "C#", "c4", "C44", "C9", "-"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(Synth, AnEffectLastsAsItsLayersSayAndIsNormalisedToThePeak) {
  SynthEffect e;
  // The first layer fills 0 to 0.1 s and the second 0.15 to 0.2 s. The effect lasts until its
  // latest layer ends, 0.2 s, which is 1600 samples at 8000 per second.
  e.layers.push_back({SynthWave::Sine, 0, 0.1f, 440, 880});
  SynthLayer late{SynthWave::Square, 0.15f, 0.05f, 220};
  // The louder layer must not lift the result above the requested peak of 0.8, since normalising
  // works on the finished mix.
  late.gain = 3;
  e.layers.push_back(late);
  EXPECT_FLOAT_EQ(EffectSeconds(e), 0.2f);
  AudioPcm pcm = RenderEffect(e, 8000, 0.8f);
  EXPECT_EQ(pcm.samples.size(), 1600u);
  EXPECT_NEAR(Peak(pcm.samples), 0.8f, 1e-5f);
  // Nothing sounds in the gap between the layers, and the envelope starts from silence.
  for (size_t i = 810; i < 1190; ++i) ASSERT_EQ(pcm.samples[i], 0.0f) << i;
  EXPECT_LT(std::fabs(pcm.samples[0]), 0.01f);
  AudioPcm again = RenderEffect(e, 8000, 0.8f);
  EXPECT_EQ(again.samples, pcm.samples) << "same parameters, same sound";
}

TEST(Synth, TheShippedEffectsAreThirtyOneAudibleAndDistinctSounds) {
  ContentProblems problems;
  AudioContent audio = ShippedAudio(problems);
  ASSERT_TRUE(problems.Empty()) << problems.Text();
  // Fatal because the last check of this test indexes the table by SFx number.
  ASSERT_EQ(audio.effects.size(), static_cast<size_t>(EnumCount<SFx>));
  std::vector<AudioPcm> rendered;
  for (size_t i = 0; i < audio.effects.size(); ++i) {
    AudioPcm pcm = RenderEffect(audio.effects[i].effect, audio.sampleRate, audio.peak, static_cast<uint32_t>(i) + 1);
    EXPECT_GT(pcm.seconds(), 0.02f) << audio.effects[i].sfx;
    EXPECT_LT(pcm.seconds(), 1.5f) << audio.effects[i].sfx << ": effects stay short";
    EXPECT_NEAR(Peak(pcm.samples), audio.peak, 1e-4f) << audio.effects[i].sfx;
    // The peak check alone would pass a single spike in silence. The root mean square also asks
    // for some energy over the whole length.
    EXPECT_GT(Rms(pcm.samples), 0.05) << audio.effects[i].sfx;
    // Starts and ends without a click.
    EXPECT_LT(std::fabs(pcm.samples.front()), 0.05f) << audio.effects[i].sfx;
    EXPECT_LT(std::fabs(pcm.samples.back()), 0.05f) << audio.effects[i].sfx;
    rendered.push_back(std::move(pcm));
  }
  // Compares every pair once, 465 pairs for 31 effects, and names both effects when their samples
  // are identical.
  for (size_t a = 0; a < rendered.size(); ++a)
    for (size_t b = a + 1; b < rendered.size(); ++b)
      EXPECT_NE(rendered[a].samples, rendered[b].samples) << audio.effects[a].sfx << " and " << audio.effects[b].sfx;
  EXPECT_LT(audio.musicVolume, audio.effects[static_cast<size_t>(SFx::Coin)].volume) << "music stays under the effects";
}

TEST(Synth, TheMusicLoopJoinsWithoutASeam) {
  ContentProblems problems;
  AudioContent audio = ShippedAudio(problems);
  ASSERT_TRUE(problems.Empty()) << problems.Text();
  AudioPcm loop = RenderMusic(audio.music, audio.sampleRate, audio.peak);
  // Fatal, as it also ensures that there are samples for front and back to read further down.
  ASSERT_GT(loop.seconds(), 2.0f);
  EXPECT_NEAR(loop.seconds(), MusicSeconds(audio.music), 0.001f);
  EXPECT_GT(Rms(loop.samples), 0.05);
  // The step from the last sample to the first is no bigger than steps inside the loop.
  float biggest = 0;
  // Takes the tune's own largest step as the measure, so no fixed threshold has to be kept in line
  // with the content.
  for (size_t i = 1; i < loop.samples.size(); ++i) biggest = std::max(biggest, std::fabs(loop.samples[i] - loop.samples[i - 1]));
  EXPECT_LE(std::fabs(loop.samples.front() - loop.samples.back()), biggest);
}

TEST(Synth, AWavFileHoldsTheSamplesAsSixteenBitMono) {
  AudioPcm pcm;
  pcm.sampleRate = 22050;
  // The values cover zero, both signs, full scale and a sample beyond it. At a scale of 32767, 0.5
  // gives 16383.5 and rounds to 16384, while -2 is limited to -1 and gives -32767.
  pcm.samples = {0.0f, 0.5f, -0.5f, 1.0f, -2.0f};
  std::vector<uint8_t> wav = EncodeWav16(pcm);
  // A 44-byte header, then five samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 10u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  // Joins two bytes with the low one first. The cast brings back the sign: bytes 01 and 80 in
  // hexadecimal make 0x8001, which reads as -32767.
  auto at16 = [&](size_t i) { return static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)); };
  EXPECT_EQ(at16(22), 1) << "mono";
  EXPECT_EQ(wav[24] | (wav[25] << 8) | (wav[26] << 16), 22050);
  EXPECT_EQ(at16(44 + 2), 16384);
  EXPECT_EQ(at16(44 + 6), 32767);
  EXPECT_EQ(at16(44 + 8), -32767) << "clipped, not wrapped";
}

TEST(AudioContent, BrokenTablesAreReportedByFileAndField) {
  ContentProblems problems;
  auto json = ReadJsonFile(testing::ShippedContent() / "audio.json", "audio.json", problems);
  ASSERT_TRUE(json);
  struct Case {
    std::function<void(Json&)> breakIt;
    const char* path;
    const char* words;
  };
  // Each case makes one change: swapped entries, a missing last entry, an unknown wave, a misspelt
  // field, a bad note or a volume out of range. The swap keeps every entry valid by itself, so it
  // shows that the order of the table is checked too.
  std::vector<Case> cases = {
      {[](Json& j) { std::swap(j["effects"][0], j["effects"][1]); }, "$.effects[0].sfx", "PickupFood"},
      {[](Json& j) { j["effects"].erase(30); }, "$.effects", "31"},
      {[](Json& j) { j["effects"][3]["layers"][0]["wave"] = "organ"; }, "$.effects[3].layers[0].wave", "organ"},
      {[](Json& j) { j["effects"][3]["layers"][0]["lenght"] = 1; }, "$.effects[3].layers[0]", "lenght"},
      {[](Json& j) { j["music"]["parts"][0]["steps"] = "C5 X9 -"; }, "$.music.parts[0].steps", "X9"},
      {[](Json& j) { j["effects"][5]["volume"] = 3; }, "$.effects[5].volume", ""},
  };
  for (auto& c : cases) {
    // A fresh copy for each case, so an earlier break cannot cause the report that a later case
    // looks for.
    Json broken = *json;
    c.breakIt(broken);
    ContentProblems p;
    ReadAudioContent(ContentReader(broken, "audio.json", "$", p));
    ASSERT_FALSE(p.Empty()) << c.path;
    bool found = false;
    // One matching problem is enough; a break may cause others as well. The rfind call at position
    // 0 tests whether the reported path begins with the expected one, so a report on a deeper
    // field also counts.
    for (auto& problem : p.All())
      found |= problem.file == "audio.json" && problem.path.rfind(c.path, 0) == 0 && problem.Text().find(c.words) != std::string::npos;
    EXPECT_TRUE(found) << c.path << "\n" << p.Text();
  }
}

}  // namespace
}  // namespace gobble
