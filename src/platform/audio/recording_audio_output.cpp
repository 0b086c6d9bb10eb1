/*
 * Turns plays and mute changes into events kept in memory and, when a file is open, written as
 * text lines. OnPlay records at once and starts watching the source of a main clip; Sync then
 * compares each watched source's mute flag with the last one seen. Both go through Add, which
 * writes the line and trims the memory list.
 */
#include "platform/audio/recording_audio_output.h"

#include <cstdio>

#include "platform/audio/audio_system.h"
#include "platform/log/bounded_history.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace gobble {

bool RecordingAudioOutput::OpenFile(const std::filesystem::path& file) {
  _file.open(file, std::ios::trunc);
  return _file.is_open();
}

std::string RecordingAudioOutput::Line(const RecordedAudioEvent& e) {
  char head[64];
  std::snprintf(head, sizeof head, "frame=%lld t=%.3f ", static_cast<long long>(e.frame), e.time);
  std::string s = head;
  switch (e.kind) {
    case RecordedAudioEvent::Kind::Play: {
      char vol[64];
      std::snprintf(vol, sizeof vol, " volume=%.2f heard=%.2f", static_cast<double>(e.volume), static_cast<double>(e.heardVolume));
      s += "play=" + e.clip + " source=" + e.source + vol + (e.loop ? " loop" : "");
      break;
    }
    case RecordedAudioEvent::Kind::Mute: s += "mute source=" + e.source; break;
    case RecordedAudioEvent::Kind::Unmute: s += "unmute source=" + e.source; break;
  }
  return s;
}

void RecordingAudioOutput::Add(RecordedAudioEvent e) {
  // The line has to be written before the event is moved into the list.
  if (_file.is_open()) _file << Line(e) << "\n";
  _events.push_back(std::move(e));
  TrimToNewest(_events, kLimit);
}

void RecordingAudioOutput::OnPlay(const AudioPlayRecord& play) {
  RecordedAudioEvent e;
  e.frame = play.frame;
  e.time = play.time;
  e.clip = play.clip;
  e.source = play.source;
  e.volume = play.volume;
  e.heardVolume = play.heardVolume;
  e.loop = play.loop;
  Add(std::move(e));
  if (!play.oneShot) {
    AudioSource* s = play.sourceRef.Get();
    bool known = false;
    // A source already watched keeps its last seen mute flag, so a change since the previous Sync
    // is still reported.
    for (Watched& w : _watched) known |= w.source.Get() == s;
    if (s && !known) _watched.push_back({Ref<AudioSource>(s), play.muted});
  }
}

void RecordingAudioOutput::Sync(const AudioSystem&) {
  // Sources that are gone must be dropped first, because the loop below uses each pointer
  // unchecked.
  std::erase_if(_watched, [](const Watched& w) { return !w.source; });
  for (Watched& w : _watched) {
    AudioSource* s = w.source.Get();
    // Only the state at each Sync counts: muting and unmuting between two calls leaves no event.
    if (s->mute == w.muted) continue;
    w.muted = s->mute;
    RecordedAudioEvent e;
    e.kind = w.muted ? RecordedAudioEvent::Kind::Mute : RecordedAudioEvent::Kind::Unmute;
    e.frame = s->world().time().frameCount;
    e.time = s->world().audio().clock();
    e.source = s->gameObject().name;
    Add(std::move(e));
  }
}

}  // namespace gobble
