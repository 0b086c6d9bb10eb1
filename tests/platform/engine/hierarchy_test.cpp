/*
 * Checks how objects in a world hang together: parenting and poses, cloning with its references,
 * scene changes, delayed calls, and the casts and lookups that find components. The tests share no
 * state; one builds the objects it needs, drives frames with Step where time matters, and reads
 * back poses, references or the lines that Spy hooks wrote to a Journal. A Journal is declared
 * before the World, so that it outlives the spies pointing at it. Outside a batch, creation hooks
 * run inside AddComponent, so a test that must set a callback ahead of Awake opens a batch first.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/engine/code_warmer.h"
#include "platform/engine/world.h"
#include "spy.h"

namespace gobble::testing {
namespace {

// Compares component by component with an absolute tolerance, because poses pass through float
// rotations and scales and rarely come back bit for bit.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Hierarchy, ReparentKeepsWorldPoseByDefault) {
  World world;
  auto* a = world.CreateGameObject("a");
  a->transform().SetPosition({10, 0, 0});
  a->transform().SetRotation(Quat::Euler(0, 90, 0));
  a->transform().SetLocalScale({2, 2, 2});
  auto* b = world.CreateGameObject("b");
  b->transform().SetPosition({1, 2, 3});
  b->transform().SetRotation(Quat::Euler(10, 20, 30));
  Vec3 fwd = b->transform().forward();
  // With no second argument the world pose is kept, so the local one must be recomputed. Under a
  // parent scaled by 2 the child's local scale has to become 0.5 for lossyScale to read 1 again.
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 2, 3});
  ExpectNear(b->transform().forward(), fwd);
  ExpectNear(b->transform().lossyScale(), {1, 1, 1});
  EXPECT_EQ(a->transform().childCount(), 1u);
}

TEST(Hierarchy, ReparentKeepingLocalPose) {
  World world;
  auto* a = world.CreateGameObject("a");
  a->transform().SetPosition({0, 0, 5});
  auto* b = world.CreateGameObject("b");
  b->transform().SetLocalPosition({1, 0, 0});
  // false keeps the local pose instead: local (1, 0, 0) under a parent at (0, 0, 5) moves the
  // object to (1, 0, 5) in the world.
  b->transform().SetParent(&a->transform(), false);
  ExpectNear(b->transform().position(), {1, 0, 5});
}

TEST(Hierarchy, PointConversionsRoundTripWithScaleAndRotation) {
  World world;
  auto* a = world.CreateGameObject("a");
  a->transform().SetPosition({3, -1, 2});
  a->transform().SetRotation(Quat::Euler(0, 0, 45));
  a->transform().SetLocalScale({2, 3, 4});
  Vec3 p{0.5f, 1.5f, -2};
  // The scale differs on each axis, so an inverse that undid rotation and scale in the wrong order
  // would miss p.
  ExpectNear(a->transform().InverseTransformPoint(a->transform().TransformPoint(p)), p);
  // Anchor's local (0, h, 0): scale and rotation apply.
  Vec3 top = a->transform().TransformPoint({0, 1, 0});
  // Subtracting the position leaves the scaled and rotated offset: y of 1 times the y scale of 3
  // gives 3, which is then turned by 45 degrees. Rotating before scaling would give another
  // vector.
  ExpectNear(top - Vec3{3, -1, 2}, Quat::Euler(0, 0, 45) * Vec3{0, 3, 0});
}

TEST(Hierarchy, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 350}, {45, 180, 0}, {300, 10, 200}, {0, 270, 90}};
  for (Vec3 e : cases) {
    Quat q = Quat::Euler(e);
    // Compares the rotations, not the angles, since different angle triples can describe the same
    // rotation and the one read back need not be the one put in.
    Quat back = Quat::Euler(q.EulerAngles());
    EXPECT_LT(Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // A pure roll reads back in 0..360.
  EXPECT_NEAR(Quat::Euler(0, 0, -30).EulerAngles().z, 330.0f, 1e-3f);
}

TEST(Hierarchy, ReparentingUnderInactiveParentDisables) {
  Journal j;
  World world;
  auto* hidden = world.CreateGameObject("hidden");
  hidden->SetActive(false);
  auto* b = world.CreateGameObject("b");
  b->AddComponent<Spy>(&j, "b");
  // Moving under an inactive parent changes whether the object counts as active in the hierarchy,
  // although its own flag stays on. That alone runs OnDisable, and moving back to the root runs
  // OnEnable without a second Awake.
  b->transform().SetParent(&hidden->transform());
  b->transform().SetParent(nullptr);
  EXPECT_EQ(j.lines, (Lines{"Awake b", "OnEnable b", "OnDisable b", "OnEnable b"}));
}

TEST(Hierarchy, ParentCannotBecomeItsOwnDescendant) {
  World world;
  auto* a = world.CreateGameObject("a");
  auto* b = world.CreateGameObject("b", &a->transform());
  // b is already below a, so this would close a loop that no walk up the parents could leave. The
  // call is refused without a throw, and both parent links stay as they were.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), &a->transform());
}

// A component holding references: one inside its own hierarchy (remapped on clone), one
// outside (kept).
class Holder : public Component {
  GOBBLE_COMPONENT(Holder)
 public:
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  int value = 0;
  // Runs on the copy, whose references still point at the original's objects. Map gives the
  // counterpart for an object inside the cloned hierarchy and hands back any other object
  // unchanged, so both fields can go through it without knowing which case applies. Plain values
  // such as value need no line here.
  void RemapReferences(const CloneMap& map) override {
    inside = map.Map(inside.Get());
    outside = map.Map(outside.Get());
  }
};

TEST(Cloning, LiveObjectCloneCopiesStateAndRemapsInternalReferences) {
  Journal j;
  World world;
  auto* other = world.CreateGameObject("other");
  auto* src = world.CreateGameObject("src");
  auto* kid = world.CreateGameObject("kid", &src->transform());
  kid->transform().SetLocalPosition({0, 2, 0});
  auto* h = src->AddComponent<Holder>();
  h->inside = kid;
  h->outside = other;
  h->value = 7;
  kid->AddComponent<Spy>(&j, "kid");
  // Drops the hooks of the original kid, so the lines checked below can come from the clone alone.
  j.Clear();
  GameObject* copy = world.Instantiate(*src);
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->value, 7);
  // The copied reference must lead to the copy's own child, not back to kid, or the two
  // hierarchies would stay tied together.
  EXPECT_EQ(hc->inside.Get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(hc->outside.Get(), other);
  EXPECT_EQ(copy->transform().GetChild(0)->localPosition(), (Vec3{0, 2, 0}));
  // The copied Spy still writes to j, which shows that its journal pointer came over with the rest
  // of its state.
  EXPECT_EQ(j.lines, (Lines{"Awake kid", "OnEnable kid"})) << "hooks of the clone run inside the clone call";
}

TEST(Cloning, TemplatesAreLookedUpByPathAndUnknownPathsFail) {
  Journal j;
  World world;
  // The builder runs at Instantiate, not here, so what it captures by reference must still be
  // alive then.
  world.templates().Register("Levels/Test", [&](World& w) {
    auto* root = w.CreateGameObject("Level");
    root->transform().SetLocalPosition({0, 0, 7});
    root->AddComponent<Spy>(&j, "level");
    return root;
  });
  auto* parent = world.CreateGameObject("parent");
  parent->transform().SetPosition({1, 0, 0});
  // Parenting a template keeps its local pose: local (0, 0, 7) below a parent at (1, 0, 0) gives
  // world (1, 0, 7). This differs from the default of SetParent, which would have kept (0, 0, 7)
  // in the world.
  GameObject* lvl = world.Instantiate("Levels/Test", &parent->transform());
  EXPECT_EQ(lvl->transform().parent(), &parent->transform());
  EXPECT_EQ(lvl->transform().position(), (Vec3{1, 0, 7})) << "keeps the template's local placement";
  EXPECT_EQ(j.lines, (Lines{"Awake level", "OnEnable level"}));
  EXPECT_THROW(world.Instantiate("Levels/Nope"), TemplateNotFound);
}

TEST(Cloning, CloneInsideCreationHookRunsItsHooksInsideTheCall) {
  Journal j;
  World world;
  world.templates().Register("Levels/Inner", [&](World& w) {
    auto* root = w.CreateGameObject("Inner");
    root->AddComponent<Spy>(&j, "inner");
    return root;
  });
  // The batch holds Awake back until onAwake has been set; outside one, AddComponent would have
  // run Awake before the callback was there.
  world.BeginBatch();
  auto* spawner = world.CreateGameObject("spawner")->AddComponent<Spy>(&j, "spawner");
  spawner->onAwake = [&](Spy& s) {
    // The inner clone is complete when this returns, Awake and OnEnable included, even though the
    // world is still in the middle of running the spawner's own hooks. The spawner's OnEnable
    // follows after its Awake callback has ended.
    s.world().Instantiate("Levels/Inner");
    s.journal->Add("after clone");
  };
  world.EndBatch();
  EXPECT_EQ(j.lines, (Lines{"Awake spawner", "Awake inner", "OnEnable inner", "after clone", "OnEnable spawner"}));
}

// The world reuses its clone maps and hook lists from clone to clone: each clone maps only its
// own hierarchy, and a clone made by a hook of another clone leaves the outer one's hooks whole.
TEST(Cloning, ReusedCloneRoomCarriesNothingOver) {
  Journal j;
  World world;
  auto* srcA = world.CreateGameObject("a");
  auto* kidA = world.CreateGameObject("a kid", &srcA->transform());
  // The reference is set after Awake has run, which is fine because Holder has no hook that reads
  // it.
  srcA->AddComponent<Holder>()->inside = kidA;
  auto* srcB = world.CreateGameObject("b");
  auto* kidB = world.CreateGameObject("b kid", &srcB->transform());
  auto* hb = srcB->AddComponent<Holder>();
  hb->inside = kidB;
  hb->outside = kidA;  // inside the first clone's original, outside this one
  kidB->AddComponent<Spy>(&j, "b");

  GameObject* copyA = world.Instantiate(*srcA);
  EXPECT_EQ(copyA->GetComponent<Holder>()->inside.Get(), &copyA->transform().GetChild(0)->gameObject());
  GameObject* copyB = world.Instantiate(*srcB);
  // A map left over from the first clone would turn kidA into its counterpart under copyA, since
  // kidA was one of the objects mapped there.
  EXPECT_EQ(copyB->GetComponent<Holder>()->outside.Get(), kidA) << "the first clone's mapping is gone";
  EXPECT_EQ(copyB->GetComponent<Holder>()->inside.Get(), &copyB->transform().GetChild(0)->gameObject());

  auto* spawnerSrc = world.CreateGameObject("spawner");
  world.BeginBatch();
  auto* first = spawnerSrc->AddComponent<Spy>(&j, "first");
  spawnerSrc->AddComponent<Spy>(&j, "second");
  world.EndBatch();
  // Set after the batch has ended, so the original's Awake has already passed without it. The
  // clone takes the callback along as part of the Spy's state and runs it in its own Awake, which
  // nests one Instantiate inside another.
  first->onAwake = [&](Spy& s) {
    GameObject* inner = s.world().Instantiate(*srcB);
    s.journal->Add(inner->GetComponent<Holder>()->outside.Get() == kidA ? "inner keeps outside" : "inner remapped outside");
  };
  j.Clear();
  world.Instantiate(*spawnerSrc);
  // The inner clone's hooks fall between Awake first and OnEnable first, and the second spy still
  // gets its hooks afterwards. A hook list shared by both clones would lose or repeat entries
  // here.
  EXPECT_EQ(j.lines, (Lines{"Awake first", "Awake b", "OnEnable b", "inner keeps outside", "OnEnable first", "Awake second",
                            "OnEnable second"}));
}

TEST(Scenes, PersistentObjectsSurviveASceneChangeWithoutASecondCreation) {
  Journal j;
  World world;
  world.scenes().Register(0, "Startup", [&](World& w) {
    auto* svc = w.CreateGameObject("service");
    svc->AddComponent<Spy>(&j, "service");
    // Moves the service out of the scene being built, so the change to scene 1 takes splash with
    // it and leaves the service standing.
    w.DontDestroyOnLoad(svc);
    w.CreateGameObject("splash")->AddComponent<Spy>(&j, "splash");
  });
  world.scenes().Register(1, "Game", [&](World& w) { w.CreateGameObject("game")->AddComponent<Spy>(&j, "game"); });
  world.scenes().LoadSceneNow(0);
  world.Step(1.0f / 60);
  auto op = world.scenes().LoadSceneAsync(1);
  // Must be set before the next Step; left at its default, the load could activate within the
  // frames stepped below.
  op->allowSceneActivation = false;
  world.Step(1.0f / 60, 3);
  EXPECT_FALSE(op->isDone()) << "activation held back";
  EXPECT_EQ(world.scenes().activeScene()->index(), 0);
  op->allowSceneActivation = true;
  world.Step(1.0f / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(world.scenes().activeScene()->name(), "Game");
  // One Awake over the whole run means the service was carried over rather than built anew, and
  // the missing OnDestroy means it was not replaced in between.
  EXPECT_EQ(j.With("Awake service").size(), 1u);
  EXPECT_EQ(j.With("OnDestroy splash").size(), 1u);
  EXPECT_TRUE(j.With("OnDestroy service").empty());
  EXPECT_NE(world.Find("service"), nullptr);
  EXPECT_EQ(world.Find("splash"), nullptr);
}

// The heap reserve is taken only on frames where a background load waits for its activation,
// a slice at a time, and ends at the target or when a scene activates, whichever comes first.
TEST(Scenes, HeapIsReservedOnlyWhileALoadWaits) {
  // Two waiting frames take two slices and stop short of the target of four; ten frames reach the
  // target after four and take nothing in the other six.
  struct Case {
    int waitFrames;
    size_t expected;
  };
  constexpr size_t kSlice = HeapReserve::kBlock;
  for (Case c : {Case{2, 2 * kSlice}, Case{10, 4 * kSlice}}) {
    World world;
    world.scenes().Register(0, "Startup", [](World& w) { w.CreateGameObject("splash"); });
    world.scenes().Register(1, "Game", [](World& w) { w.CreateGameObject("game"); });
    // Target first, then the slice taken per waiting frame. It has to be set before the load
    // starts for the waiting frames to count.
    world.scenes().ReserveHeapWhileLoading(4 * kSlice, kSlice);
    world.scenes().LoadSceneNow(0);
    world.Step(1.0f / 60, 3);
    EXPECT_EQ(world.scenes().HeapReserved(), 0u) << "nothing loads yet";
    auto op = world.scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    world.Step(1.0f / 60);  // the load completes; its activation waits from the next frame on
    world.Step(1.0f / 60, c.waitFrames);
    EXPECT_EQ(world.scenes().HeapReserved(), c.expected) << c.waitFrames << " frames waiting";
    op->allowSceneActivation = true;
    // Three more frames would add slices if the reserve went on after the activation; the short
    // case, two slices below its target, is the one that would show it.
    world.Step(1.0f / 60, 3);
    EXPECT_EQ(world.scenes().activeScene()->name(), "Game");
    EXPECT_EQ(world.scenes().HeapReserved(), c.expected) << "the reserve ends with the activation";
  }
}

// The program's code is read only on frames where a background load waits with its heap
// reserve taken and its steps all built, a slice a frame, and no more once the scene is active.
TEST(Scenes, CodeIsReadWhileALoadWaitsWithNothingElseLeftToDo) {
  struct Case {
    int waitFrames;
    size_t expected;
  };
  constexpr size_t kSlice = HeapReserve::kBlock;
  constexpr size_t kWarm = 4096;
  // Two frames of reserve and two steps come first.
  for (Case c : {Case{3, 0}, Case{4, 0}, Case{9, 5 * kWarm}}) {
    World world;
    world.scenes().Register(0, "Startup", [](World& w) { w.CreateGameObject("splash"); });
    // The outer function is called to make the list of steps, and a step gets the world when its
    // turn comes. name is captured by value because the loop variable is gone by then.
    world.scenes().RegisterInSteps(1, "Game", [] {
      std::vector<SceneManager::Step> steps;
      for (const char* name : {"one", "two"}) steps.push_back([name](World& w) { w.CreateGameObject(name); });
      return steps;
    });
    world.scenes().ReserveHeapWhileLoading(2 * kSlice, kSlice);
    world.scenes().WarmCodeWhileLoading(kWarm);
    world.scenes().LoadSceneNow(0);
    world.Step(1.0f / 60, 3);
    auto op = world.scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // The load completes on this frame, so it does not count as a waiting one.
    world.Step(1.0f / 60);
    // Nine waiting frames go to two reserve slices, two scene steps and then five slices of code,
    // 5 * 4096 bytes. Three and four frames are used up before the first read.
    world.Step(1.0f / 60, c.waitFrames);
    EXPECT_EQ(world.scenes().CodeWarmed(), c.expected) << c.waitFrames << " frames waiting";
    op->allowSceneActivation = true;
    world.Step(1.0f / 60, 3);
    EXPECT_EQ(world.scenes().activeScene()->name(), "Game");
    EXPECT_NE(world.Find("two"), nullptr);
    EXPECT_EQ(world.scenes().CodeWarmed(), c.expected) << "nothing is read once the scene is active";
  }
}

// A pass over the code goes round again at its end, however the slices fall.
TEST(CodeWarmers, ReadRoundAndRoundThroughTheProgramsCode) {
  CodeWarmer warmer;
  const size_t code = warmer.CodeBytes();
#if defined(__linux__)
  // Checked on Linux alone; elsewhere the size may be zero, which the last check of this test
  // allows for.
  ASSERT_GT(code, 64u * 1024) << "the test program's own code";
#endif
  size_t asked = 0;
  // A small slice, one that ends at an odd place, and one longer than the whole code, so the
  // reading passes the end at least once and must start over in the middle of a slice.
  for (size_t slice : {size_t{4096}, code / 3 + 17, code + 4096}) {
    warmer.Step(slice);
    asked += slice;
  }
  // Read() counts bytes over all passes, so it equals the sum asked for even where that exceeds
  // the code size. With no code to read it stays at zero.
  EXPECT_EQ(warmer.Read(), code > 0 ? asked : 0u);
}

TEST(Timers, NamedDelayedCallsRunOnScaledTimeAndCancelByName) {
  Journal j;
  World world;
  auto* spy = world.CreateGameObject("a")->AddComponent<Spy>(&j, "a");
  int fired = 0;
  // Two calls under one name are both kept; a later one does not replace the earlier, and one
  // cancel has to take both.
  spy->Invoke("FireSignal", 0.5f, [&] { ++fired; });
  spy->Invoke("FireSignal", 0.5f, [&] { ++fired; });
  spy->Invoke("Other", 0.1f, [&] { fired += 100; });
  world.time().timeScale = 0;
  world.Step(1.0f, 2);
  EXPECT_EQ(fired, 0) << "time scale 0 stops delayed calls";
  world.time().timeScale = 1;
  // The scaled clock stood still until now, so 0.2 seconds pass the 0.1 second call but not those
  // due at 0.5.
  world.Step(0.2f);
  EXPECT_EQ(fired, 100);
  EXPECT_TRUE(spy->IsInvoking("FireSignal"));
  spy->CancelInvoke("FireSignal");
  // Long enough for both cancelled calls to have come due; had they survived, fired would read
  // 102.
  world.Step(1.0f);
  EXPECT_EQ(fired, 100);
  spy->Invoke("Late", 0.1f, [&] { ++fired; });
  // Destroyed before the delay is over. A call that still ran would act for a component that no
  // longer exists.
  world.Destroy(&spy->gameObject());
  world.Step(1.0f);
  EXPECT_EQ(fired, 100) << "pending calls of a destroyed component are dropped";
}

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds) {
  // a and b share a seed and must be asked the same questions in the same order. That is why b
  // draws values below that nobody reads: skipping one would put the two sequences out of step.
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(3, 7);
    EXPECT_EQ(x, b.Range(3, 7));
    EXPECT_GE(x, 3);
    // Integer ranges leave out the upper bound, so 3 to 7 yields 3, 4, 5 or 6; float ranges may
    // return theirs.
    EXPECT_LT(x, 7);
    differs |= x != c.Range(3, 7);
    float f = a.Range(-1.0f, 1.0f);
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(a.InsideUnitSphere().SqrLength(), 1.0f);
    b.InsideUnitSphere();
  }
  EXPECT_TRUE(differs);
  // An empty integer range gives back its bound instead of failing.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Refs, StaleReferenceToARecycledSlotReadsAsNone) {
  World world;
  auto* a = world.CreateGameObject("a");
  Ref<GameObject> ra(a);
  world.Destroy(a);
  auto* b = world.CreateGameObject("b");  // may reuse the slot
  // The new object may sit in the same slot as the old one, so a reference that compared the slot
  // alone would now find b through ra.
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<GameObject>(b));
}

TEST(Casts, NullStaysNullAndAWrongTypeThrows) {
  struct IFoo {
    virtual ~IFoo() = default;
  };
  World world;
  Object* none = nullptr;
  EXPECT_EQ(Cast<IFoo>(none), nullptr);
  Object* go = world.CreateGameObject("x");
  // A GameObject does not implement IFoo. The throw keeps a wrong type apart from a null input,
  // which comes back as null.
  EXPECT_THROW(Cast<IFoo>(go), InvalidCastError);
}

// Casts remember their last answer by concrete type and by where the pointer sits in it: the
// same interface at another offset in another type, or a second base of the same type in one
// object, must each get their own answer.
namespace cast_cases {
struct IPart {
  virtual ~IPart() = default;
};
struct IOther {
  virtual ~IOther() = default;
};
struct Front : IPart {};
struct Back : IPart {};
struct Pair : Front, Back {};        // Front first
struct Shifted : IOther, Back, Front {};  // Front further in
struct Left : Front {};
struct Right : Front {};
// IPart also occurs twice in this type, so a cast must start from the exact subobject; the
// complete object alone does not settle which Front is meant.
struct Twins : Left, Right {};       // two Fronts: which one depends on where one starts
struct Solo : IOther, IPart {};
struct Plain : IOther {};
}  // namespace cast_cases

TEST(Casts, AnAnswerRememberedForOneTypeOrPlaceIsNotGivenToAnother) {
  using namespace cast_cases;
  Pair pair;
  Shifted shifted;
  Twins twins;
  Solo solo;
  Plain plain;
  // Goes through Front first because Pair holds two IPart bases and a direct conversion from Pair
  // would be ambiguous.
  IPart* pairFront = static_cast<Front*>(&pair);
  IPart* shiftedFront = static_cast<Front*>(&shifted);
  IPart* twinsLeft = static_cast<Front*>(static_cast<Left*>(&twins));
  IPart* twinsRight = static_cast<Front*>(static_cast<Right*>(&twins));
  for (int round = 0; round < 2; ++round) {  // the second round is answered from memory
    EXPECT_EQ(Cast<Front>(pairFront), static_cast<Front*>(&pair));
    EXPECT_EQ(Cast<Front>(shiftedFront), static_cast<Front*>(&shifted));
    EXPECT_EQ(Cast<Front>(twinsLeft), static_cast<Front*>(static_cast<Left*>(&twins)));
    // Same source type, target and concrete type as the line before, but another place in the
    // object. The repeat right after it asks again when the last answer was for this same place.
    EXPECT_EQ(Cast<Front>(twinsRight), static_cast<Front*>(static_cast<Right*>(&twins)));
    EXPECT_EQ(Cast<Front>(twinsRight), static_cast<Front*>(static_cast<Right*>(&twins)));
    EXPECT_EQ(Cast<IPart>(static_cast<IOther*>(&solo)), static_cast<IPart*>(&solo));
    // A failed cast sits between two good ones with the same source and target types, so neither
    // the failure nor the success may stick to the other's concrete type.
    EXPECT_THROW(Cast<IPart>(static_cast<IOther*>(&plain)), InvalidCastError);
    EXPECT_EQ(Cast<IPart>(static_cast<IOther*>(&solo)), static_cast<IPart*>(&solo));
  }
}

// Lookups are remembered per type; every change of the component list must show at once.
struct ILoud {
  virtual ~ILoud() = default;
};
class Quiet : public Component {
  GOBBLE_COMPONENT(Quiet)
};
// ILoud is not a Component, so finding it means converting from the component's own type to an
// unrelated interface.
class Loud : public Component, public ILoud {
  GOBBLE_COMPONENT(Loud)
};

TEST(Components, LookupsFollowEveryChangeOfTheComponentList) {
  World world;
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("x");
  go->AddComponent<Quiet>();
  world.EndBatch();
  // Asking before a Loud exists leaves a "none" behind for both types, which the next AddComponent
  // has to make void.
  EXPECT_EQ(go->GetComponent<Loud>(), nullptr);
  EXPECT_EQ(go->GetComponent<ILoud>(), nullptr);

  Loud* first = go->AddComponent<Loud>();
  EXPECT_EQ(go->GetComponent<Loud>(), first) << "found after being added";
  EXPECT_EQ(go->GetComponent<ILoud>(), first) << "by its interface too";
  Loud* second = go->AddComponent<Loud>();
  EXPECT_EQ(go->GetComponent<Loud>(), first) << "still the first one";

  // Inside the batch the destruction waits, so first still exists while it must already be passed
  // over by the lookup.
  world.BeginBatch();
  world.Destroy(first);
  EXPECT_EQ(go->GetComponent<Loud>(), second) << "a destroy request hides it at once";
  world.EndBatch();
  world.Step(1.0f / 60);
  EXPECT_EQ(go->GetComponent<ILoud>(), second);
  world.Destroy(second);
  world.Step(1.0f / 60);
  EXPECT_EQ(go->GetComponent<Loud>(), nullptr) << "gone once destroyed";
  EXPECT_NE(go->GetComponent<Quiet>(), nullptr);
}

// A lookup remembers which component types do not convert to what it asks for; the answer
// must stay right for every type, asked again, past the number of types it remembers, and for
// a type derived from one that converts.
template <int N>
class Numbered : public Component {
  GOBBLE_COMPONENT(Numbered)
};
class Louder : public Loud {
  GOBBLE_COMPONENT(Louder)
};

// The fold adds one component per number, in rising order, each of a distinct type.
template <int... N>
void AddNumbered(GameObject* go, std::integer_sequence<int, N...>) {
  (go->AddComponent<Numbered<N>>(), ...);
}

TEST(Components, LookupsByTypeAnswerForEachComponentsOwnType) {
  World world;
  GameObject* many = world.CreateGameObject("many");
  // Forty types that do not convert to ILoud, with the two that do placed behind them. A lookup
  // that ran out of room for remembered types must still test the rest properly.
  AddNumbered(many, std::make_integer_sequence<int, 40>{});
  Loud* loud = many->AddComponent<Loud>();
  Louder* louder = many->AddComponent<Louder>();
  GameObject* other = world.CreateGameObject("other");
  Louder* alone = other->AddComponent<Louder>();
  // The first pass finds the answers and the later ones may use what was remembered, also with
  // lookups on the other object in between.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(many->GetComponents<ILoud>(), (std::vector<ILoud*>{loud, louder}));
    EXPECT_EQ(many->GetComponents<Loud>(), (std::vector<Loud*>{loud, louder}));
    EXPECT_EQ(many->GetComponents<Louder>(), std::vector<Louder*>{louder});
    EXPECT_EQ(other->GetComponents<Loud>(), std::vector<Loud*>{alone});
    EXPECT_EQ(many->GetComponents<Numbered<39>>().size(), 1u);
    int seen = 0;
    other->ForEachComponent<ILoud>([&](ILoud&) { ++seen; });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(other->GetComponent<Quiet>(), nullptr);
  }
}

}  // namespace
}  // namespace gobble::testing
