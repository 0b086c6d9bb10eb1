/*
 * Stores the music switch in the preferences, on by default, and mirrors it in the source's mute
 * flag.
 */
#include "audio/music_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

void MusicManager::Awake() {
  // Only a stored "off" is applied; otherwise the source keeps its own mute setting.
  if (!IsOn() && _audioSource) _audioSource->mute = true;
}

void MusicManager::RemapReferences(const CloneMap& map) { _audioSource = map.Map(_audioSource); }

bool MusicManager::IsOn() const { return world().prefs().GetInt(PREFS_KEY, 1) == 1; }

void MusicManager::SetIsOn(bool isOn) {
  world().prefs().SetInt(PREFS_KEY, isOn ? 1 : 0);
  if (_audioSource) _audioSource->mute = !isOn;
}

}  // namespace gobble
