#pragma once
// The output where no device is (headless, or no audio device opens): what played, when and
// at what volume, and when a playing source was muted or unmuted. Lines also go to a file when
// one is given, one per event:
//   frame=120 t=2.000 play=Coin source=Sound Manager volume=0.80 heard=0.80
//   frame=300 t=5.000 mute source=Music Manager
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"

namespace gobble {

struct RecordedAudioEvent {
  enum class Kind { Play, Mute, Unmute };
  Kind kind = Kind::Play;
  int64_t frame = 0;
  double time = 0;
  std::string clip;  // plays only
  std::string source;
  float volume = 1;       // plays only: the volume asked for
  float heardVolume = 1;  // plays only: what a listener would hear (0 when muted)
  bool loop = false;
};

class RecordingAudioOutput : public AudioOutput {
 public:
  // Oldest dropped beyond it (the file keeps all): about a hundred levels, so a long headless
  // run keeps a flat footprint.
  static constexpr size_t kLimit = 10000;

  RecordingAudioOutput() = default;
  // False when the file cannot be opened (recording goes on in memory).
  bool OpenFile(const std::filesystem::path& file);

  const char* Name() const override { return "recording"; }
  void OnPlay(const AudioPlayRecord& play) override;
  void Sync(const AudioSystem& audio) override;

  const std::vector<RecordedAudioEvent>& events() const { return _events; }
  static std::string Line(const RecordedAudioEvent& e);

 private:
  void Add(RecordedAudioEvent e);

  std::vector<RecordedAudioEvent> _events;
  std::ofstream _file;
  struct Watched {
    Ref<AudioSource> source;
    bool muted = false;
  };
  std::vector<Watched> _watched;  // sources whose main clip has played
};

}  // namespace gobble
