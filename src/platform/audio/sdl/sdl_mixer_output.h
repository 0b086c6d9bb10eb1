#pragma once
// The output a person hears: SDL2_mixer on the default audio device. One-shots play on mixer
// channels, overlapping; a looping main clip (the music) is the mixer's music track, so it goes
// round without a seam and keeps its place while muted. Only the window links this; headless
// runs never load SDL's audio.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace gobble {

class SdlMixerOutput : public AudioOutput {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 16;

  // Starts SDL's audio and opens the default device. None, with `error` saying why, when no
  // device opens (the caller goes on with a recording output).
  static std::unique_ptr<SdlMixerOutput> Open(std::string& error);
  ~SdlMixerOutput() override;
  SdlMixerOutput(const SdlMixerOutput&) = delete;
  SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

  const char* Name() const override { return _name.c_str(); }
  void OnPlay(const AudioPlayRecord& play) override;
  void Sync(const AudioSystem& audio) override;

  // Seconds into the music track, or -1 when none plays.
  double MusicPosition() const;
  // Mixer channels sounding now.
  int PlayingChannels() const;

 private:
  SdlMixerOutput() = default;
  struct Loaded {
    Ref<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;
    std::vector<uint8_t> wav;  // the music track reads from it while it plays
  };
  Loaded* Find(const AudioClip* clip);
  Mix_Chunk* ChunkFor(AudioClip* clip);
  _Mix_Music* MusicFor(AudioClip* clip);
  void Free(Loaded& l);

  std::string _name;
  std::vector<std::unique_ptr<Loaded>> _loaded;
  struct Channel {
    Ref<AudioSource> source;
    float scale = 1;
  };
  std::vector<Channel> _channels;
  Ref<AudioSource> _musicSource;
  _Mix_Music* _music = nullptr;
  bool _paused = false;
};

}  // namespace gobble
