#pragma once
// Sound, music and vibration in the game scene: the three managers, their outputs, the
// synthesised effects table and music loop of content/audio.json, and the three switches on
// the settings card.
#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"

namespace gobble {

class World;
class AudioClip;
class SoundManager;
class MusicManager;
class VibrationManager;
struct GameSceneContext;

struct SoundSpec {
  std::string sfx;  // the SFx name, as a check that the table is in enumeration order
  float volume = 1;
  SynthEffect effect;
};

struct AudioContent {
  int sampleRate = 44100;
  float peak = 0.9f;  // every clip is normalised to this
  int maxCount = 5;
  std::vector<SoundSpec> effects;  // one per SFx, in enumeration order
  float musicVolume = 0.3f;
  SynthMusic music;
};

// Reads content/audio.json; problems go to the reader's list.
AudioContent ReadAudioContent(const ContentReader& root);
ContentSection AudioContentSection();

// The clips of the content, rendered when an output first asks for their samples.
std::vector<AudioClip*> CreateEffectClips(World& world, const AudioContent& content);
AudioClip* CreateMusicClip(World& world, const AudioContent& content);

void BuildAudioPart(GameSceneContext& ctx);

// Names the autopilot and the tests look for.
namespace audio_names {
inline constexpr const char* kSoundManager = "Sound Manager";
inline constexpr const char* kMusicManager = "Music Manager";
inline constexpr const char* kVibrationManager = "Vibration Manager";
inline constexpr const char* kSoundOn = "Sound On Button";
inline constexpr const char* kSoundOff = "Sound Off Button";
inline constexpr const char* kMusicOn = "Music On Button";
inline constexpr const char* kMusicOff = "Music Off Button";
inline constexpr const char* kVibrationOn = "Vibration On Button";
inline constexpr const char* kVibrationOff = "Vibration Off Button";
}  // namespace audio_names

}  // namespace gobble
