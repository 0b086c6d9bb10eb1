/*
 * Derives playback state from timestamps on the audio clock instead of advancing it each frame.
 * Play and PlayOneShot store a start time, and the queries compare the elapsed seconds with the
 * clip's length. Both also pass the play to the audio system's Record, which needs the source's
 * settings as they are at that moment. Awake puts the source on the system's list and OnDestroy
 * takes it off.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"

namespace gobble {

// Fields left out of this list take their in-class initialisers, so a new setting must be added
// here to survive a copy.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), loop(other.loop), mute(other.mute), playOnAwake(other.playOnAwake), _volume(other._volume) {}

AudioSystem& AudioSource::audio() const { return world().audio(); }

void AudioSource::SetVolume(float v) { _volume = Clamp01(v); }

double AudioSource::Elapsed(double start) const { return (_paused ? _pausedAt : audio().clock()) - start; }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source", this);
    return;
  }
  AudioClip* c = clip.Get();
  if (!c) return;
  _playing = true;
  _paused = false;
  _start = audio().clock();
  audio().Record(*this, *c, _volume, false);
}

void AudioSource::Stop() {
  _playing = false;
  _paused = false;
  _oneShots.clear();
}

void AudioSource::Pause() {
  if (_paused || !isPlaying()) return;
  _paused = true;
  _pausedAt = audio().clock();
}

void AudioSource::UnPause() {
  if (!_paused) return;
  // Moving every start by the paused span keeps the elapsed time unchanged: started at 10, paused
  // at 12 and resumed at 15, the start becomes 13 and 2 seconds have still elapsed.
  double shift = audio().clock() - _pausedAt;
  _start += shift;
  for (OneShot& s : _oneShots) s.start += shift;
  _paused = false;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("PlayOneShot was called with a null AudioClip.", this);
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source", this);
    return;
  }
  // Finished one-shots stay in the list until the next PlayOneShot or Stop, so readers must check
  // the elapsed time themselves.
  std::erase_if(_oneShots, [this](const OneShot& s) {
    const AudioClip* c = s.clip.Get();
    return !c || Elapsed(s.start) >= c->length;
  });
  _oneShots.push_back({Ref<AudioClip>(oneShot), volumeScale, _paused ? _pausedAt : audio().clock()});
  audio().Record(*this, *oneShot, volumeScale, true);
}

bool AudioSource::mainPlaying() const {
  if (!_playing || _paused) return false;
  const AudioClip* c = clip.Get();
  if (!c) return false;
  // _playing stays true after a clip runs out; only this comparison tells that a non-looping clip
  // has ended.
  return loop || Elapsed(_start) < c->length;
}

bool AudioSource::isPlaying() const {
  if (_paused) return false;
  if (mainPlaying()) return true;
  return std::any_of(_oneShots.begin(), _oneShots.end(), [this](const OneShot& s) {
    const AudioClip* c = s.clip.Get();
    return c && Elapsed(s.start) < c->length;
  });
}

float AudioSource::time() const {
  const AudioClip* c = clip.Get();
  if (!_playing || !c) return 0;
  double e = Elapsed(_start);
  // With a 2 second clip and 5 seconds elapsed, a loop gives 1 and a single play stays at 2.
  if (loop && c->length > 0) return static_cast<float>(std::fmod(e, static_cast<double>(c->length)));
  return static_cast<float>(std::min(e, static_cast<double>(c->length)));
}

float AudioSource::HeardVolume(float scale) const { return mute ? 0.0f : _volume * scale * audio().listenerVolume(); }

void AudioSource::Awake() { audio().Register(this); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { audio().Unregister(this); }

}  // namespace gobble
