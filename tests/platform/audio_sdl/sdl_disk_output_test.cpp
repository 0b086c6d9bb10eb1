// The window's mixer output on SDL's "disk" audio driver, which writes what the device would
// play to a file: sound while effects are on, silence while they are off, and the music
// muted but going on.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "audio/music_manager.h"
#include "audio/sound_manager.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sdl/sdl_mixer_output.h"
#include "platform/audio/synth.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

// SDL_mixer runs the post-mix callback on its audio thread while the test reads the count from its
// own, hence the atomic.
std::atomic<int64_t> g_mixedBytes{0};
void CountMixed(void*, Uint8*, int len) { g_mixedBytes += len; }

// The byte count of mixed audio serves as the clock. Each phase notes its start and end counts,
// and once the device is closed those counts are used as offsets into the recorded file.
TEST(SdlMixerOutput, TheDiskDriverRecordsEffectsWhileOnSilenceWhileOffAndMutedMusicGoingOn) {
  testing::TempDir dir("gobble-audio");
  const std::string file = (dir.path() / "out.raw").string();
  // Both variables must be in place before Open(), because SDL reads them when it starts the audio
  // driver and opens the device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

  std::string error;
  std::unique_ptr<SdlMixerOutput> out = SdlMixerOutput::Open(error);
  ASSERT_TRUE(out) << error;
  EXPECT_NE(std::string(out->Name()).find("disk"), std::string::npos) << out->Name();
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
  ASSERT_EQ(format, AUDIO_S16LSB);
  ASSERT_EQ(channels, 2);
  // A stereo frame of 16-bit samples takes 2 * 2 = 4 bytes, which is why format and channels are
  // asserted first. At 44100 Hz this would be 176400 bytes a second.
  const int64_t bytesPerSecond = static_cast<int64_t>(freq) * 4;
  g_mixedBytes = 0;
  Mix_SetPostMix(CountMixed, nullptr);

  MemoryPrefsStore prefs;
  // Stored before the music manager exists, so that the music begins switched off.
  prefs.SetInt("Music", 0);
  World world{3};
  world.SetPrefs(&prefs);
  world.audio().SetOutput(out.get());
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  SynthEffect beep;
  beep.layers.push_back({SynthWave::Sine, 0, 0.15f, 440});
  // The renderer captures the effect and the rate by value, so it does not depend on these locals
  // when it is run.
  auto* clip = world.CreateAsset<AudioClip>("Beep", 0.15f, [beep, freq] { return RenderEffect(beep, freq); });
  SynthMusic tune;
  // 240 beats a minute with one step each are 4 steps a second, so the 16 notes and rests below
  // last 4 s. The measured runs add up to about 1.3 s.
  tune.bpm = 240;
  tune.stepsPerBeat = 1;
  tune.parts.push_back({SynthWave::Triangle, 1, 0.01f, 0.05f, 0, 0.5f, 0, {"C5", "E5", "G5", "C6", "G5", "E5", "C5", "-", "D5", "F5", "A5", "D6", "A5", "F5", "D5", "-"}});  // 4 s: no wrap while measured
  auto* music = world.CreateAsset<AudioClip>("Tune", MusicSeconds(tune), [tune, freq] { return RenderMusic(tune, freq); });

  world.BeginBatch();
  GameObject* s = world.CreateGameObject("Sound Manager");
  auto* effects = s->AddComponent<AudioSource>();
  effects->playOnAwake = false;
  auto* sound = s->AddComponent<SoundManager>();
  sound->_signalBus = bus;
  sound->_audioSource = effects;
  // Each effect value gets the same beep, so whichever signal is fired has a clip to play.
  for (int i = 0; i < EnumCount<SFx>; ++i) sound->_sfxs.push_back({clip, static_cast<SFx>(i), 1.0f});
  GameObject* m = world.CreateGameObject("Music Manager");
  auto* musicManager = m->AddComponent<MusicManager>();
  auto* track = m->AddComponent<AudioSource>();
  track->clip = music;
  track->loop = true;
  musicManager->_audioSource = track;
  world.EndBatch();

  // Runs the world until the device has mixed `seconds` more; returns where that started.
  auto run = [&](double seconds) {
    int64_t from = g_mixedBytes.load();
    int64_t until = from + static_cast<int64_t>(seconds * static_cast<double>(bytesPerSecond));
    // The guard ends the loop after 1000 rounds, at least 5 s of delays, so a stalled device
    // cannot hang the test. In that case run() returns normally and the checks on the recording
    // have to notice.
    for (int guard = 0; g_mixedBytes.load() < until && guard < 1000; ++guard) {
      world.Step(1.0f / 60);
      world.audio().SyncOutput();
      // Gives the audio thread time to mix; without it the guard would run out almost at once.
      SDL_Delay(5);
    }
    return from;
  };

  world.audio().SyncOutput();
  run(0.1);  // the device is under way
  bus->Fire(SoundSignal(SFx::Coin));
  // The 0.4 s window outlasts the 0.15 s beep, so no tail of it reaches the silent phase.
  const int64_t a0 = run(0.4);
  const int64_t a1 = g_mixedBytes.load();

  sound->SetIsOn(false);
  bus->Fire(SoundSignal(SFx::Coin));
  bus->Fire(SoundsSignal(SFx::Coin, 3));
  const double musicBefore = out->MusicPosition();
  const int64_t b0 = run(0.4);
  const int64_t b1 = g_mixedBytes.load();
  const double musicAfter = out->MusicPosition();

  musicManager->SetIsOn(true);
  world.audio().SyncOutput();
  const int64_t c0 = run(0.4);
  const int64_t c1 = g_mixedBytes.load();

  // The world holds a plain pointer to the output, so it is detached before the output is
  // destroyed.
  world.audio().SetOutput(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  out.reset();  // closes the device and its file

  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(static_cast<int64_t>(bytes.size()), c1) << "the file holds everything that was mixed";
  // Loudest sample in [from, to) bytes, skipping `slack` bytes at the start for the buffer the
  // switch fell into.
  auto loudest = [&](int64_t from, int64_t to, int64_t slack) {
    int peak = 0;
    // Clearing the low two bits starts on a whole stereo frame, for example 8195 becomes 8192.
    // Steps of 2 then visit the samples of both channels.
    for (int64_t i = (from + slack) & ~int64_t{3}; i + 1 < to; i += 2) {
      // Samples are stored low byte first: 0x34, 0x12 gives 0x1234. Without the uint8_t casts a
      // byte above 0x7F could be sign-extended and spoil the other half.
      int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]) |
                                       (static_cast<uint8_t>(bytes[static_cast<size_t>(i + 1)]) << 8));
      // Widened to int because -32768 has no positive counterpart in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
  };
  // 8192 bytes, or 2048 stereo frames. The silence check needs this slack, since one leftover loud
  // sample would fail it; the effect check needs none, as a quiet start cannot lower a maximum.
  const int64_t buffer = 1024 * 4 * 2;
  EXPECT_GT(loudest(a0, a1, 0), 10000) << "the effect is heard";
  EXPECT_EQ(loudest(b0, b1, buffer), 0) << "sound off and music muted: silence";
  EXPECT_GT(musicAfter, musicBefore + 0.2) << "muted music goes on: " << musicBefore << " -> " << musicAfter;
  EXPECT_GT(loudest(c0, c1, buffer), 3000) << "music switched on is heard";
}

}  // namespace
}  // namespace gobble
