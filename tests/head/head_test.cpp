/*
 * Tests the head's eating routine, its skin texture, the spawning of heads by face number and the
 * paint splashes. The head chews for one chew time, then shows a reaction through a trigger, a
 * texture, a sound and effects; a winning reaction stays, while a feed without a win returns to
 * rest after a second chew time and calls back. The tests step the world by chosen multiples of
 * the chew time, so that each check falls between two known moments of the routine. Splashes are
 * checked by counting tinted materials and created bursts.
 */
#include <gtest/gtest.h>

#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/head.h"
#include "head/splashes.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;
// One chew lasts 18 frames at 60 a second. Waits below are built from this value, so changing it
// moves them too.
constexpr float kChew = 0.3f;

// A head as the face templates make it. Its controller only declares the parameters (no
// transitions), so every trigger set stays visible.
struct HeadRig {
  World world{19};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Material* skin = world.CreateAsset<Material>("skin");
  Texture* normal = world.CreateAsset<Texture>("normal");
  Texture* spicy = world.CreateAsset<Texture>("spicy");
  Texture* disgust = world.CreateAsset<Texture>("disgust");
  Animator* animator = nullptr;
  Head* head = nullptr;
  ParticleSystem* fire = nullptr;
  ParticleSystem* drool = nullptr;
  // Needs bus, so it is declared after it. It listens before the constructor builds the head, and
  // as the last member it is destroyed before the world that owns the bus.
  SignalRecorder<SoundSignal> sounds{*bus};

  HeadRig() {
    auto* c = world.CreateAsset<AnimatorController>("head");
    for (const char* t : {HeadAnim::kBite, HeadAnim::kChew, HeadAnim::kSmile, HeadAnim::kHot, HeadAnim::kTerrible,
                          HeadAnim::kForceSmile, HeadAnim::kReset, HeadAnim::kResetInstant})
      c->AddTrigger(t);
    c->AddBool(HeadAnim::kOpen);
    c->AddState("Idle", 1, true);
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Head");
    animator = go->AddComponent<Animator>(c);
    auto* anim = go->AddComponent<HeadAnim>();
    anim->_signalBus = bus;
    anim->_anim = animator;
    auto* tex = go->AddComponent<HeadTex>();
    tex->_mat = skin;
    tex->_normal = normal;
    tex->_spicy = spicy;
    tex->_disgust = disgust;
    fire = world.CreateGameObject("Fire", &go->transform())->AddComponent<ParticleSystem>();
    // Without this a system could be playing from the start, and isPlaying would no longer prove
    // that the head started it.
    fire->main.playOnAwake = false;
    drool = world.CreateGameObject("Drool", &go->transform())->AddComponent<ParticleSystem>();
    drool->main.playOnAwake = false;
    head = go->AddComponent<Head>();
    head->_signalBus = bus;
    head->_headAnimator = anim;
    head->_headTexture = tex;
    head->_fireFx = fire;
    head->_waterFxs = {drool};
    head->_chewTime = kChew;
    world.EndBatch();
  }
  bool Set(const char* trigger) const { return animator->IsTriggerSet(Animator::StringToHash(trigger)); }
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
};

TEST(Head, EachVerdictHasItsReactionAndAWinningOneStaysUntilTheRefresh) {
  struct Case {
    Taste taste;
    const char* trigger;
    // A pointer to member, because the textures belong to a rig and every case builds its own; the
    // table can name the field but not yet the object.
    Texture* HeadRig::*texture;
    SFx sound;
    bool flames;
  } cases[] = {
      {Taste::Normal, HeadAnim::kSmile, &HeadRig::normal, SFx::FaceHappy, false},
      {Taste::Hot, HeadAnim::kHot, &HeadRig::spicy, SFx::FaceSpicy, true},
      {Taste::Terrible, HeadAnim::kTerrible, &HeadRig::disgust, SFx::FaceGag, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.taste));
    HeadRig rig;
    rig.head->Eat(c.taste);
    EXPECT_TRUE(rig.Set(HeadAnim::kChew));
    EXPECT_EQ(rig.sounds.Last<SoundSignal>().Sfx, SFx::FaceChew);
    EXPECT_TRUE(rig.drool->isPlaying());
    // 0.35 s is 21 frames, three past the end of the 18-frame chew, so the reaction has just been
    // shown.
    rig.Run(kChew + 0.05f);
    EXPECT_TRUE(rig.Set(c.trigger));
    EXPECT_FALSE(rig.drool->isEmitting());
    EXPECT_EQ(rig.skin->mainTexture(), rig.*c.texture);
    EXPECT_EQ(rig.sounds.Last<SoundSignal>().Sfx, c.sound);
    EXPECT_EQ(rig.fire->isPlaying(), c.flames);
    // Another 54 frames is far more than the second chew time after which a feed without a win
    // resets, so a missing reset here means the reaction is held.
    rig.Run(kChew * 3);
    EXPECT_FALSE(rig.Set(HeadAnim::kReset)) << "a winning reaction is kept";
    EXPECT_EQ(rig.skin->mainTexture(), rig.*c.texture);
  }
}

TEST(Head, FeedingWithoutAWinReturnsToRestAndCallsBackAfterTwoChews) {
  HeadRig rig;
  int called = 0;
  rig.head->Feed(Taste::Hot, false, [&] { ++called; });
  // 27 frames lie between the reaction at 18 and the return to rest at 36: the spicy face shows
  // but the callback has not run.
  rig.Run(kChew * 1.5f);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(rig.skin->mainTexture(), rig.spicy);
  // 18 more frames make 45, past the 36 of two chews, so rest, reset trigger and callback must all
  // have come, the callback once.
  rig.Run(kChew);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(rig.skin->mainTexture(), rig.normal);
  EXPECT_TRUE(rig.Set(HeadAnim::kReset));
  EXPECT_FALSE(rig.fire->isEmitting());
  EXPECT_FALSE(rig.head->HasPendingCallback());
}

TEST(Head, AWinningFeedKeepsItsCallbackUntilTheMouthOpensWhichCutsTheReactionShort) {
  HeadRig rig;
  int called = 0;
  // Set by hand so the test can show that opening the mouth clears the reaction triggers and
  // leaves this one alone.
  rig.animator->SetTrigger(Animator::StringToHash(HeadAnim::kBite));
  rig.head->Feed(Taste::Normal, true, [&] { ++called; });
  // 72 frames is twice the time after which a feed without a win would have called back.
  rig.Run(kChew * 4);
  EXPECT_EQ(called, 0) << "pending while the reaction stays";
  // The two callbacks add different amounts, so the total tells which ran: 10 is the second alone,
  // 1 the first alone and 11 both.
  rig.head->Feed(Taste::Terrible, true, [&] { called += 10; });  // replaces the pending one
  // Nine frames are half a chew, so the second feed has not reached its reaction when the mouth
  // opens.
  rig.Run(kChew * 0.5f);
  rig.head->Mouth(true);
  EXPECT_EQ(called, 10);
  EXPECT_TRUE(rig.Set(HeadAnim::kResetInstant));
  for (const char* cleared : {HeadAnim::kSmile, HeadAnim::kHot, HeadAnim::kTerrible, HeadAnim::kChew})
    EXPECT_FALSE(rig.Set(cleared)) << cleared;
  EXPECT_TRUE(rig.Set(HeadAnim::kBite)) << "a bite is not a reaction";
  EXPECT_TRUE(rig.animator->GetBool(HeadAnim::kOpen));
  // The interrupted chew had 9 frames left; 36 would be enough for its reaction to appear if the
  // routine were still running.
  rig.Run(kChew * 2);
  EXPECT_NE(rig.skin->mainTexture(), rig.disgust) << "the stopped routine never reacted";
  // Closing the mouth must not run the callback again, so the count stays at 10.
  rig.head->Mouth(false);
  EXPECT_FALSE(rig.animator->GetBool(HeadAnim::kOpen));
  EXPECT_EQ(called, 10);
}

TEST(Head, TheChewingAnimationsEventAnnouncesTheChew) {
  HeadRig rig;
  SignalRecorder<FoodChewingSignal> rec(*rig.bus);
  AnimationEvent e;
  e.functionName = HeadAnim::kChewEvent;
  // Dispatched by hand, since the rig's controller has no chewing animation to raise the event.
  rig.head->gameObject().GetComponent<HeadAnim>()->DispatchAnimationEvent(e, nullptr);
  EXPECT_EQ(rec.Count<FoodChewingSignal>(), 1);
}

TEST(HeadTex, TheSharedMaterialNeverKeepsAReactionFace) {
  HeadRig rig;
  rig.head->Eat(Taste::Terrible);
  rig.Run(kChew * 2);
  ASSERT_EQ(rig.skin->mainTexture(), rig.disgust);
  // The material is an asset of the world and outlives the head, so a reaction left on it would
  // appear on the next user of the skin. The step lets the destruction take effect before the
  // check.
  rig.world.Destroy(&rig.head->gameObject());
  rig.world.Step(kDt);
  EXPECT_EQ(rig.skin->mainTexture(), rig.normal);
}

TEST(HeadSpawner, LoadsTheEatingHeadOfTheSelectedFaceByItsTwoDigitNumber) {
  // The number is padded to at least two digits and never cut: 3 becomes 03, 12 stays 12 and 123
  // keeps all three.
  EXPECT_EQ(FaceTemplatePath("Heads/Eat/", 0), "Heads/Eat/00");
  EXPECT_EQ(FaceTemplatePath("Heads/Eat/", 3), "Heads/Eat/03");
  EXPECT_EQ(FaceTemplatePath("Heads/Clean/", 12), "Heads/Clean/12");
  EXPECT_EQ(FaceTemplatePath("Heads/Eat/", 123), "Heads/Eat/123");

  MemoryPrefsStore prefs;
  World world;
  world.SetPrefs(&prefs);
  auto* index = world.CreateAsset<ObservableIntPrefsVariable>("face", &prefs, "HeadIndex");
  index->SetValue(12);
  world.templates().Register("Heads/Eat/12", [](World& w) {
    GameObject* go = w.CreateGameObject("Twelve");
    // A component, but not one that serves as a head model, so the template loads and the search
    // for the model fails.
    go->AddComponent<HeadManager>();
    return go;
  });
  world.BeginBatch();
  auto* spawner = world.CreateGameObject("Spawner")->AddComponent<HeadSpawner>();
  spawner->_headIndex = index;
  // With spawning on awake the failure would come while the scene is being built, outside
  // EXPECT_THROW. Switched off, Head() is null until Spawn is called.
  spawner->_spawnOnAwake = false;
  world.EndBatch();
  EXPECT_EQ(spawner->Head(), nullptr);
  EXPECT_THROW(spawner->Spawn(), std::runtime_error) << "a template without a head model is a content fault";
}

// ---- Splashes ----

struct SplashRig {
  World world{23};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  std::vector<Material*> decals;
  Splashes* splashes = nullptr;
  int bursts = 0;

  SplashRig(int decalCount, int maxToChange) {
    for (int i = 0; i < decalCount; ++i) decals.push_back(world.CreateAsset<Material>("decal"));
    world.templates().Register("Burst", [this](World& w) {
      ++bursts;
      return w.CreateGameObject("Burst Fx");
    });
    world.BeginBatch();
    GameObject* mouth = world.CreateGameObject("Mouth");
    mouth->transform().SetPosition({0, 2, 9});
    splashes = world.CreateGameObject("Splashes")->AddComponent<Splashes>();
    splashes->_signalBus = bus;
    splashes->_mouth = mouth;
    splashes->_maxSplashesToChange = maxToChange;
    splashes->_splashes = decals;
    // Both paints share one template, so a single counter covers them. Purple has no entry, and a
    // test below depends on that.
    splashes->_bursts = {{Paint::Red, {1, 0, 0, 1}, "Burst"}, {Paint::Green, {0, 1, 0, 1}, "Burst"}};
    world.EndBatch();
  }
  // Counts decals whose whole colour equals c; each comparison adds 0 or 1.
  int Tinted(Color c) const {
    int n = 0;
    for (Material* m : decals) n += m->color() == c;
    return n;
  }
};

TEST(Splashes, EachSplashTintsSeveralDistinctDecalsAndMakesABurstAtTheMouth) {
  SplashRig rig(5, 3);
  EXPECT_EQ(rig.Tinted(Color::Clear()), 5) << "cleared on creation";
  for (int i = 0; i < 20; ++i) {
    // Cleared before each splash, because tints left from earlier rounds would add up and push the
    // count past the limit of 3.
    for (Material* m : rig.decals) m->SetColor(Color::Clear());
    rig.splashes->Splash(Paint::Red);
    int tinted = rig.Tinted({1, 0, 0, 1});
    // The count is of materials, so a decal picked twice would count once; at least 2 tinted
    // therefore means at least two different decals. Twenty rounds are run because the number may
    // differ between splashes.
    EXPECT_GE(tinted, 2);
    EXPECT_LE(tinted, 3);
  }
  EXPECT_EQ(rig.bursts, 20);
  EXPECT_EQ(rig.world.Find("Burst Fx")->transform().position(), (Vec3{0, 2, 9}));
  EXPECT_EQ(rig.splashes->Paints(), std::vector<Paint>{Paint::Red}) << "each colour is remembered once";
}

TEST(Splashes, TwoDecalsAreBothTintedAndALimitAboveTheirCountChangesNothing) {
  // The limit of 9 exceeds the 2 decals, so the choice has to stop at the number that exists.
  SplashRig rig(2, 9);
  rig.splashes->Splash(Paint::Green);
  EXPECT_EQ(rig.Tinted({0, 1, 0, 1}), 2);
}

TEST(Splashes, AColourWithoutABurstIsRememberedButDrawsNothing) {
  SplashRig rig(4, 3);
  rig.splashes->Splash(Paint::Purple);
  EXPECT_EQ(rig.bursts, 0);
  EXPECT_EQ(rig.Tinted(Color::Clear()), 4);
  EXPECT_EQ(rig.splashes->Paints(), std::vector<Paint>{Paint::Purple});
}

TEST(Splashes, ChewingSplashesInEatenColoursAndARefreshWipesEverything) {
  SplashRig rig(4, 3);
  rig.bus->Fire(FoodChewingSignal());
  EXPECT_EQ(rig.bursts, 0) << "nothing eaten yet";
  rig.splashes->Inject(Paint::Green, true);
  rig.splashes->Inject(Paint::Green, false);
  // Splash keeps one entry per colour, but Inject adds one for each call, so two greens are held.
  // The chew below still makes a single burst.
  EXPECT_EQ(rig.splashes->Paints().size(), 2u) << "injected colours may repeat";
  rig.bus->Fire(FoodChewingSignal());
  EXPECT_EQ(rig.bursts, 1);
  EXPECT_GE(rig.Tinted({0, 1, 0, 1}), 2);
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_TRUE(rig.splashes->Paints().empty());
  EXPECT_EQ(rig.Tinted(Color::Clear()), 4);
}

}  // namespace
}  // namespace gobble
