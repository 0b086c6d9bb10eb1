#pragma once
// The looping music. Switching it off mutes it: the tune goes on underneath, so switching it
// back on resumes where it has got to.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class AudioSource;

class MusicManager : public Component, public IToggleable {
  GOBBLE_COMPONENT(MusicManager)
 public:
  static constexpr const char* PREFS_KEY = "Music";

  // Scene data: the music output, playing the music clip in a loop.
  AudioSource* _audioSource = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  bool IsOn() const override;
  void SetIsOn(bool isOn) override;
};

}  // namespace gobble
