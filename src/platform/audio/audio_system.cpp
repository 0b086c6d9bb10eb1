/*
 * Keeps the clock that all sources measure against, the log of plays and the list of live sources.
 * A source calls Record when it starts a sound; the output hears of it first, then the entry joins
 * a bounded log. ActiveVoices keeps no state of its own: it works out what is sounding from the
 * sources and the clock.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_output.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"

namespace gobble {

AudioSystem::AudioSystem(World& world) : _world(world) {}

// Paused at 10 and resumed at 14, the clock holds 10 throughout and reads 11 when real time is 15,
// since _pausedTotal is then 4.
double AudioSystem::clock() const {
  double now = _world.time().unscaledTime;
  return (_paused ? _pausedSince : now) - _pausedTotal;
}

void AudioSystem::SetPaused(bool paused) {
  // Without this check a second pause would move _pausedSince forward and make the stopped clock
  // jump.
  if (paused == _paused) return;
  double now = _world.time().unscaledTime;
  if (paused)
    _pausedSince = now;
  else
    _pausedTotal += now - _pausedSince;
  _paused = paused;
}

void AudioSystem::SyncOutput() const {
  if (_output) _output->Sync(*this);
}

void AudioSystem::SetListenerVolume(float v) { _listenerVolume = Clamp01(v); }

std::vector<AudioPlayRecord> AudioSystem::TakePlays() {
  std::vector<AudioPlayRecord> out(std::make_move_iterator(_plays.begin()), std::make_move_iterator(_plays.end()));
  _plays.clear();
  return out;
}

void AudioSystem::SetRecordLimit(size_t limit) {
  // A limit of 0 becomes 1, so Record can trim right after adding and still keep the newest play.
  _recordLimit = std::max<size_t>(limit, 1);
  while (_plays.size() > _recordLimit) _plays.pop_front();
}

void AudioSystem::Register(AudioSource* source) {
  if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

// The list holds raw pointers, so a source must leave it before it is destroyed.
void AudioSystem::Unregister(AudioSource* source) { std::erase(_sources, source); }

void AudioSystem::Record(const AudioSource& source, const AudioClip& clip, float volume, bool oneShot) {
  AudioPlayRecord r;
  r.frame = _world.time().frameCount;
  r.time = clock();
  r.clip = clip.name;
  r.clipRef = const_cast<AudioClip*>(&clip);
  r.source = source.gameObject().name;
  r.sourceRef = const_cast<AudioSource*>(&source);
  r.volume = volume;
  // A one-shot's volume is only its scale, so the source's own volume is multiplied in here; for
  // the main clip, volume already is the source's.
  r.heardVolume = oneShot ? source.HeardVolume(volume) : source.HeardVolume();
  r.oneShot = oneShot;
  r.loop = !oneShot && source.loop;
  r.muted = source.mute;
  r.whileAudioPaused = _paused;
  // The output must be told before the record is moved into the log, which empties its strings.
  if (_output) _output->OnPlay(r);
  _plays.push_back(std::move(r));
  while (_plays.size() > _recordLimit) _plays.pop_front();
}

std::vector<ActiveVoice> AudioSystem::ActiveVoices() const {
  std::vector<ActiveVoice> out;
  if (_paused) return out;
  const double now = clock();
  for (const AudioSource* s : _sources) {
    if (s->isPaused()) continue;
    if (s->mainPlaying()) out.push_back({s, s->clip.Get(), s->HeardVolume(), s->time(), s->loop, false});
    for (const auto& shot : s->oneShots()) {
      const AudioClip* c = shot.clip.Get();
      double e = now - shot.start;
      if (c && e < c->length) out.push_back({s, c, s->HeardVolume(shot.volumeScale), static_cast<float>(e), false, true});
    }
  }
  return out;
}

}  // namespace gobble
