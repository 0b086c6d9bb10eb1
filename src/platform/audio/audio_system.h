#pragma once
// Audio bookkeeping for tests and the front end: every playback is recorded (clip, volume,
// source, frame), all audio can be paused and resumed at once, and the listener has a volume.
// An output (audio_output.h), when set, hears of every play as it starts.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/node_pool.h"
#include "platform/engine/object.h"

namespace gobble {

class World;
class AudioOutput;

struct AudioPlayRecord {
  int64_t frame = 0;
  double time = 0;             // audio clock, seconds
  std::string clip;            // clip name
  Ref<AudioClip> clipRef;
  std::string source;          // name of the source's object
  Ref<AudioSource> sourceRef;
  float volume = 1;            // the source's volume for Play, the volume scale for a one-shot
  float heardVolume = 1;       // source volume x scale x listener volume; 0 when muted
  bool oneShot = false;
  bool loop = false;
  bool muted = false;
  bool whileAudioPaused = false;  // starts when audio resumes
};

struct ActiveVoice {
  const AudioSource* source = nullptr;
  const AudioClip* clip = nullptr;
  float heardVolume = 0;
  float position = 0;  // seconds into the clip
  bool loop = false;
  bool oneShot = false;
};

class AudioSystem {
 public:
  static constexpr size_t kDefaultRecordLimit = 4096;

  explicit AudioSystem(World& world);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Pause and resume all audio; the audio clock stops meanwhile.
  bool paused() const { return _paused; }
  void SetPaused(bool paused);
  float listenerVolume() const { return _listenerVolume; }
  void SetListenerVolume(float v);  // clamped to 0..1
  // Seconds of real time with audio not paused.
  double clock() const;

  // Oldest first; beyond the limit the oldest records are dropped.
  using PlayLog = std::deque<AudioPlayRecord, PoolAllocator<AudioPlayRecord>>;
  const PlayLog& plays() const { return _plays; }
  std::vector<AudioPlayRecord> TakePlays();
  void ClearPlays() { _plays.clear(); }
  void SetRecordLimit(size_t limit);

  // Everything sounding now, sources in creation order, main clip before one-shots.
  std::vector<ActiveVoice> ActiveVoices() const;

  // Not owned; none: plays are only recorded here.
  void SetOutput(AudioOutput* output) { _output = output; }
  AudioOutput* output() const { return _output; }
  // Lets the output catch up with this frame's mutes, pauses and stops.
  void SyncOutput() const;
  // Every source, in creation order.
  const std::vector<AudioSource*>& sources() const { return _sources; }

  // Used by AudioSource.
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot);

 private:
  World& _world;
  bool _paused = false;
  double _pausedSince = 0;
  double _pausedTotal = 0;
  float _listenerVolume = 1;
  // A play a pickup: the record's blocks come back to a pool as the oldest drop out.
  NodePool _playBlocks;  // before the log: it outlives it
  PlayLog _plays{PoolAllocator<AudioPlayRecord>(&_playBlocks)};
  size_t _recordLimit = kDefaultRecordLimit;
  std::vector<AudioSource*> _sources;
  AudioOutput* _output = nullptr;
};

}  // namespace gobble
