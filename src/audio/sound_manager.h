#pragma once
// Plays every sound effect of the game, asked for by signals: one effect, or one effect on
// several frames in a row. The "Sound" switch is read at every play.
#include <vector>

#include "core/enums.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"

namespace gobble {

class AudioSource;

class SoundManager : public Component, public IToggleable {
  GOBBLE_COMPONENT(SoundManager)
 public:
  static constexpr const char* PREFS_KEY = "Sound";

  struct SoundData {
    AudioClip* Clip = nullptr;
    gobble::SFx SFx = gobble::SFx::PickupFood;  // not used for the lookup: the index is
    float Volume = 1;
  };

  // Scene data.
  Object* _signalBus = nullptr;
  AudioSource* _audioSource = nullptr;  // the effects output
  int _maxCount = 5;                    // repeats of one SoundsSignal at most
  std::vector<SoundData> _sfxs;         // entry i is the sound of SFx value i

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  bool IsOn() const override;
  void SetIsOn(bool isOn) override;

  void Play(gobble::SFx fx) { Play(static_cast<int>(fx)); }
  // Bound to buttons in the scene data.
  void Play(int index);

  void OnSound(SoundSignal signal) { Play(signal.Sfx); }
  void OnSounds(SoundsSignal signal);

 private:
  Routine PlayRepeated(gobble::SFx fx, int count);
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
