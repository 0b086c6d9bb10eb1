/*
 * Tests the sound, music and vibration managers and their settings switches in a small world
 * without the game's scenes. AudioRig wires the managers to a shared signal bus and an in-memory
 * preference store. Tests fire signals or call a manager, step frames where time matters, and read
 * back the recorded plays, vibrations and stored values. SwitchRig puts a switch handler on top of
 * an AudioRig, so a toggle can be followed from the handler through its manager to the store.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "audio/music_manager.h"
#include "audio/music_ui_handler.h"
#include "audio/sound_manager.h"
#include "audio/sound_ui_handler.h"
#include "audio/vibration_manager.h"
#include "audio/vibration_ui_handler.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {
namespace {

constexpr float kFrame = 1.0f / 60;

// The three managers with their outputs, every effect a clip named after its SFx.
struct AudioRig {
  // Declared ahead of world because the world is given a pointer to it. Members are destroyed in
  // reverse order, so the store outlives the world.
  MemoryPrefsStore prefs;
  World world{5};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  SoundManager* sound = nullptr;
  MusicManager* music = nullptr;
  VibrationManager* vibration = nullptr;
  AudioSource* effects = nullptr;
  AudioSource* track = nullptr;

  // Stored values are written before any manager is created, so the managers start up as they
  // would with settings from an earlier run. An empty list stands for a first run.
  explicit AudioRig(std::vector<std::pair<const char*, int>> stored = {}, int maxCount = 5) {
    world.SetPrefs(&prefs);
    for (auto [key, value] : stored) prefs.SetInt(key, value);
    // Objects are wired inside the batch, so every reference is in place when EndBatch returns.
    world.BeginBatch();
    GameObject* s = world.CreateGameObject("Sound Manager");
    effects = s->AddComponent<AudioSource>();
    effects->playOnAwake = false;
    sound = s->AddComponent<SoundManager>();
    sound->_signalBus = bus;
    sound->_audioSource = effects;
    sound->_maxCount = maxCount;
    // One entry per SFx, placed at the index equal to its number. The volumes rise by 0.01 per
    // entry, for example 0.53 at index 3, so a test can tell from the volume which entry was used.
    for (int i = 0; i < EnumCount<SFx>; ++i) {
      auto* clip = world.CreateAsset<AudioClip>(EnumName(static_cast<SFx>(i)), 0.2f);
      sound->_sfxs.push_back({clip, static_cast<SFx>(i), 0.5f + 0.01f * static_cast<float>(i)});
    }
    GameObject* m = world.CreateGameObject("Music Manager");
    music = m->AddComponent<MusicManager>();
    track = m->AddComponent<AudioSource>();
    track->clip = world.CreateAsset<AudioClip>("Music", 4.0f);
    track->loop = true;
    music->_audioSource = track;
    GameObject* v = world.CreateGameObject("Vibration Manager");
    vibration = v->AddComponent<VibrationManager>();
    vibration->_signalBus = bus;
    world.EndBatch();
    // Drops the play recorded when the music started, so the record begins with what the test
    // itself causes.
    world.audio().ClearPlays();
  }

  // One-shot plays of the effects source, by clip name, with their frames.
  std::vector<AudioPlayRecord> Effects() {
    // Returns copies, so a result stays as it was when the test steps on. The one-shot filter
    // leaves out the music, which is played as the source's own clip.
    std::vector<AudioPlayRecord> out;
    for (const AudioPlayRecord& r : world.audio().plays())
      if (r.oneShot) out.push_back(r);
    return out;
  }
};

TEST(SoundManager, ASoundSignalPlaysTheTableEntryOfItsNumberAtItsVolumeOverWhatPlays) {
  AudioRig rig;
  // The bus delivers within Fire, so the plays can be read below without stepping a frame.
  rig.bus->Fire(SoundSignal(SFx::Coin));
  rig.bus->Fire(SoundSignal(SFx::Heal));
  auto plays = rig.Effects();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "Coin");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f + 0.01f * static_cast<float>(SFx::Coin));
  EXPECT_EQ(plays[1].clip, "Heal");
  EXPECT_EQ(rig.effects->oneShots().size(), 2u) << "the second does not cut off the first";
}

TEST(SoundManager, TheEntryIsFoundByItsPlaceNotByItsSFxField) {
  AudioRig rig;
  // The entry at Jump's index now claims to be Coin. Play must still give the clip "Jump", which
  // shows that the number is used as an index and the field is not searched.
  rig.sound->_sfxs[static_cast<size_t>(SFx::Jump)].SFx = SFx::Coin;  // a mislabelled entry
  rig.sound->Play(SFx::Jump);
  rig.sound->Play(999);  // past the table: logged, nothing plays
  auto plays = rig.Effects();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Jump");
}

TEST(SoundManager, ARepeatedEffectPlaysCountPlusOneTimesOncePerFrameCappedAtTheLimit) {
  struct Case {
    int count;
    int maxCount;
    int plays;
  };
  // The expected number is the smaller of count and limit, plus one: 3 with limit 5 gives 4, 100
  // with limit 5 gives 6, and 2 with limit 0 gives 1. A count of -1 gives no play at all, while 0
  // gives one.
  for (Case c : {Case{-1, 5, 0}, Case{0, 5, 1}, Case{3, 5, 4}, Case{5, 5, 6}, Case{100, 5, 6}, Case{2, 0, 1}}) {
    AudioRig rig({}, c.maxCount);
    rig.bus->Fire(SoundsSignal(SFx::Coin, c.count));
    // Ten frames are more than the longest run of six plays needs, so a play too many would show
    // up in the count.
    rig.world.Step(kFrame, 10);
    auto plays = rig.Effects();
    ASSERT_EQ(static_cast<int>(plays.size()), c.plays) << "count " << c.count << " limit " << c.maxCount;
    // Starts at the second play, so cases with no play or a single one skip the check.
    for (size_t i = 1; i < plays.size(); ++i) EXPECT_EQ(plays[i].frame, plays[i - 1].frame + 1) << "one per frame";
  }
}

TEST(SoundManager, TheSwitchIsReadAtEveryPlayAndAnythingButOneIsOff) {
  AudioRig rig;
  rig.bus->Fire(SoundsSignal(SFx::PickupFood, 4));  // five plays: now and in the next four frames
  rig.world.Step(kFrame);
  rig.world.Step(kFrame);
  // One play came with the signal and one with each of the two steps. Switching off here must drop
  // the remaining two, which leaves three.
  rig.prefs.SetInt("Sound", 0);  // switched off half way
  rig.world.Step(kFrame, 5);
  EXPECT_EQ(rig.Effects().size(), 3u);

  // The stored number is compared with 1 and not treated as true or false, so 2 and -1 count as
  // off like 0. Both the single and the repeated signal must stay silent.
  for (int stored : {0, 2, -1}) {
    AudioRig off({{"Sound", stored}});
    EXPECT_FALSE(off.sound->IsOn()) << stored;
    off.bus->Fire(SoundSignal(SFx::Coin));
    off.bus->Fire(SoundsSignal(SFx::Coin, 3));
    off.world.Step(kFrame, 5);
    EXPECT_TRUE(off.Effects().empty()) << stored;
  }
  AudioRig fresh;
  EXPECT_TRUE(fresh.sound->IsOn()) << "a missing key is on";
  fresh.sound->SetIsOn(false);
  // The fallback of 7 is a value the manager does not write, so a key that was never stored cannot
  // pass for 0 or 1.
  EXPECT_EQ(fresh.prefs.GetInt("Sound", 7), 0);
  fresh.sound->SetIsOn(true);
  EXPECT_EQ(fresh.prefs.GetInt("Sound", 7), 1);
}

TEST(SoundManager, SeveralRepeatedEffectsRunSideBySide) {
  AudioRig rig;
  rig.bus->Fire(SoundsSignal(SFx::Coin, 2));
  rig.bus->Fire(SoundsSignal(SFx::PickupFood, 1));
  rig.world.Step(kFrame, 5);
  int coins = 0, food = 0;
  // The conditional picks which counter to increment. Counts of 2 and 1 give three coins and two
  // foods, so neither run replaces the other or uses up its plays.
  for (auto& p : rig.Effects()) (p.clip == "Coin" ? coins : food)++;
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(food, 2);
}

TEST(SoundManager, ADisabledManagerHearsNothing) {
  AudioRig rig;
  rig.sound->SetEnabled(false);
  rig.bus->Fire(SoundSignal(SFx::Coin));
  // Delivery is immediate, so an empty list right after Fire is already conclusive.
  EXPECT_TRUE(rig.Effects().empty());
}

TEST(MusicManager, MissingKeyPlaysUnmutedAndSwitchingOffMutesAtOnceWhileTheTuneGoesOn) {
  AudioRig rig;
  rig.world.Step(kFrame);
  EXPECT_TRUE(rig.music->IsOn());
  EXPECT_FALSE(rig.track->mute);
  EXPECT_GT(rig.track->HeardVolume(), 0.0f);
  rig.world.Step(kFrame, 30);
  // About 31 frames in, the tune stands near 0.5 s, and 30 frames later near 1 s. Both are well
  // short of the 4 s clip, so the loop cannot wrap and upset the comparison of times below.
  float before = rig.track->time();
  rig.music->SetIsOn(false);
  EXPECT_TRUE(rig.track->mute);
  EXPECT_EQ(rig.prefs.GetInt("Music", 7), 0);
  // Exactly zero with no step in between: muting takes effect within SetIsOn, not on the next
  // frame.
  EXPECT_EQ(rig.track->HeardVolume(), 0.0f);
  rig.world.Step(kFrame, 30);
  EXPECT_TRUE(rig.track->isPlaying()) << "muted, not stopped";
  EXPECT_GT(rig.track->time(), before) << "the tune keeps its place";
  rig.music->SetIsOn(true);
  EXPECT_FALSE(rig.track->mute);
  EXPECT_EQ(rig.prefs.GetInt("Music", 7), 1);
}

// Builds its own world because AudioRig clears the record of plays at the end of its constructor,
// and the start of the music is the very play under test.
TEST(MusicManager, StoredOffMutesTheMusicFromItsFirstNote) {
  MemoryPrefsStore prefs;
  World world{5};
  world.SetPrefs(&prefs);
  // Stored before the batch, so the manager finds the music switched off when it starts.
  prefs.SetInt("Music", 0);
  world.BeginBatch();
  GameObject* m = world.CreateGameObject("Music Manager");
  auto* music = m->AddComponent<MusicManager>();
  auto* track = m->AddComponent<AudioSource>();
  track->clip = world.CreateAsset<AudioClip>("Music", 4.0f);
  track->loop = true;
  music->_audioSource = track;
  world.EndBatch();
  // The single play was recorded by the time EndBatch returned, without a step. It must already
  // carry the mute; muting a moment later would let the first note be heard.
  ASSERT_EQ(world.audio().plays().size(), 1u);
  EXPECT_TRUE(world.audio().plays()[0].muted);
  EXPECT_EQ(world.audio().plays()[0].heardVolume, 0.0f);
}

TEST(VibrationManager, VibratesForTheAskedTimeOnlyWhileSwitchedOn) {
  AudioRig rig;
  rig.bus->Fire(VibrationSignal(75));
  // The requests for 75 and 100 ms arrive while vibration is on and the one for 200 while it is
  // off. The two records left also show that a refused request is dropped and not kept for later.
  rig.vibration->SetIsOn(false);
  EXPECT_EQ(rig.prefs.GetInt("Vibrate", 7), 0);
  rig.bus->Fire(VibrationSignal(200));
  rig.vibration->SetIsOn(true);
  rig.bus->Fire(VibrationSignal(100));
  const auto& v = rig.world.device().vibrations();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].milliseconds, 75);
  EXPECT_EQ(v[1].milliseconds, 100);
}

// A switch on the settings card over a manager; each kind names its fields its own way.
template <class Handler>
struct SwitchRig {
  AudioRig rig;
  GameObject* on = nullptr;
  GameObject* off = nullptr;
  Handler* handler = nullptr;
  // A null manager means the rig's own one for this handler type. A caller cannot pass that one
  // itself, because the rig is created by this constructor.
  SwitchRig(Object* manager, std::vector<std::pair<const char*, int>> stored) : rig(std::move(stored)) {
    if (!manager) manager = Pick();
    rig.world.BeginBatch();
    GameObject* row = rig.world.CreateGameObject("Switch");
    on = rig.world.CreateGameObject("On", &row->transform());
    off = rig.world.CreateGameObject("Off", &row->transform());
    handler = row->AddComponent<Handler>();
    // Runs inside the batch, so the handler has its manager and both objects when the batch ends
    // and can show the stored state at once.
    Wire(manager);
    rig.world.EndBatch();
  }
  Object* Pick();
  void Wire(Object* manager);
};
// The specialisations of Pick and Wire must stand ahead of the code that instantiates SwitchRig
// for these types, as C++ requires a specialisation to be declared before its first use.
template <>
Object* SwitchRig<SoundUiHandler>::Pick() { return rig.sound; }
template <>
Object* SwitchRig<MusicUiHandler>::Pick() { return rig.music; }
template <>
Object* SwitchRig<VibrationUiHandler>::Pick() { return rig.vibration; }
template <>
void SwitchRig<SoundUiHandler>::Wire(Object* m) {
  handler->_soundManager = m;
  handler->_soundOn = on;
  handler->_soundOff = off;
}
// The music handler calls its two objects _soundOn and _soundOff, just like the sound handler;
// only the manager field differs.
template <>
void SwitchRig<MusicUiHandler>::Wire(Object* m) {
  handler->_musicManager = m;
  handler->_soundOn = on;
  handler->_soundOff = off;
}
template <>
void SwitchRig<VibrationUiHandler>::Wire(Object* m) {
  handler->_vibrationManager = m;
  handler->_vibrationOn = on;
  handler->_vibrationOff = off;
}

// Runs the same check for each handler type with the key its manager stores under. The first rig
// has nothing stored and must show On, and the second starts from a stored 0 and must show Off.
template <class Handler>
void CheckSwitch(const char* key) {
  {
    SwitchRig<Handler> s(nullptr, {});
    EXPECT_TRUE(s.on->activeSelf()) << key;
    EXPECT_FALSE(s.off->activeSelf()) << key;
    // The argument is the wanted state, not a request to flip, so false is off whatever was shown
    // before.
    s.handler->Toggle(false);
    EXPECT_EQ(s.rig.prefs.GetInt(key, 7), 0) << key << ": written through at once";
    EXPECT_FALSE(s.on->activeSelf()) << key;
    EXPECT_TRUE(s.off->activeSelf()) << key;
    s.handler->Toggle(true);
    EXPECT_EQ(s.rig.prefs.GetInt(key, 7), 1) << key;
    EXPECT_TRUE(s.on->activeSelf()) << key;
  }
  SwitchRig<Handler> stored(nullptr, {{key, 0}});
  EXPECT_FALSE(stored.on->activeSelf()) << key << ": shows what is stored";
  EXPECT_TRUE(stored.off->activeSelf()) << key;
}

TEST(SettingsSwitches, EachShowsItsStoredStateAndWritesThrough) {
  CheckSwitch<SoundUiHandler>("Sound");
  CheckSwitch<MusicUiHandler>("Music");
  CheckSwitch<VibrationUiHandler>("Vibrate");
}

TEST(SettingsSwitches, TheMusicSwitchMutesTheTuneAtOnce) {
  SwitchRig<MusicUiHandler> s(nullptr, {});
  s.handler->Toggle(false);
  // Goes through the handler and is checked without a step, so the mute must reach the source
  // during Toggle.
  EXPECT_TRUE(s.rig.track->mute);
}

}  // namespace
}  // namespace gobble
