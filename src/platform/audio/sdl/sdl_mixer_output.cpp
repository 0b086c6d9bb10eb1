/*
 * Plays recorded sounds through SDL_mixer, with looping main clips on the single music track and
 * everything else on mixer channels. OnPlay encodes a clip as WAV on first use, caches the loaded
 * form per clip and remembers which source each channel belongs to. Sync later applies volume
 * changes from those sources, lets go of channels that have finished and frees the cached audio of
 * clips that no longer exist.
 */
#include "platform/audio/sdl/sdl_mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/audio/wav.h"

namespace gobble {

namespace {

// Maps 0..1 to the mixer's 0..128 scale, rounded to nearest: 0.8 gives 102.4, so 102. Out of range
// input is clamped first.
int MixVolume(float heard) { return static_cast<int>(std::lround(std::clamp(heard, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = std::string("SDL_mixer: ") + Mix_GetError();
    // Undoes the successful init above; no object exists yet whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerOutput> out(new SdlMixerOutput());
  int channels = Mix_AllocateChannels(kChannels);
  // The mixer may grant fewer channels than asked for, so the table follows its answer.
  out->_channels.resize(static_cast<size_t>(std::max(channels, 0)));
  const char* driver = SDL_GetCurrentAudioDriver();
  out->_name = std::string("SDL_mixer (") + (driver ? driver : "?") + ")";
  return out;
}

SdlMixerOutput::~SdlMixerOutput() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Chunks and music must be freed while the mixer is still open, so closing the device comes
  // after this loop.
  for (auto& l : _loaded) Free(*l);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerOutput::Free(Loaded& l) {
  if (l.chunk) Mix_FreeChunk(l.chunk);
  if (l.music) {
    // Halting and clearing the current track keeps _music from pointing at freed memory. The
    // nulled pointers below make a second call on the same entry harmless.
    if (l.music == _music) {
      Mix_HaltMusic();
      _music = nullptr;
    }
    Mix_FreeMusic(l.music);
  }
  l.chunk = nullptr;
  l.music = nullptr;
}

// Adds an empty entry when the clip is new, so the result is never null. Entries are held by
// pointer and keep their address as the list grows.
SdlMixerOutput::Loaded* SdlMixerOutput::Find(const AudioClip* clip) {
  for (auto& l : _loaded)
    if (l->clip.Get() == clip) return l.get();
  _loaded.push_back(std::make_unique<Loaded>());
  _loaded.back()->clip.Reset(const_cast<AudioClip*>(clip));
  return _loaded.back().get();
}

Mix_Chunk* SdlMixerOutput::ChunkFor(AudioClip* clip) {
  const AudioPcm* pcm = clip->Pcm();
  if (!pcm || pcm->samples.empty()) return nullptr;
  Loaded* l = Find(clip);
  // A failed load leaves the chunk null, so the next play of this clip tries again.
  if (!l->chunk) {
    std::vector<uint8_t> wav = EncodeWav16(*pcm);
    // The mixer keeps its own copy, converted to the device's format.
    l->chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  }
  return l->chunk;
}

_Mix_Music* SdlMixerOutput::MusicFor(AudioClip* clip) {
  const AudioPcm* pcm = clip->Pcm();
  if (!pcm || pcm->samples.empty()) return nullptr;
  Loaded* l = Find(clip);
  if (!l->music) {
    // Music is decoded while it plays, so these bytes must outlive the track; a local buffer, as
    // in ChunkFor, would not do.
    l->wav = EncodeWav16(*pcm);
    l->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(l->wav.data(), static_cast<int>(l->wav.size())), 1);
  }
  return l->music;
}

void SdlMixerOutput::OnPlay(const AudioPlayRecord& play) {
  AudioClip* clip = play.clipRef.Get();
  AudioSource* source = play.sourceRef.Get();
  if (!clip || !source) return;
  if (!play.oneShot && play.loop) {
    _Mix_Music* music = MusicFor(clip);
    if (!music) return;
    _musicSource.Reset(source);
    // There is one music track, so a new looping clip takes over from the previous one and its
    // source.
    _music = music;
    Mix_VolumeMusic(MixVolume(play.heardVolume));
    Mix_PlayMusic(music, -1);
    return;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, 0);
  if (ch < 0 || static_cast<size_t>(ch) >= _channels.size()) return;  // every channel busy: the effect is dropped
  Mix_Volume(ch, MixVolume(play.heardVolume));
  // Sync multiplies this scale by the source's volume, so a main clip stores 1; storing
  // play.volume would count the source's volume twice. A one-shot at scale 0.8 on a source at 0.5
  // is heard at 0.4.
  _channels[static_cast<size_t>(ch)] = {Ref<AudioSource>(source), play.oneShot ? play.volume : 1.0f};
}

void SdlMixerOutput::Sync(const AudioSystem& audio) {
  if (audio.paused() != _paused) {
    _paused = audio.paused();
    if (_paused) {
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      // Resuming -1 also wakes channels whose source is paused on its own; the loop below pauses
      // those again, so it has to run after this.
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  }
  for (size_t i = 0; i < _channels.size(); ++i) {
    Channel& c = _channels[i];
    if (!c.source) continue;
    const int ch = static_cast<int>(i);
    AudioSource* s = c.source.Get();
    // A paused channel still counts as playing here, so only a finished one gives up its source.
    if (!Mix_Playing(ch)) {
      c.source.Reset(nullptr);
    } else if (!s || !s->isActiveAndEnabled()) {
      Mix_HaltChannel(ch);  // a stopped or destroyed source takes its sounds with it
      c.source.Reset(nullptr);
    } else {
      Mix_Volume(ch, MixVolume(s->HeardVolume(c.scale)));
      if (s->isPaused() != (Mix_Paused(ch) != 0)) s->isPaused() ? Mix_Pause(ch) : Mix_Resume(ch);
    }
  }
  if (_music) {
    AudioSource* s = _musicSource.Get();
    // mainPlaying is false for a paused source too, so isPaused is checked to keep its track and
    // position.
    if (!s || (!s->mainPlaying() && !s->isPaused())) {
      Mix_HaltMusic();
      _music = nullptr;
    } else {
      Mix_VolumeMusic(MixVolume(s->HeardVolume()));
      // While all audio is paused the track is paused though its source is not; without the
      // _paused test this line would resume it.
      if (!_paused && s->isPaused() != (Mix_PausedMusic() != 0)) s->isPaused() ? Mix_PauseMusic() : Mix_ResumeMusic();
    }
  }
  // Clips that are gone free their samples.
  for (auto& l : _loaded)
    if (!l->clip) Free(*l);
  // Loaded has no destructor to release its mixer handles, so entries may go only after Free has
  // run on them.
  std::erase_if(_loaded, [](const std::unique_ptr<Loaded>& l) { return !l->clip; });
}

double SdlMixerOutput::MusicPosition() const {
  if (!_music || !Mix_PlayingMusic()) return -1;
  return Mix_GetMusicPosition(_music);
}

// Counts mixer channels only; the music track is not included.
int SdlMixerOutput::PlayingChannels() const { return Mix_Playing(-1); }

}  // namespace gobble
