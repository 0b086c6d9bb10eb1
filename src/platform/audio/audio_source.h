#pragma once
// An audio output on a scene object: one main clip (Play / Stop, looping, mutable while it
// plays) and any number of overlapping one-shots. Playback runs on the audio clock (real time
// that stops while all audio is paused), so it needs no per-frame update.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace gobble {

class AudioSystem;

class AudioSource : public Component {
  GOBBLE_COMPONENT(AudioSource)

 public:
  AudioSource() = default;
  // A copy (a cloned object) takes the settings, not the playback.
  AudioSource(const AudioSource& other);

  Ref<AudioClip> clip;
  bool loop = false;
  bool mute = false;         // keeps playing, heard at volume 0
  bool playOnAwake = true;   // plays the main clip each time the source is enabled

  float volume() const { return _volume; }
  void SetVolume(float v);   // clamped to 0..1

  // Restarts the main clip from the beginning.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once at volume x volumeScale over whatever is playing.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);

  // The main clip or a one-shot is playing (paused sources are not; a global audio pause
  // leaves this true: they go on when audio resumes).
  bool isPlaying() const;
  bool isPaused() const { return _paused; }
  // Seconds into the main clip.
  float time() const;
  // What the listener hears for a sound at `scale` of this source: 0 when muted.
  float HeardVolume(float scale = 1) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct OneShot {
    Ref<AudioClip> clip;
    float volumeScale = 1;
    double start = 0;  // audio clock
  };
  const std::vector<OneShot>& oneShots() const { return _oneShots; }
  bool mainPlaying() const;

 private:
  AudioSystem& audio() const;
  double Elapsed(double start) const;

  float _volume = 1;
  bool _playing = false;
  bool _paused = false;
  double _start = 0;        // audio clock at Play, shifted by the time spent paused
  double _pausedAt = 0;
  std::vector<OneShot> _oneShots;
};

}  // namespace gobble
