/*
 * Turns audio.json into synthesized clips and sets up the sound, music and vibration managers with
 * their switches. ReadAudioContent checks the file and fills AudioContent; the two clip functions
 * wrap its layers and parts in clips with a render callback; BuildAudioPart runs both steps, wires
 * the managers and adds a switch for each to the settings card. Effects are matched to the SFx
 * enum by position alone, so the table's order is a rule that reader and builder share. The
 * settings card has to be on the canvas already for the switches to appear.
 */
#include "scenes/audio_part.h"

#include <sstream>

#include "audio/music_manager.h"
#include "audio/music_ui_handler.h"
#include "audio/sound_manager.h"
#include "audio/sound_ui_handler.h"
#include "audio/vibration_manager.h"
#include "audio/vibration_ui_handler.h"
#include "core/enums.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/game_content.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "scenes/ui_builder.h"

namespace gobble {

namespace {

constexpr const char* kAudioFile = "audio.json";

// A usable wave comes back in each case. An empty name gives the fallback with no problem raised
// in this function; an unknown name is reported first and then gives the fallback.
SynthWave ReadWave(const ContentReader& r, SynthWave fallback) {
  std::string name = r.String("wave", "", true);
  if (name.empty()) return fallback;
  if (auto w = ParseSynthWave(name)) return *w;
  r.Problem("wave", "unknown wave \"" + TextExcerpt(name) + "\" (sine, square, triangle, saw or noise)");
  return fallback;
}

SynthLayer ReadLayer(const ContentReader& r) {
  // A new layer setting needs its key in this list as well as a read below, otherwise files that
  // use it are refused.
  r.OnlyKeys({"wave", "start", "duration", "freq", "toFreq", "attack", "release", "decay", "gain", "duty", "cutoff", "vibratoRate",
              "vibratoDepth"});
  SynthLayer l;
  l.wave = ReadWave(r, l.wave);
  l.start = r.Float("start", 0, 0, 10, false);
  // The lower limit keeps a layer from being empty: 0.005 seconds at 8000 samples per second, the
  // lowest rate accepted, is still 40 samples.
  l.duration = r.Float("duration", l.duration, 0.005f, 10);
  l.freq = r.Float("freq", l.freq, 0, 20000);
  l.toFreq = r.Float("toFreq", 0, 0, 20000, false);
  l.attack = r.Float("attack", l.attack, 0, 10, false);
  l.release = r.Float("release", l.release, 0, 10, false);
  l.decay = r.Float("decay", 0, 0, 1000, false);
  l.gain = r.Float("gain", 1, 0, 10, false);
  // Kept off 0 and 1 so that a pulse has both a high and a low stretch in each cycle.
  l.duty = r.Float("duty", 0.5f, 0.01f, 0.99f, false);
  l.cutoff = r.Float("cutoff", 0, 0, 20000, false);
  l.vibratoRate = r.Float("vibratoRate", 0, 0, 100, false);
  l.vibratoDepth = r.Float("vibratoDepth", 0, -24, 24, false);
  return l;
}

// Splits on runs of white space, so extra blanks used to line up the steps do no harm: "C4  -   ."
// gives three steps. Empty or blank text gives an empty list.
std::vector<std::string> SplitSteps(const std::string& text) {
  std::vector<std::string> steps;
  std::istringstream in(text);
  for (std::string token; in >> token;) steps.push_back(token);
  return steps;
}

MusicPart ReadPart(const ContentReader& r) {
  r.OnlyKeys({"name", "wave", "gain", "attack", "release", "decay", "duty", "cutoff", "steps"});
  MusicPart p;
  // The name is read but not stored; MusicPart is filled without it.
  r.String("name", "", false);
  p.wave = ReadWave(r, p.wave);
  p.gain = r.Float("gain", 1, 0, 10, false);
  p.attack = r.Float("attack", p.attack, 0, 10, false);
  p.release = r.Float("release", p.release, 0, 10, false);
  p.decay = r.Float("decay", 0, 0, 1000, false);
  p.duty = r.Float("duty", 0.5f, 0.01f, 0.99f, false);
  p.cutoff = r.Float("cutoff", 0, 0, 20000, false);
  p.steps = SplitSteps(r.String("steps", ""));
  if (p.steps.empty()) r.Problem("steps", "a part needs at least one step");
  // A bad step is reported but stays in the list, so the steps after it keep their places. The two
  // marks are let through before NoteFrequency is asked, and the message counts from 1: index 0 is
  // "step 1".
  for (size_t i = 0; i < p.steps.size(); ++i) {
    const std::string& s = p.steps[i];
    if (s != "-" && s != "." && !NoteFrequency(s))
      r.Problem("steps", "step " + std::to_string(i + 1) + " \"" + s + "\" is not a note (like C4, F#5, Bb3), \"-\" or \".\"");
  }
  return p;
}

}  // namespace

// Reads on after a problem instead of stopping, so one pass can report several faults in the file.
// The caller gets a filled AudioContent in either case and has to look at the reader's problems to
// know whether it is sound.
AudioContent ReadAudioContent(const ContentReader& root) {
  root.OnlyKeys({"comment", "sampleRate", "peak", "maxCount", "effects", "music"});
  AudioContent c;
  c.sampleRate = root.Int("sampleRate", c.sampleRate, 8000, 96000);
  c.peak = root.Float("peak", c.peak, 0.05f, 1);
  c.maxCount = root.Int("maxCount", c.maxCount, 0, 1000);

  std::vector<ContentReader> effects = root.Objects("effects");
  // The count is checked only when the key is there, so an absent table is not also reported as
  // one of the wrong length.
  if (root.Has("effects") && effects.size() != static_cast<size_t>(EnumCount<SFx>))
    root.Problem("effects", "the sound table needs one entry per sound effect, " + std::to_string(EnumCount<SFx>) + ", in their order; it has " +
                                std::to_string(effects.size()));
  for (size_t i = 0; i < effects.size(); ++i) {
    const ContentReader& e = effects[i];
    e.OnlyKeys({"sfx", "volume", "layers"});
    SoundSpec s;
    s.sfx = e.String("sfx", "");
    // Entries past the end of the enum have no name to be compared with; the count check above has
    // already reported them.
    if (i < static_cast<size_t>(EnumCount<SFx>)) {
      const char* expected = EnumName(static_cast<SFx>(i));
      // Here the entry number counts from 0, like the enum values, unlike the step numbers in
      // ReadPart.
      if (s.sfx != expected) e.Problem("sfx", "entry " + std::to_string(i) + " must be the sound of " + expected + ", not \"" + s.sfx + "\"");
    }
    s.volume = e.Float("volume", 1, 0, 1);
    for (const ContentReader& l : e.Objects("layers")) s.effect.layers.push_back(ReadLayer(l));
    if (e.Has("layers") && s.effect.layers.empty()) e.Problem("layers", "an effect needs at least one layer");
    // The entry is added even if it had problems; leaving it out would shift the later ones away
    // from their enum values.
    c.effects.push_back(std::move(s));
  }

  ContentReader music = root.Object("music");
  music.OnlyKeys({"volume", "bpm", "stepsPerBeat", "parts"});
  c.musicVolume = music.Float("volume", c.musicVolume, 0, 1);
  // Neither tempo value can be zero, so a step's length can be worked out by dividing by them.
  c.music.bpm = music.Float("bpm", c.music.bpm, 20, 400);
  c.music.stepsPerBeat = music.Int("stepsPerBeat", c.music.stepsPerBeat, 1, 16);
  for (const ContentReader& p : music.Objects("parts")) c.music.parts.push_back(ReadPart(p));
  if (music.Has("parts") && c.music.parts.empty()) music.Problem("parts", "the music needs at least one part");
  return c;
}

ContentSection AudioContentSection() {
  // Run for its checks alone; the content it returns is thrown away.
  return {kAudioFile, [](const ContentReader& root) { ReadAudioContent(root); }};
}

// Returns one clip for each table entry, in table order, so clips[i] belongs to
// content.effects[i]. BuildAudioPart relies on this when it pairs clips with enum values and
// volumes.
std::vector<AudioClip*> CreateEffectClips(World& world, const AudioContent& content) {
  std::vector<AudioClip*> clips;
  const int rate = content.sampleRate;
  const float peak = content.peak;
  for (size_t i = 0; i < content.effects.size(); ++i) {
    const SoundSpec& s = content.effects[i];
    // The callback gets its own copy of the effect because it may run after the caller's
    // AudioContent, a local variable in BuildAudioPart, is gone.
    SynthEffect effect = s.effect;
    // The seed is the position plus one: entry 0 gets 1, entry 4 gets 5. It is the same on each
    // run and differs between entries, but it changes when an entry is moved.
    uint32_t seed = static_cast<uint32_t>(i) + 1;
    // The length is worked out from the layers and given along with the callback, so it does not
    // depend on the samples.
    clips.push_back(world.CreateAsset<AudioClip>(s.sfx, EffectSeconds(effect),
                                                 [effect, rate, peak, seed] { return RenderEffect(effect, rate, peak, seed); }));
  }
  return clips;
}

AudioClip* CreateMusicClip(World& world, const AudioContent& content) {
  // Copied for the same reason as the effects: the callback must not refer to content.
  SynthMusic music = content.music;
  const int rate = content.sampleRate;
  const float peak = content.peak;
  return world.CreateAsset<AudioClip>("Music", MusicSeconds(music), [music, rate, peak] { return RenderMusic(music, rate, peak); });
}

namespace {

const Color kInk{0.30f, 0.16f, 0.08f};
const Color kOn{0.25f, 0.70f, 0.30f};
const Color kOff{0.60f, 0.58f, 0.55f};

// One row of the settings card: a label and a switch. The "on" button shows while the switch
// is on and turns it off; the "off" button the other way round.
template <class Handler, class Bind>
void BuildSwitch(World& w, Transform& card, float y, const char* label, const char* onName, const char* offName, Object* manager,
                 Bind bind) {
  // y is measured from the card's top edge, so rows further down have larger negative values.
  GameObject* row = MakeRect(w, std::string(label) + " Switch", card, UiRect::At({0.5f, 1}, {380, 56}, {0, y}));
  MakeText(w, std::string(label) + " Label", row->transform(), UiRect::At({0, 0.5f}, {180, 60}, {100, 0}), label, 30, kInk);
  // Both buttons take the same place at the row's right end, so just one of them should be active
  // at a time; the handler gets both objects for that.
  Button* on = MakeButton(w, onName, row->transform(), UiRect::At({1, 0.5f}, {140, 52}, {-80, 0}), kOn, "ON", 28);
  Button* off = MakeButton(w, offName, row->transform(), UiRect::At({1, 0.5f}, {140, 52}, {-80, 0}), kOff, "OFF", 28);
  auto* handler = row->AddComponent<Handler>();
  // The handler types name their fields differently, so the caller passes a function that does the
  // assignments.
  bind(*handler, manager, &on->gameObject(), &off->gameObject());
  on->onClick.AddBound(handler, "Toggle(false)", [](Object* t) { static_cast<Handler*>(t)->Toggle(false); });
  off->onClick.AddBound(handler, "Toggle(true)", [](Object* t) { static_cast<Handler*>(t)->Toggle(true); });
}

}  // namespace

void BuildAudioPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  ContentProblems scratch;
  const AudioContent content = ReadAudioContent(SectionReader(ctx.setup.content, kAudioFile, scratch));
  Object* bus = ctx.setup.assets.bus;

  GameObject* soundObject = w.CreateGameObject(audio_names::kSoundManager);
  auto* effects = soundObject->AddComponent<AudioSource>();
  // This source has no clip of its own; SoundManager is the one that uses it.
  effects->playOnAwake = false;
  auto* sound = soundObject->AddComponent<SoundManager>();
  sound->_signalBus = bus;
  sound->_audioSource = effects;
  sound->_maxCount = content.maxCount;
  std::vector<AudioClip*> clips = CreateEffectClips(w, content);
  // One index picks the clip, the enum value and the volume. A table in another order would put
  // sounds under the wrong values, and nothing here would notice, since the problems of this
  // reading land in scratch.
  for (size_t i = 0; i < clips.size(); ++i)
    sound->_sfxs.push_back({clips[i], static_cast<SFx>(static_cast<int>(i)), content.effects[i].volume});

  // The manager comes first, so a stored "off" mutes the music before it starts.
  GameObject* musicObject = w.CreateGameObject(audio_names::kMusicManager);
  auto* music = musicObject->AddComponent<MusicManager>();
  auto* track = musicObject->AddComponent<AudioSource>();
  track->clip = CreateMusicClip(w, content);
  track->loop = true;
  track->playOnAwake = true;
  track->SetVolume(content.musicVolume);
  // Handed over after the clip, loop and volume are set, so the manager receives a track that is
  // ready.
  music->_audioSource = track;

  GameObject* vibrationObject = w.CreateGameObject(audio_names::kVibrationManager);
  vibrationObject->AddComponent<VibrationManager>()->_signalBus = bus;

  // The switches, on the settings card of the start screen.
  Transform* panel = ctx.canvas ? ctx.canvas->transform().Find(screen_names::kSettingsPanel) : nullptr;
  // Found by name, so renaming the card where it is built would make the switches disappear
  // without an error.
  Transform* card = panel ? panel->Find("Settings Card") : nullptr;
  // The managers above are complete without the card; only the switches are left out.
  if (!card) return;
  // The three rows lie 60 units apart, at -115, -175 and -235. Each is 56 high, which leaves a gap
  // of 4.
  BuildSwitch<SoundUiHandler>(w, *card, -115, "SOUND", audio_names::kSoundOn, audio_names::kSoundOff, sound,
                              [](SoundUiHandler& h, Object* m, GameObject* on, GameObject* off) {
                                h._soundManager = m;
                                h._soundOn = on;
                                h._soundOff = off;
                              });
  BuildSwitch<MusicUiHandler>(w, *card, -175, "MUSIC", audio_names::kMusicOn, audio_names::kMusicOff, music,
                              [](MusicUiHandler& h, Object* m, GameObject* on, GameObject* off) {
                                h._musicManager = m;
                                // MusicUiHandler calls its button fields _soundOn and _soundOff as
                                // well; here they hold the buttons of the music row.
                                h._soundOn = on;
                                h._soundOff = off;
                              });
  BuildSwitch<VibrationUiHandler>(w, *card, -235, "VIBRATE", audio_names::kVibrationOn, audio_names::kVibrationOff,
                                  vibrationObject->GetComponent<VibrationManager>(),
                                  [](VibrationUiHandler& h, Object* m, GameObject* on, GameObject* off) {
                                    h._vibrationManager = m;
                                    h._vibrationOn = on;
                                    h._vibrationOff = off;
                                  });
}

}  // namespace gobble
