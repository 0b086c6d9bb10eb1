/*
 * Both signals end in Play, which looks up the clip by index and hands it to the shared effects
 * output. SoundSignal plays directly, while SoundsSignal starts a routine of its own. Awake must
 * find the bus before OnEnable can subscribe.
 */
#include "audio/sound_manager.h"

#include <algorithm>
#include <string>

#include "core/signal_binding.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

void SoundManager::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void SoundManager::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&SoundManager::OnSound>(this));
  _signalObservable->Subscribe(BindSignal<&SoundManager::OnSounds>(this));
}

void SoundManager::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&SoundManager::OnSound>(this));
  _signalObservable->Unsubscribe(BindSignal<&SoundManager::OnSounds>(this));
}

void SoundManager::RemapReferences(const CloneMap& map) { _audioSource = map.Map(_audioSource); }

bool SoundManager::IsOn() const { return world().prefs().GetInt(PREFS_KEY, 1) == 1; }
void SoundManager::SetIsOn(bool isOn) { world().prefs().SetInt(PREFS_KEY, isOn ? 1 : 0); }

void SoundManager::Play(int index) {
  // Checked before the switch is read, so a bad index is logged even with sound off.
  if (index < 0 || static_cast<size_t>(index) >= _sfxs.size()) {
    Log::Error("Sound " + std::to_string(index) + " is not in the sound table", this);
    return;
  }
  if (!IsOn() || !_audioSource) return;
  const SoundData& s = _sfxs[static_cast<size_t>(index)];
  _audioSource->PlayOneShot(s.Clip, s.Volume);
}

void SoundManager::OnSounds(SoundsSignal signal) { StartRoutine(PlayRepeated(signal.Sfx, signal.Count)); }

// A count of 9 with _maxCount 5 starts at c = 5 and plays six times; a negative count plays
// nothing.
Routine SoundManager::PlayRepeated(gobble::SFx fx, int count) {
  // c + 1 plays, one per frame.
  for (int c = std::min(count, _maxCount); c >= 0; --c) {
    // Play reads the switch each time, so turning sound off silences the rest of a run.
    Play(fx);
    co_await NextFrame{};
  }
}

}  // namespace gobble
