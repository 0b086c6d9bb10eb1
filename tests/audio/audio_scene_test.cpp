/*
 * Boots the whole game on the shipped content with a temporary data directory and works the audio
 * switches through the real settings card. GameScene boots the game, loads scene 1 and finds the
 * card. The tests press its buttons by name, then read active states, managers and audio sources.
 * Settings reach a second GameScene through the data directory, so two scenes opened on the same
 * path act as one player's run and restart.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "audio/music_manager.h"
#include "audio/sound_manager.h"
#include "audio/sound_ui_handler.h"
#include "audio/vibration_manager.h"
#include "frontend/game.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_audio_output.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "scenes/audio_part.h"
#include "scenes/screens_part.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct GameScene {
  GameOptions options;
  std::unique_ptr<Game> game;
  GameObject* card = nullptr;

  // A failed boot is reported with the text from err and the constructor goes on, because fatal
  // assertions cannot be used in a constructor. A missing canvas, panel or card leaves card null
  // instead of crashing here. Named and Press dereference card, so they need the whole lookup to
  // have succeeded.
  explicit GameScene(const std::filesystem::path& data) {
    options.dataDir = data;
    options.contentDir = testing::ShippedContent();
    game = std::make_unique<Game>(options);
    std::ostringstream err;
    EXPECT_TRUE(game->Boot(err)) << err.str();
    game->world().scenes().LoadSceneNow(1);
    GameObject* canvas = game->world().Find("Game Canvas");
    Transform* panel = canvas ? canvas->transform().Find(screen_names::kSettingsPanel) : nullptr;
    Transform* c = panel ? panel->Find("Settings Card") : nullptr;
    card = c ? &c->gameObject() : nullptr;
  }
  // A button on the settings card, shown or not.
  GameObject* Named(const char* name) const {
    // Depth-first walk with an explicit stack, starting at the card itself. It never looks at the
    // active state, so hidden buttons are found as well. Children are popped last first, so of two
    // siblings with the same name the later one is returned.
    std::vector<Transform*> todo{&card->transform()};
    while (!todo.empty()) {
      Transform* t = todo.back();
      todo.pop_back();
      if (t->gameObject().name == name) return &t->gameObject();
      for (Transform* c : t->children()) todo.push_back(c);
    }
    return nullptr;
  }
  // Invokes the click event directly, without a pointer, so it also works on a hidden button. The
  // name must exist and carry a Button, since neither lookup is checked.
  void Press(const char* name) { Named(name)->GetComponent<Button>()->onClick.Invoke(nullptr, "test"); }
  template <class T>
  T* Manager(const char* object) {
    // The object must be in the scene under this name; a missing one is dereferenced as null.
    return game->world().Find(object)->GetComponent<T>();
  }
};

TEST(AudioInTheGameScene, TheSwitchesSitOnTheSettingsCardClearOfEachOtherAndTheCloseButton) {
  testing::TempDir dir;
  GameScene scene(dir.path() / "data");
  ASSERT_NE(scene.card, nullptr);
  Rect card = scene.card->GetComponent<RectTransform>()->WorldRect();
  std::vector<Rect> rows;
  for (const char* name : {audio_names::kSoundOn, audio_names::kMusicOn, audio_names::kVibrationOn}) {
    GameObject* on = scene.Named(name);
    ASSERT_NE(on, nullptr) << name;
    // The On button's parent is the row that holds the switch, and it is the row's rectangle that
    // must fit on the card.
    Rect r = on->transform().parent()->gameObject().GetComponent<RectTransform>()->WorldRect();
    // The comparisons include equality, so a row may touch the card's edge.
    EXPECT_TRUE(r.xMin() >= card.xMin() && r.xMax() <= card.xMax() && r.yMin() >= card.yMin() && r.yMax() <= card.yMax()) << name;
    rows.push_back(r);
  }
  rows.push_back(scene.Named(screen_names::kSettingsCloseButton)->GetComponent<RectTransform>()->WorldRect());
  // Compares the three rows and the close button pairwise, six pairs in all. Two rectangles
  // overlap when their ranges cross on both axes. The comparisons are strict, so a row ending at y
  // 100 and another starting at y 100 merely touch and pass.
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j)
      EXPECT_FALSE(rows[i].xMin() < rows[j].xMax() && rows[j].xMin() < rows[i].xMax() && rows[i].yMin() < rows[j].yMax() &&
                   rows[j].yMin() < rows[i].yMax())
          << "rows " << i << " and " << j << " overlap";
}

TEST(AudioInTheGameScene, SwitchedOffStaysOffAfterARestart) {
  testing::TempDir dir;
  {
    // The inner scope destroys the first game before the second opens the same directory, so the
    // later checks depend on what was stored and not on live objects.
    GameScene scene(dir.path() / "data");
    ASSERT_NE(scene.card, nullptr);
    EXPECT_TRUE(scene.Named(audio_names::kSoundOn)->activeSelf()) << "a first run starts with everything on";
    // The button shown names the current state and a press reverses it: pressing On switches off,
    // pressing Off switches on.
    scene.Press(audio_names::kSoundOn);
    scene.Press(audio_names::kMusicOn);
    scene.Press(audio_names::kVibrationOn);
    scene.Press(audio_names::kVibrationOff);  // and vibration back on
    EXPECT_TRUE(scene.Manager<MusicManager>(audio_names::kMusicManager)->_audioSource->mute);
    scene.game->Step(1.0f / 60);  // written through with the frame
  }
  GameScene again(dir.path() / "data");
  ASSERT_NE(again.card, nullptr);
  EXPECT_TRUE(again.Named(audio_names::kSoundOff)->activeSelf());
  EXPECT_FALSE(again.Named(audio_names::kSoundOn)->activeSelf());
  EXPECT_TRUE(again.Named(audio_names::kMusicOff)->activeSelf());
  EXPECT_TRUE(again.Named(audio_names::kVibrationOn)->activeSelf());
  EXPECT_FALSE(again.Manager<SoundManager>(audio_names::kSoundManager)->IsOn());
  EXPECT_TRUE(again.Manager<VibrationManager>(audio_names::kVibrationManager)->IsOn());
  AudioSource* track = again.Manager<MusicManager>(audio_names::kMusicManager)->_audioSource;
  EXPECT_TRUE(track->mute);
  EXPECT_TRUE(track->isPlaying()) << "the music runs muted";
}

TEST(AudioInTheGameScene, TheRecordingOutputHearsTheMusicStartAndTheSwitchMuteIt) {
  testing::TempDir dir;
  GameScene scene(dir.path() / "data");
  // Outputs hear plays as they start: this one joins after the scene's music started.
  auto out = std::make_unique<RecordingAudioOutput>();
  // Ownership of the output moves to the game on the next line, so this raw pointer is kept for
  // reading events and is good only as long as the game holds the output.
  RecordingAudioOutput* rec = out.get();
  scene.game->SetAudioOutput(std::move(out));
  AudioSource* track = scene.Manager<MusicManager>(audio_names::kMusicManager)->_audioSource;
  // Plays the track again so that the new output gets a start event. It comes before the switch is
  // pressed, so event 0 is recorded unmuted and its volume can be compared with the coin's below.
  track->Play();
  scene.Press(audio_names::kMusicOn);
  scene.game->Step(1.0f / 60);
  scene.Manager<SoundManager>(audio_names::kSoundManager)->Play(SFx::Coin);
  // Exactly three events: the start, the mute and the coin. The assertion is fatal because the
  // lines below index all three.
  ASSERT_EQ(rec->events().size(), 3u);
  EXPECT_EQ(rec->events()[0].clip, "Music");
  EXPECT_TRUE(rec->events()[0].loop);
  EXPECT_EQ(rec->events()[1].kind, RecordedAudioEvent::Kind::Mute);
  EXPECT_EQ(rec->events()[2].clip, "Coin");
  EXPECT_GT(rec->events()[2].heardVolume, rec->events()[0].heardVolume) << "effects over the music";
}

}  // namespace
}  // namespace gobble
