// The new face's reveal on its own: which face it stands on its stage, its camera and confetti
// while it is up, and what it leaves behind when it closes.
#include <gtest/gtest.h>

#include "core/prefs_variable.h"
#include "head/head_interfaces.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_builder.h"
#include "screens/face_reveal.h"

namespace gobble {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLayer = 16;

// A reveal card on a canvas and, apart from it, a stage with the stand, the rays, the camera and
// the confetti. Open and Close toggle the card alone, so whatever changes on the stage is the
// reveal's own doing.
struct RevealRig {
  MemoryPrefsStore prefs;
  World world{3};
  ObservableIntPrefsVariable* index = nullptr;
  FaceReveal* reveal = nullptr;
  Camera* camera = nullptr;
  ParticleSystem* confetti = nullptr;
  Transform* stand = nullptr;

  RevealRig() {
    world.SetPrefs(&prefs);
    index = world.CreateAsset<ObservableIntPrefsVariable>("face", &prefs, "HeadIndex");
    // One template for each of the two names given to the reveal. The index is captured by value
    // because the builder is called long after the loop variable is gone.
    for (int i = 0; i < 2; ++i)
      world.templates().Register(FaceTemplatePath("Heads/Clean/", i), [i](World& w) {
        GameObject* root = w.CreateGameObject(i == 0 ? "Clean Face Sunny" : "Clean Face Minty");
        // A child, so that a test can tell whether the layer reaches the whole face or just its
        // root.
        w.CreateGameObject("Skull", &root->transform());
        return root;
      });
    world.BeginBatch();
    GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    Image* card = MakeImage(world, "Face Reveal", canvas->transform(), UiRect::At({0.5f, 0.5f}, {400, 400}), Color::White());
    Image* frame = MakeImage(world, "Frame", card->transform(), UiRect::At({0.5f, 0.6f}, {300, 200}), Color::Black());
    Text* title = MakeText(world, "Name", card->transform(), UiRect::At({0.5f, 0.1f}, {300, 50}), "", 30, Color::Black());
    GameObject* stage = world.CreateGameObject("Stage");
    stand = &world.CreateGameObject("Stand", &stage->transform())->transform();
    GameObject* rays = world.CreateGameObject("Rays", &stage->transform());
    GameObject* eye = world.CreateGameObject("Eye", &stage->transform());
    camera = eye->AddComponent<Camera>();
    confetti = world.CreateGameObject("Confetti", &stage->transform())->AddComponent<ParticleSystem>();
    // With no autoplay, no loop and no steady rate, the single burst is the only source of
    // particles, and it needs someone to play the system. Live confetti therefore shows that the
    // reveal started it.
    confetti->main.playOnAwake = false;
    confetti->main.looping = false;
    confetti->emission.rateOverTime = 0;
    confetti->emission.bursts.push_back({0, 8});
    reveal = card->gameObject().AddComponent<FaceReveal>();
    reveal->_headIndex = index;
    reveal->_names = {"Sunny", "Minty"};
    reveal->_camera = camera;
    reveal->_frame = &frame->rectTransform();
    reveal->_stand = stand;
    reveal->_rays = &rays->transform();
    reveal->_confetti = {confetti};
    reveal->_title = title;
    reveal->_layer = kLayer;
    // Hidden before the batch ends, so that the first Open is a real change from inactive to
    // active.
    card->gameObject().SetActive(false);
    world.EndBatch();
    world.Step(kFrame);
  }
  void Open() { reveal->gameObject().SetActive(true); }
  void Close() { reveal->gameObject().SetActive(false); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
};

TEST(FaceReveal, ShowsTheFaceTheIndexHoldsPoppingInWhileItsCameraAndConfettiRun) {
  RevealRig rig;
  EXPECT_FALSE(rig.camera->enabled()) << "no picture while closed";
  // Set before opening, because the face is checked straight after Open, with no frame in between:
  // the reveal picks it while it is being shown.
  rig.index->SetValue(1);
  rig.Open();
  GameObject* face = rig.reveal->Face();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->name, "Clean Face Minty");
  EXPECT_EQ(face->transform().parent(), rig.stand);
  EXPECT_EQ(face->layer, kLayer);
  EXPECT_EQ(face->transform().children()[0]->gameObject().layer, kLayer) << "all of it, on the layer only its camera draws";
  EXPECT_EQ(rig.reveal->_title->text(), "Minty");
  EXPECT_TRUE(rig.camera->enabled());
  EXPECT_TRUE(rig.confetti->IsAlive());
  // 3 frames are 0.05 s, early enough to catch the stand between nothing and full size. The 60
  // frames that follow let the growth finish.
  rig.Steps(3);
  const float early = rig.stand->localScale().x;
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 0.9f) << "it grows in";
  rig.Steps(60);
  EXPECT_NEAR(rig.stand->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(rig.reveal->_title->transform().localScale().x, 1.0f, 1e-3f) << "the name has popped in";
  // The camera draws into the frame: its viewport is the frame's share of the screen.
  Rect frame = rig.reveal->_frame->WorldRect();
  // A camera's viewport is a share of the screen from 0 to 1, so the frame's width is divided by
  // the screen's width before the two are compared.
  const float w = static_cast<float>(rig.world.render().screenWidth());
  EXPECT_NEAR(rig.camera->rect.width, frame.width / w, 1e-4f);
}

TEST(FaceReveal, ClosingTakesTheFaceAwayAndTheNextRevealShowsTheNextFaceAlone) {
  RevealRig rig;
  rig.index->SetValue(1);
  rig.Open();
  rig.Steps(2);
  // A Ref reads null once its object is destroyed. A plain pointer kept across the close would
  // dangle and could not be checked.
  Ref<GameObject> first(rig.reveal->Face());
  rig.Close();
  // One frame goes by before the face is expected to be gone, so the test does not ask for its
  // removal within Close itself.
  rig.Steps(1);
  EXPECT_EQ(first.Get(), nullptr) << "the face leaves with the reveal";
  EXPECT_FALSE(rig.camera->enabled());
  // The burst was only 2 frames old at the close, so an empty system means that its particles were
  // cleared, not merely that it stopped emitting.
  EXPECT_EQ(rig.confetti->particleCount(), 0);
  // The unlocks wrapped round to the first face.
  rig.index->SetValue(0);
  rig.Open();
  rig.Steps(1);
  ASSERT_NE(rig.reveal->Face(), nullptr);
  EXPECT_EQ(rig.reveal->Face()->name, "Clean Face Sunny");
  // Just the new face on the stand: an earlier one left behind would make two.
  EXPECT_EQ(rig.stand->children().size(), 1u);
  EXPECT_EQ(rig.reveal->_title->text(), "Sunny");
}

}  // namespace
}  // namespace gobble
