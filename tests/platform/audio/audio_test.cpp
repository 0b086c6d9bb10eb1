// Playback bookkeeping: every play is recorded with clip, volume, source and frame; one-shots
// overlap; mute keeps a sound going at volume 0; pausing all audio stops the audio clock.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {
namespace {

// One step of a sixtieth of a second turns frame counts into seconds throughout these tests: 15
// steps are 0.25 s, 60 are 1 s.
constexpr float kDt = 1.0f / 60;

// The clips and sources are created through world, so world has to be the first member:
// initializers run in declaration order. At 60 steps a second the 0.5 s coin lasts 30 frames and
// the 2 s theme 120, which is where the step counts in the tests come from.
struct AudioScene {
  World world;
  AudioClip* coin = world.CreateAsset<AudioClip>("Coin", 0.5f);
  AudioClip* music = world.CreateAsset<AudioClip>("Theme", 2.0f);
  AudioSource* sfx;
  AudioSource* bgm;
  AudioScene() {
    sfx = world.CreateGameObject("SoundManager")->AddComponent<AudioSource>();
    GameObject* m = world.CreateGameObject("MusicManager");
    bgm = m->AddComponent<AudioSource>();
    // Switched off before the clip is set, so the music starts only on an explicit Play() and the
    // tests can count records exactly.
    bgm->playOnAwake = false;
    bgm->clip = music;
  }
};

// The first coin starts at frame 1 and would end around frame 31, the second starts at frame 16
// and ends around 46. The checks fall at frames 16, 32 and 47, one frame past each end, so
// rounding in the summed steps cannot tip them.
TEST(AudioPlayback, OneShotsOverlapAndAreRecorded) {
  AudioScene s;
  s.world.Step(kDt);
  s.sfx->PlayOneShot(s.coin, 0.7f);
  s.world.Step(kDt, 15);  // 0.25 s
  s.sfx->PlayOneShot(s.coin, 0.3f);
  EXPECT_EQ(s.world.audio().ActiveVoices().size(), 2u) << "the second coin does not cut the first";

  const auto& plays = s.world.audio().plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "Coin");
  EXPECT_EQ(plays[0].source, "SoundManager");
  // The reference must lead back to the very component, which the object name in source alone
  // would not prove.
  EXPECT_EQ(plays[0].sourceRef.Get(), s.sfx);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
  EXPECT_TRUE(plays[0].oneShot);
  EXPECT_EQ(plays[0].frame, 1);
  EXPECT_EQ(plays[1].frame, 16);

  s.world.Step(kDt, 16);  // the first coin is over, the second still sounds
  EXPECT_EQ(s.world.audio().ActiveVoices().size(), 1u);
  EXPECT_TRUE(s.sfx->isPlaying());
  s.world.Step(kDt, 15);
  EXPECT_FALSE(s.sfx->isPlaying());
  EXPECT_TRUE(s.world.audio().ActiveVoices().empty());
}

TEST(AudioPlayback, MutedMusicKeepsPlaying) {
  AudioScene s;
  s.bgm->loop = true;
  s.bgm->SetVolume(0.6f);
  s.bgm->Play();
  s.world.Step(kDt, 30);
  s.bgm->mute = true;
  s.world.Step(kDt, 60);
  EXPECT_TRUE(s.bgm->isPlaying());
  EXPECT_FLOAT_EQ(s.bgm->HeardVolume(), 0);
  s.bgm->mute = false;
  EXPECT_FLOAT_EQ(s.bgm->HeardVolume(), 0.6f);
  // 30 steps before muting and 60 while muted make 1.5 s. The tolerance absorbs the rounding of
  // adding 1/60 ninety times.
  EXPECT_NEAR(s.bgm->time(), 1.5f, 1e-3f) << "position runs on while muted";
  s.world.Step(kDt, 60);  // past the clip's end: loops
  EXPECT_TRUE(s.bgm->isPlaying());
  // 2.5 s played in a 2 s clip leaves the position at 0.5 s.
  EXPECT_NEAR(s.bgm->time(), 0.5f, 1e-3f);
  // Muting, unmuting and wrapping round the loop add no records; the single Play() stays the one
  // entry.
  ASSERT_EQ(s.world.audio().plays().size(), 1u);
  EXPECT_TRUE(s.world.audio().plays()[0].loop);
  s.bgm->Stop();
  EXPECT_FALSE(s.bgm->isPlaying());
}

TEST(AudioPlayback, PausingAllAudioStopsTheClock) {
  AudioScene s;
  s.bgm->Play();  // 2 s, no loop
  s.world.Step(kDt, 60);
  s.world.audio().SetPaused(true);
  // 120 steps would be enough to finish the whole clip if the pause did not hold its position.
  s.world.Step(kDt, 120);
  EXPECT_TRUE(s.bgm->isPlaying()) << "paused sounds go on when audio resumes";
  EXPECT_TRUE(s.world.audio().ActiveVoices().empty()) << "nothing sounds meanwhile";
  EXPECT_NEAR(s.bgm->time(), 1.0f, 1e-3f);
  s.sfx->PlayOneShot(s.coin);
  EXPECT_TRUE(s.world.audio().plays().back().whileAudioPaused);
  s.world.audio().SetPaused(false);
  // The clip has 1 s left, 60 frames. After 59 it must still play, and two more put it one frame
  // past the end.
  s.world.Step(kDt, 59);
  EXPECT_TRUE(s.bgm->isPlaying());
  s.world.Step(kDt, 2);
  EXPECT_FALSE(s.bgm->isPlaying()) << "ends a pause's length later than without it";
}

TEST(AudioPlayback, SourcePauseAndTimeScaleAreSeparate) {
  AudioScene s;
  s.bgm->Play();
  s.world.time().timeScale = 0;  // the game pauses, audio runs on real time
  s.world.Step(kDt, 30);
  EXPECT_NEAR(s.bgm->time(), 0.5f, 1e-3f);
  s.bgm->Pause();
  // Pausing one source makes isPlaying() false, whereas pausing all audio leaves it true.
  EXPECT_FALSE(s.bgm->isPlaying());
  s.world.Step(kDt, 30);
  s.bgm->UnPause();
  EXPECT_TRUE(s.bgm->isPlaying());
  EXPECT_NEAR(s.bgm->time(), 0.5f, 1e-3f);
}

TEST(AudioPlayback, ListenerVolumeAndPlayOnEnable) {
  AudioScene s;
  s.world.audio().SetListenerVolume(0.5f);
  GameObject* go = s.world.CreateGameObject("Jingle");
  // The object is inactive before the source is added, leaving time to set clip and volume before
  // activation triggers the play.
  go->SetActive(false);
  AudioSource* src = go->AddComponent<AudioSource>();
  src->clip = s.coin;
  src->SetVolume(0.8f);
  EXPECT_TRUE(s.world.audio().plays().empty()) << "inactive: nothing plays yet";
  go->SetActive(true);
  ASSERT_EQ(s.world.audio().plays().size(), 1u);
  // Source volume 0.8 times listener volume 0.5 gives 0.4.
  EXPECT_FLOAT_EQ(s.world.audio().plays()[0].heardVolume, 0.4f);
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying()) << "disabling stops the source";
}

TEST(AudioPlayback, MisuseIsLoggedAndRecordsAreBounded) {
  // Installed before the calls that log, so that their warnings are captured.
  CaptureSink capture;
  AudioScene s;
  s.sfx->PlayOneShot(nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "PlayOneShot was called with a null AudioClip."));
  s.sfx->SetEnabled(false);
  s.sfx->PlayOneShot(s.coin);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
  EXPECT_TRUE(s.world.audio().plays().empty());

  s.sfx->SetEnabled(true);
  s.world.audio().SetRecordLimit(3);
  // Volumes run 0.1, 0.2, 0.3, 0.4, 0.5. With a limit of 3 the first two are dropped, so the front
  // record has 0.3.
  for (int i = 0; i < 5; ++i) s.sfx->PlayOneShot(s.coin, 0.1f * static_cast<float>(i + 1));
  auto taken = s.world.audio().TakePlays();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_FLOAT_EQ(taken.front().volume, 0.3f) << "the oldest records go first";
  // TakePlays() hands the records over and leaves the list empty.
  EXPECT_TRUE(s.world.audio().plays().empty());
}

}  // namespace
}  // namespace gobble
