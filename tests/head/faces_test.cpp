/*
 * Drives the face components inside a real World and checks how heads are swapped, how the end
 * face is shown and how the mouth travels with the head. Each rig builds a prefs store, a world
 * and a bus, registers small templates, assigns component fields between BeginBatch and EndBatch,
 * and leaves the test to fire signals. Effects that belong to the signal itself are checked
 * straight after Fire; animations and destruction are checked once the world has stepped by frames
 * of a sixtieth of a second. Small doubles stand in for heads, meter and splashes and record what
 * was asked of them.
 */
#include <gtest/gtest.h>

#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/faces.h"
#include "head/head.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

// A head that only remembers being asked to smile.
class SmilingHead : public Component, public IHeadModel {
  GOBBLE_COMPONENT(SmilingHead)
 public:
  GameObject& HeadObject() const override { return gameObject(); }
  void Bite() override {}
  void Eat(Taste) override {}
  void Smile() override { ++smiles; }
  void Feed(Taste, bool, std::function<void()>) override {}
  void Mouth(bool) override {}
  void SetController(AnimatorController*) override {}
  int smiles = 0;
};

// Holds the two rects the unlock animates. Both are null until the rig fills them in, which it
// does before the unlocker is given this provider.
class MeterRects : public Object, public IMeterTransformProvider {
 public:
  RectTransform* Meter() const override { return meter; }
  RectTransform* Text() const override { return text; }
  RectTransform* meter = nullptr;
  RectTransform* text = nullptr;
};

// Counts the wipes, so a test can tell one clear during a swap from none or several.
class SplashLog : public Object, public ISplashVanisher {
 public:
  void Clear() override { ++clears; }
  int clears = 0;
};

// Declaration order matters: prefs comes before world, so the store outlives the world that points
// to it, and world comes before the assets whose initializers call it. headIndex is created in the
// constructor instead, after SetPrefs.
struct FacesRig {
  MemoryPrefsStore prefs;
  World world{13};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* headIndex;
  MeterRects* meter = world.CreateAsset<MeterRects>("meter");
  SplashLog* splashes = world.CreateAsset<SplashLog>("splashes");
  HeadSpawner* spawner = nullptr;
  FaceUnlocker* unlocker = nullptr;
  // At 60 frames a second one shrink or one growth takes 12 frames; the tests give their waits as
  // multiples of this.
  static constexpr float kPop = 0.2f;

  explicit FacesRig(int faces, int index) {
    world.SetPrefs(&prefs);
    headIndex = world.CreateAsset<ObservableIntPrefsVariable>("face", &prefs, "HeadIndex");
    // Set before the spawner exists, so the first head it makes is the one with this index.
    headIndex->SetValue(index);
    // Each factory takes i by value because it runs after the loop has ended. The number in the
    // object's name is what Head(i) searches for.
    for (int i = 0; i < faces; ++i) {
      world.templates().Register(FaceTemplatePath("Heads/Eat/", i), [i](World& w) {
        GameObject* go = w.CreateGameObject("Eat " + std::to_string(i));
        // A size other than 1 lets a test tell growth back to the template's scale from growth to
        // a plain unit scale.
        go->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        go->AddComponent<SmilingHead>();
        return go;
      });
      world.templates().Register(FaceTemplatePath("Heads/Clean/", i), [i](World& w) { return w.CreateGameObject("Clean " + std::to_string(i)); });
    }
    world.BeginBatch();
    meter->meter = world.CreateGameObject("Meter Bar")->AddComponent<RectTransform>();
    meter->text = world.CreateGameObject("Meter Text")->AddComponent<RectTransform>();
    // Hidden at first, so finding it active later proves that the swap turned it on.
    meter->text->gameObject().SetActive(false);
    GameObject* area = world.CreateGameObject("Head Area");
    spawner = area->AddComponent<HeadSpawner>();
    spawner->_headIndex = headIndex;
    unlocker = area->AddComponent<FaceUnlocker>();
    unlocker->_signalBus = bus;
    unlocker->_headIndex = headIndex;
    unlocker->_headFactory = spawner;
    unlocker->_splashes = splashes;
    unlocker->_meterView = meter;
    unlocker->_headPopDuration = kPop;
    // Equals the number of registered templates, so an index that wraps within 0 to faces - 1
    // always has a template to load.
    unlocker->_totalHeads = faces;
    world.EndBatch();
    world.Step(kDt);  // first frame: the unlocker takes the spawned head as current
  }
  // Finds a head by the name its template gave it. The result is null once that head is destroyed,
  // which the tests take as proof of removal.
  GameObject* Head(int i) const { return world.Find("Eat " + std::to_string(i)); }
  // Rounds to the nearest whole frame, since a plain cast would lose a frame when the quotient
  // falls just under an integer. For example 0.12 s is 7.2 frames, plus 0.5 is 7.7, so 7 frames
  // are stepped.
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
};

TEST(FaceUnlocker, AFullMeterSelectsTheNextFaceAndWrapsAfterTheLast) {
  struct Case {
    // With 5 faces the valid indexes are 0 to 4, so 4 wraps to 0 while 0 moves to 1; with 6 faces
    // index 3 is not the last and moves to 4.
    int faces, index, next;
  } cases[] = {{5, 4, 0}, {5, 0, 1}, {6, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.faces) + " faces, index " + std::to_string(c.index));
    FacesRig rig(c.faces, c.index);
    rig.bus->Fire(MeterFilledSignal());
    // The world is not stepped after Fire, so both the variable and the store must have moved on
    // before the animation has run.
    EXPECT_EQ(rig.headIndex->Value(), c.next);
    EXPECT_EQ(rig.prefs.GetInt("HeadIndex"), c.next) << "the unlocked face is stored";
  }
}

TEST(FaceUnlocker, TheOldHeadAndTheBarShrinkAwayThenTheNewHeadGrowsInAndSmiles) {
  FacesRig rig(5, 4);
  SignalRecorder<FaceUnlockedSignal> rec(*rig.bus);
  GameObject* old = rig.Head(4);
  ASSERT_NE(old, nullptr);
  rig.bus->Fire(MeterFilledSignal());
  GameObject* next = rig.Head(0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->transform().localScale(), Vec3::Zero()) << "it grows from nothing";
  // Six frames are half of the shrink, so the old head must be smaller but the unlock not yet
  // announced.
  rig.Run(FacesRig::kPop * 0.5f);
  EXPECT_LT(old->transform().localScale().x, 1.5f);
  EXPECT_EQ(rec.Count<FaceUnlockedSignal>(), 0);
  // Seven more frames make 13, one past the 12 of the shrink: the old head is gone and the second
  // half of the swap has begun.
  rig.Run(FacesRig::kPop * 0.6f);
  EXPECT_EQ(rig.Head(4), nullptr) << "the old head is gone";
  EXPECT_FALSE(rig.meter->meter->gameObject().activeSelf());
  EXPECT_TRUE(rig.meter->text->gameObject().activeSelf());
  EXPECT_EQ(rig.splashes->clears, 1);
  EXPECT_EQ(next->GetComponent<SmilingHead>()->smiles, 1);
  EXPECT_EQ(rec.Count<FaceUnlockedSignal>(), 1);
  // Fourteen further frames cover the 12-frame growth, so head and text have both reached full
  // size.
  rig.Run(FacesRig::kPop * 1.2f);
  EXPECT_NEAR(next->transform().localScale().x, 1.5f, 1e-4f) << "back to the template's own size";
  EXPECT_NEAR(rig.meter->text->transform().localScale().x, 1.0f, 1e-4f);
  // The unlocker must now hold the new head, or the next unlock would shrink the wrong object.
  EXPECT_EQ(rig.unlocker->CurrentHead(), next->GetComponent<SmilingHead>());
}

TEST(FaceUnlocker, ASecondUnlockSwapsOutTheHeadTheFirstBroughtIn) {
  FacesRig rig(5, 1);
  rig.bus->Fire(MeterFilledSignal());
  // Thirty-six frames let the shrink and the growth, 24 together, finish, so the second signal
  // meets a settled head and not a swap under way.
  rig.Run(FacesRig::kPop * 3);
  rig.bus->Fire(MeterFilledSignal());
  rig.Run(FacesRig::kPop * 3);
  EXPECT_EQ(rig.Head(1), nullptr);
  EXPECT_EQ(rig.Head(2), nullptr) << "the head of the first unlock went in the second";
  ASSERT_NE(rig.Head(3), nullptr);
  EXPECT_EQ(rig.headIndex->Value(), 3);
}

// Declares its members in the same order as FacesRig and for the same reasons. No frame is stepped
// here, so the end face has to be in place by the time EndBatch returns.
struct EndFaceRig {
  MemoryPrefsStore prefs;
  World world{17};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* headIndex;
  EndFace* endFace = nullptr;

  explicit EndFaceRig(int index) {
    world.SetPrefs(&prefs);
    headIndex = world.CreateAsset<ObservableIntPrefsVariable>("face", &prefs, "HeadIndex");
    headIndex->SetValue(index);
    // Indexes 0 to 11 cover the faces 7, 2 and 3 that the tests select.
    for (int i = 0; i < 12; ++i)
      world.templates().Register(FaceTemplatePath("Heads/Clean/", i), [i](World& w) { return w.CreateGameObject("Clean " + std::to_string(i)); });
    world.BeginBatch();
    endFace = world.CreateGameObject("End Face")->AddComponent<EndFace>();
    endFace->_signalBus = bus;
    endFace->_headIndex = headIndex;
    world.EndBatch();
  }
};

TEST(EndFace, ShowsTheCleanFaceOfTheSelectedIndexUnderItself) {
  EndFaceRig rig(7);
  ASSERT_NE(rig.endFace->FaceObject(), nullptr);
  EXPECT_EQ(rig.endFace->FaceObject()->name, "Clean 7") << "template Heads/Clean/07";
  EXPECT_EQ(rig.endFace->FaceObject()->transform().parent(), &rig.endFace->transform());
}

TEST(EndFace, AMinigameTakesTheFaceAwayAndARefreshBringsBackTheCurrentOne) {
  EndFaceRig rig(2);
  // Identity by reference: the allocator may give a new face the address of a destroyed one.
  Ref<GameObject> first(rig.endFace->FaceObject());
  // The index has not changed, so the refresh must keep the very same object and not build an
  // equal one. The frame after it gives a destruction time to take effect.
  rig.bus->Fire(LevelRefreshSignal());
  rig.world.Step(kDt);
  EXPECT_TRUE(first) << "no unlock: the same face stays";
  EXPECT_EQ(rig.endFace->FaceObject(), first.Get());

  rig.bus->Fire(MinigameMukbangSignal());
  rig.world.Step(kDt);
  EXPECT_EQ(rig.world.Find("Clean 2"), nullptr);
  // No frame passes before the next check, so the face has to be rebuilt inside Fire.
  rig.bus->Fire(LevelRefreshSignal());
  ASSERT_NE(rig.endFace->FaceObject(), nullptr);
  EXPECT_EQ(rig.endFace->FaceObject()->name, "Clean 2") << "made again after the minigame";

  // Held by reference: the new face may take the destroyed one's memory.
  Ref<GameObject> before(rig.endFace->FaceObject());
  // The index changes while a face is on show, so this refresh must replace it: Clean 2 goes and
  // Clean 3 takes its place, with no pair left side by side.
  rig.headIndex->SetValue(3);
  rig.bus->Fire(LevelRefreshSignal());
  rig.world.Step(kDt);
  ASSERT_NE(rig.endFace->FaceObject(), nullptr);
  EXPECT_EQ(before.Get(), nullptr) << "the old face is gone";
  EXPECT_EQ(rig.endFace->FaceObject()->name, "Clean 3");
  EXPECT_EQ(rig.world.Find("Clean 2"), nullptr);
}

TEST(FaceDisabler, HidesItsObjectWhenAPopUpCoversTheHungerScreen) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Head Spawner");
  go->AddComponent<FaceDisabler>()->_signalBus = bus;
  world.EndBatch();
  // No frame is stepped, so the object must be hidden by the time Fire returns.
  bus->Fire(FaceDisableSignal());
  EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

// A head that tilts: its pose can be disturbed, and it remembers what it was asked to eat.
class TiltingHead : public Component, public IHeadModel {
  GOBBLE_COMPONENT(TiltingHead)
 public:
  GameObject& HeadObject() const override { return gameObject(); }
  void Bite() override { ++bites; }
  void Eat(Taste taste) override { eaten.push_back(taste); }
  void Smile() override {}
  void Feed(Taste, bool, std::function<void()>) override {}
  void Mouth(bool) override {}
  void SetController(AnimatorController*) override {}
  int bites = 0;
  std::vector<Taste> eaten;
};

// Head and Spawn return the same pointer, so Face cannot end up with a second head. The pointer
// must be set before Face asks for it.
class OneHead : public Object, public IHeadFactory {
 public:
  IHeadModel* Head() const override { return head; }
  IHeadModel* Spawn() override { return head; }
  IHeadModel* head = nullptr;
};

TEST(Face, EatingCarriesTheMouthWithTheHeadBackToRestAndReturnsIt) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  OneHead* factory = world.CreateAsset<OneHead>("factory");
  SignalRecorder<CamAdjustmentSignal> rec(*bus);
  world.BeginBatch();
  GameObject* faceObject = world.CreateGameObject("Face");
  // x is off centre and z is not zero, so the last check can tell a reset of x alone from a reset
  // of the whole position.
  faceObject->transform().SetPosition({0.7f, 0, 9});
  GameObject* headObject = world.CreateGameObject("Head", &faceObject->transform());
  auto* head = headObject->AddComponent<TiltingHead>();
  factory->head = head;
  GameObject* mouth = world.CreateGameObject("Mouth", &faceObject->transform());
  // With a scale other than 1, a size lost or changed on the way to the head and back would show.
  mouth->transform().SetLocalScale({2, 2, 2});
  GameObject* camPos = world.CreateGameObject("Cam Pos");
  camPos->transform().SetPosition({0, 4, 2});
  auto* face = faceObject->AddComponent<Face>();
  face->_signalBus = bus;
  face->_headFactory = factory;
  face->_camPos = camPos;
  face->_mouth = mouth;
  face->_headTiltDuration = 0.2f;
  world.EndBatch();
  world.Step(kDt);  // remembers the head's rest pose

  // Disturbed only after the step above, because a pose set earlier would be remembered as the
  // rest pose. The turn and the half scale must both be undone.
  headObject->transform().SetLocalEulerAngles({0, 0, 30});
  headObject->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  face->Bite();
  face->Eat(Taste::Hot);
  EXPECT_EQ(head->bites, 1);
  EXPECT_EQ(head->eaten, std::vector<Taste>{Taste::Hot});
  EXPECT_EQ(mouth->transform().parent(), &headObject->transform()) << "the mouth rides with the head";
  EXPECT_EQ(rec.Last<CamAdjustmentSignal>().Position, (Vec3{0, 4, 2}));
  // Twenty frames exceed the 12 that the 0.2 s tilt lasts.
  world.Step(kDt, 20);
  EXPECT_NEAR(headObject->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(headObject->transform().localEulerAngles().z, 0.0f, 1e-2f);
  EXPECT_EQ(mouth->transform().parent(), &faceObject->transform()) << "and comes home";
  EXPECT_NEAR(mouth->transform().localScale().x, 2.0f, 1e-4f);

  bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(faceObject->transform().position(), (Vec3{0, 0, 9})) << "recentred on x only";
}

}  // namespace
}  // namespace gobble
