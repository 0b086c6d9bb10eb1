/*
 * Follows a component through its life in a world: the order of its hooks, activation, destruction
 * and the later freeing of memory, and objects built ahead of their use. Spy components write a
 * line to a Journal from their hooks and can run a callback from some of them, so a test acts in
 * the middle of a frame and then compares the whole sequence. Journals and counters are declared
 * before the World that uses them, because components keep plain pointers to them. The tests of
 * prebuilt, stepwise and stocked objects run one scenario twice, directly and ahead of time, and
 * demand equal results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/world.h"
#include "spy.h"

namespace gobble::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(Lifecycle, AddComponentOutsideBatchRunsCreationThenEnableAtOnceAndStartNextFrame) {
  Journal j;
  World world;
  auto* go = world.CreateGameObject("a");
  // No batch is open, so Awake and OnEnable run before AddComponent returns, while Start waits for
  // the next frame and comes ahead of the first Update.
  go->AddComponent<Spy>(&j, "a");
  EXPECT_EQ(j.lines, (Lines{"Awake a", "OnEnable a"}));
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Awake a", "OnEnable a", "Start a", "Update a", "LateUpdate a"}));
}

TEST(Lifecycle, BatchRunsAllCreationHooksBeforeAnyFirstFrame) {
  Journal j;
  World world;
  world.BeginBatch();
  auto* a = world.CreateGameObject("a");
  a->AddComponent<Spy>(&j, "a1");
  a->AddComponent<Spy>(&j, "a2");
  // The child is created last and so comes last in the hooks, which follow creation order across
  // objects and not object by object down the tree.
  auto* b = world.CreateGameObject("b", &a->transform());
  b->AddComponent<Spy>(&j, "b");
  EXPECT_TRUE(j.lines.empty()) << "hooks wait for the batch to end";
  world.EndBatch();
  // Creation and enable per component, in creation order.
  EXPECT_EQ(j.lines, (Lines{"Awake a1", "OnEnable a1", "Awake a2", "OnEnable a2", "Awake b", "OnEnable b"}));
  j.Clear();
  world.Step(kDt);
  EXPECT_EQ(j.With("Start"), (Lines{"Start a1", "Start a2", "Start b"}));
  EXPECT_EQ(j.With("Update"), (Lines{"Update a1", "Update a2", "Update b"}));
}

TEST(Lifecycle, PhaseOrderWithinOneFrame) {
  Journal j;
  World world;
  auto* go = world.CreateGameObject("a");
  auto* spy = go->AddComponent<Spy>(&j, "a");
  world.Step(kDt);
  j.Clear();
  // A delay of zero does not run the call at once. It comes due within the next frame, after
  // Update and before LateUpdate. The frame stepped beforehand takes Start out of the picture.
  spy->Invoke("timer", 0.0f, [&] { j.Add("timer"); });
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Update a", "timer", "LateUpdate a"}));
}

TEST(Lifecycle, InactiveObjectGetsCreationButNotEnableUntilActivated) {
  Journal j;
  World world;
  world.BeginBatch();
  auto* parent = world.CreateGameObject("p");
  auto* child = world.CreateGameObject("c", &parent->transform());
  child->AddComponent<Spy>(&j, "c");
  // Done while the batch is open, so the hooks first run with the parent inactive: Awake still
  // comes, OnEnable does not. Outside a batch both would have run when the Spy was added.
  parent->SetActive(false);
  world.EndBatch();
  EXPECT_EQ(j.lines, (Lines{"Awake c"}));
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Awake c"})) << "no frame hooks while an ancestor is inactive";
  // OnEnable runs inside this call, but Start still waits for a frame.
  parent->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"Awake c", "OnEnable c"}));
  world.Step(kDt);
  EXPECT_EQ(j.With("Start"), (Lines{"Start c"}));
}

TEST(Lifecycle, DeactivatingAncestorDisablesAndReactivationEnablesAgain) {
  Journal j;
  World world;
  auto* parent = world.CreateGameObject("p");
  auto* child = world.CreateGameObject("c", &parent->transform());
  auto* spy = child->AddComponent<Spy>(&j, "c");
  world.Step(kDt);
  j.Clear();
  // Switching the parent off leaves the child's own flag alone; only the answer for the hierarchy
  // changes, and the component runs OnDisable within the call.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(spy->isActiveAndEnabled());
  parent->SetActive(true);
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"OnDisable c", "OnEnable c", "Update c", "LateUpdate c"})) << "Start runs only once";
}

TEST(Lifecycle, ChildWithOwnFlagOffStaysInactiveWhenParentReactivates) {
  Journal j;
  World world;
  auto* parent = world.CreateGameObject("p");
  auto* child = world.CreateGameObject("c", &parent->transform());
  child->AddComponent<Spy>(&j, "c");
  child->SetActive(false);
  parent->SetActive(false);
  // The parent coming back must not override the child's own flag. OnDisable appears once because
  // the child was already off when the parent went.
  parent->SetActive(true);
  EXPECT_EQ(j.lines, (Lines{"Awake c", "OnEnable c", "OnDisable c"}));
}

TEST(Lifecycle, DisabledComponentSkipsFrameHooksButObjectStaysActive) {
  Journal j;
  World world;
  auto* go = world.CreateGameObject("a");
  auto* spy = go->AddComponent<Spy>(&j, "a");
  world.Step(kDt);
  j.Clear();
  // The enabled flag works without touching the object's active state. Its hooks run inside the
  // call, and the frame in between adds no Update or LateUpdate.
  spy->SetEnabled(false);
  world.Step(kDt);
  spy->SetEnabled(true);
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"OnDisable a", "OnEnable a", "Update a", "LateUpdate a"}));
}

TEST(Lifecycle, DestructionIsDeferredToEndOfFrameAndReferencesThenReadAsNone) {
  Journal j;
  World world;
  auto* go = world.CreateGameObject("a");
  auto* child = world.CreateGameObject("b", &go->transform());
  child->AddComponent<Spy>(&j, "b");
  Ref<GameObject> ref(go);
  Ref<Spy> childSpy(child->GetComponent<Spy>());
  auto* killer = world.CreateGameObject("k")->AddComponent<Spy>(&j, "k");
  // A count taken before the request lets the test tell asking for a destruction from carrying it
  // out.
  const uint64_t releases = ObjectReleaseCount();
  killer->onUpdate = [&](Spy&) {
    world.Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_EQ(ObjectReleaseCount(), releases) << "a request destroys nothing yet";
  };
  world.Step(kDt);
  EXPECT_FALSE(ref);
  EXPECT_GT(ObjectReleaseCount(), releases) << "walks looking for dead references can tell";
  const uint64_t after = ObjectReleaseCount();
  // go is no longer valid, so the callback must not run again with it.
  killer->onUpdate = nullptr;
  world.Step(kDt);
  EXPECT_EQ(ObjectReleaseCount(), after) << "a frame that destroys nothing leaves the count";
  EXPECT_FALSE(childSpy) << "children go with their parent";
  // "OnD" matches both OnDisable and OnDestroy, which shows their order with one filter.
  auto hooks = j.With("OnD");
  EXPECT_EQ(hooks, (Lines{"OnDisable b", "OnDestroy b"}));
}

// Counts its destructions, so a test can tell when the memory went, not only the object.
class Freed : public Component {
  GOBBLE_COMPONENT(Freed)
 public:
  explicit Freed(int* count) : count_(count) {}
  ~Freed() override { ++*count_; }

 private:
  int* count_;
};

// Three victims fit easily into one frame's share and 400 are meant to need several, while the
// last case destroys outside any frame.
struct FreeCase {
  const char* name;
  int objects;  // roots destroyed in one frame, each with a child
  bool inFrame;
};

TEST(Lifecycle, ObjectsDestroyedInAFrameAreGoneAtOnceAndFreedOverLaterFrames) {
  const FreeCase cases[] = {
      {"a few, in a frame", 3, true},
      {"a level's worth, in a frame", 400, true},
      {"many, between frames (freed at once)", 400, false},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    int freed = 0;
    World world;
    std::vector<GameObject*> roots;
    std::vector<Ref<Component>> refs;
    // A victim is a root with a Spy and a child with a Freed. The counter therefore rises by one
    // per victim once its child's component is really deleted, long after the hooks have run.
    for (int i = 0; i < c.objects; ++i) {
      GameObject* root = world.CreateGameObject("victim");
      GameObject* child = world.CreateGameObject("victim child", &root->transform());
      refs.emplace_back(child->AddComponent<Freed>(&freed));
      refs.emplace_back(root->AddComponent<Spy>(&j, "v"));
      roots.push_back(root);
    }
    Ref<GameObject> firstRoot(roots.front());
    Ref<Transform> firstTransform(&roots.front()->transform());
    // Brings the victims past their Start, so the counts taken next describe a settled world.
    world.Step(kDt);
    const size_t before = world.ObjectCount();
    const size_t live = LiveObjectCount();
    const uint64_t releases = ObjectReleaseCount();
    j.Clear();
    if (c.inFrame) {
      auto* killer = world.CreateGameObject("killer")->AddComponent<Spy>(&j, "k");
      // The destruction must be asked for from inside a hook to count as happening in a frame. The
      // callback is cleared afterwards because the roots must not be destroyed again on the
      // following frames.
      killer->onUpdate = [&](Spy& self) {
        for (GameObject* r : roots) world.Destroy(r);
        self.onUpdate = nullptr;
      };
      world.Step(kDt);
    } else {
      for (GameObject* r : roots) world.Destroy(r);
    }
    // Hooks and references: all on this frame, whatever the freeing does.
    EXPECT_EQ(j.With("OnDisable v").size(), static_cast<size_t>(c.objects));
    EXPECT_EQ(j.With("OnDestroy v").size(), static_cast<size_t>(c.objects));
    for (const Ref<Component>& r : refs) ASSERT_FALSE(r) << "a destroyed component reads as none";
    EXPECT_FALSE(firstRoot);
    EXPECT_FALSE(firstTransform);
    EXPECT_EQ(world.Find("victim"), nullptr);
    EXPECT_EQ(world.Find("victim child"), nullptr);
    const size_t killerObjects = c.inFrame ? 1 : 0;
    // Counts game objects: with three victims in a frame, one killer is added and six objects
    // leave, so the total is before + 1 - 6.
    EXPECT_EQ(world.ObjectCount(), before + killerObjects - 2 * static_cast<size_t>(c.objects));
    // Each victim: two objects, their transforms and a component each.
    EXPECT_EQ(LiveObjectCount(), live + 3 * killerObjects - 6 * static_cast<size_t>(c.objects));
    // References die on the frame of the destruction, not when the memory goes, so the count is
    // already complete here: 6 per victim, 2400 for 400.
    EXPECT_EQ(ObjectReleaseCount(), releases + 6 * static_cast<uint64_t>(c.objects));
    // The memory: at once between frames; over the next frames, a share each, in a frame.
    if (!c.inFrame) {
      EXPECT_EQ(freed, c.objects);
      EXPECT_EQ(world.ObjectsAwaitingFree(), 0u);
      continue;
    }
    EXPECT_EQ(freed, 0) << "nothing is freed on the frame that destroys";
    int frames = 0;
    int lastFreed = 0;
    // The limit of 100 frames keeps a world that frees nothing from hanging the test; the check on
    // freed after the loop then fails.
    while (world.ObjectsAwaitingFree() > 0 && frames < 100) {
      world.Step(kDt);
      ++frames;
      // The share may grow with the backlog, but for 400 victims no frame may delete more than 200
      // of these components, or kFreedPerFrame if that is larger.
      EXPECT_LE(freed - lastFreed, std::max<int>(World::kFreedPerFrame, c.objects / 2)) << "a share a frame, not all at once";
      lastFreed = freed;
    }
    EXPECT_EQ(freed, c.objects);
    EXPECT_EQ(ObjectReleaseCount(), releases + 6 * static_cast<uint64_t>(c.objects)) << "freeing kills no reference again";
    EXPECT_EQ(LiveObjectCount(), live + 3 * killerObjects - 6 * static_cast<size_t>(c.objects));
    // A small batch may be gone in one frame, so spreading is demanded only where the victims
    // outnumber a frame's share.
    if (c.objects > static_cast<int>(World::kFreedPerFrame)) {
      EXPECT_GT(frames, 1);
    }
  }
}

TEST(Lifecycle, AWorldGoingAwayFreesWhatWaitsToBeFreed) {
  // Outside the block that holds the world, so it can still be read after the world is gone.
  int freed = 0;
  Journal j;
  {
    World world;
    std::vector<GameObject*> roots;
    for (int i = 0; i < 200; ++i) {
      roots.push_back(world.CreateGameObject("victim"));
      roots.back()->AddComponent<Freed>(&freed);
    }
    auto* killer = world.CreateGameObject("killer")->AddComponent<Spy>(&j, "k");
    killer->onUpdate = [&](Spy& self) {
      for (GameObject* r : roots) world.Destroy(r);
      self.onUpdate = nullptr;
    };
    world.Step(kDt);
    // The frame before destroyed the objects; this one may free a share of them, and some must
    // still be waiting when the block ends.
    world.Step(kDt);
    EXPECT_LT(freed, 200);
    EXPECT_GT(world.ObjectsAwaitingFree(), 0u);
  }
  // What was left waiting is deleted with the world: none is leaked and none counted twice.
  EXPECT_EQ(freed, 200);
}

TEST(Lifecycle, ComponentDestroyedInItsCreationStillGetsItsEnable) {
  Journal j;
  World world;
  world.BeginBatch();
  auto* go = world.CreateGameObject("a");
  auto* spy = go->AddComponent<Spy>(&j, "a");
  // The request comes between Awake and OnEnable. The component still gets OnEnable, so the
  // OnDisable that precedes its OnDestroy has a partner. It gets no Start or Update.
  spy->onAwake = [&](Spy& s) { world.Destroy(&s); };
  world.EndBatch();
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Awake a", "OnEnable a", "OnDisable a", "OnDestroy a"}));
  // The request named the component, so its object lives on without it.
  EXPECT_EQ(go->GetComponent<Spy>(), nullptr);
}

TEST(Lifecycle, ErrorInAHookIsLoggedAndTheFrameGoesOn) {
  Journal j;
  World world;
  // Catches the log while it is in scope, which lets the error be counted.
  CaptureSink log;
  auto* a = world.CreateGameObject("a")->AddComponent<Spy>(&j, "a");
  world.CreateGameObject("b")->AddComponent<Spy>(&j, "b");
  // Thrown after the Spy has written "Update a", so that line is there. b must still get its
  // Update in the same frame, and the error is logged once with its text.
  a->onUpdate = [](Spy&) { throw std::runtime_error("boom"); };
  world.Step(kDt);
  EXPECT_EQ(j.With("Update"), (Lines{"Update a", "Update b"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_NE(log.Entries().back().message.find("boom"), std::string::npos);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
  Journal j;
  World world;
  auto* a = world.CreateGameObject("a")->AddComponent<Spy>(&j, "a");
  // The callback runs on both frames, so without this flag a second component would be added on
  // the later one.
  bool added = false;
  a->onUpdate = [&](Spy& s) {
    if (added) return;
    added = true;
    s.gameObject().AddComponent<Spy>(&j, "late");
  };
  // The late component gets Awake in the middle of this frame, within AddComponent, but has to sit
  // out the rest of it: Start comes on the next.
  world.Step(kDt);
  EXPECT_TRUE(j.With("Start late").empty());
  EXPECT_EQ(j.With("Awake late").size(), 1u);
  world.Step(kDt);
  EXPECT_EQ(j.With("Start late").size(), 1u);
}

}  // namespace
}  // namespace gobble::testing

namespace gobble::testing {
namespace {

// A template of three objects (one inactive) with a spy each; `trace` gets the hierarchy.
void RegisterSpyTemplate(World& w, Journal& j) {
  w.templates().Register("T/Spies", [&j](World& world) {
    GameObject* root = world.CreateGameObject("root");
    root->AddComponent<Spy>(&j, "root");
    GameObject* a = world.CreateGameObject("a", &root->transform());
    a->transform().SetLocalPosition({1, 2, 3});
    a->AddComponent<Spy>(&j, "a");
    GameObject* b = world.CreateGameObject("b", &a->transform());
    b->AddComponent<Spy>(&j, "b");
    b->SetActive(false);
    return root;
  });
}

// Names, flags, poses, child order and each spy's place in the creation order after the parent's.
std::string Describe(const GameObject& go, uint64_t base) {
  std::string s = go.name + (go.activeSelf() ? "+" : "-");
  const Vec3 p = go.transform().localPosition();
  s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
  for (auto& c : go.components()) s += "#" + std::to_string(c->CreationOrder() - base);
  for (Transform* t : go.transform().children()) s += "[" + Describe(t->gameObject(), base) + "]";
  return s;
}

// Built ahead, a template stays out of the world until adopted: no hook, no frame, no root, no
// creation order taken by it; adopted, it is what Instantiate at that moment makes.
TEST(Prebuild, StaysOutOfTheWorldUntilAdoptedAndThenMatchesAnInstantiate) {
  struct Run {
    Lines hooks;
    std::string tree;
    uint64_t firstOrder = 0;
  };
  // Both runs take the same number of frames and make the same other objects, so a difference in
  // the result can come only from building ahead.
  auto play = [](bool ahead) {
    Journal j;
    World w;
    RegisterSpyTemplate(w, j);
    GameObject* parent = w.CreateGameObject("parent");
    Prebuilt built;
    if (ahead) {
      built = w.Prebuild("T/Spies");
      EXPECT_TRUE(built);
      w.Step(1.0f / 60, 3);
      EXPECT_TRUE(j.lines.empty()) << "no hook runs on a build waiting outside the world";
      EXPECT_EQ(w.Roots().size(), 1u) << "not a root of the scene";
      EXPECT_EQ(w.Find("root"), nullptr);
      EXPECT_EQ(w.FindObjectOfType<Spy>(), nullptr) << "not in the frame's list";
    } else {
      w.Step(1.0f / 60, 3);
    }
    // Something made meanwhile takes its creation order as it would without the build ahead.
    w.CreateGameObject("other")->AddComponent<Spy>(&j, "other");
    j.Clear();
    // Adoption is the moment the build enters the world: creation orders are given and hooks run
    // now, as in the direct call. The handle is empty afterwards, so the same build cannot be
    // adopted twice.
    GameObject* root = ahead ? w.AdoptPrebuilt(built, &parent->transform()) : w.Instantiate("T/Spies", &parent->transform());
    EXPECT_FALSE(built);
    w.Step(1.0f / 60);
    Run r;
    r.hooks = j.lines;
    r.firstOrder = root->components()[0]->CreationOrder();
    r.tree = Describe(*parent, 0);
    // parent and other. The template's root is below parent and does not count.
    EXPECT_EQ(w.Roots().size(), 2u) << "under its parent";
    return r;
  };
  const Run direct = play(false), adopted = play(true);
  EXPECT_EQ(adopted.hooks, direct.hooks);
  EXPECT_EQ(adopted.tree, direct.tree);
  // other was made after the build but before the adoption. Equal orders therefore mean that the
  // build took none while it waited.
  EXPECT_EQ(adopted.firstOrder, direct.firstOrder);
  EXPECT_EQ(direct.hooks, (Lines{"Awake root", "OnEnable root", "Awake a", "OnEnable a", "Awake b", "Start other", "Start root",
                                 "Start a", "Update other", "Update root", "Update a", "LateUpdate other", "LateUpdate root",
                                 "LateUpdate a"}));
}

TEST(Prebuild, ADiscardedBuildRunsNoHookAndFreesItsObjects) {
  Journal j;
  World w;
  RegisterSpyTemplate(w, j);
  const size_t objects = w.ObjectCount();
  Prebuilt built = w.Prebuild("T/Spies");
  // The three objects exist and are counted although no search can find them, so a discard has to
  // bring the count back down.
  EXPECT_EQ(w.ObjectCount(), objects + 3);
  w.DiscardPrebuilt(built);
  EXPECT_FALSE(built);
  EXPECT_EQ(w.ObjectCount(), objects);
  w.Step(1.0f / 60);
  EXPECT_TRUE(j.lines.empty());
  // A build left waiting goes with the world, hooks unrun.
  {
    World other;
    RegisterSpyTemplate(other, j);
    // The handle is declared after the world and so goes first; the world is left to clear up the
    // build it still holds.
    Prebuilt left = other.Prebuild("T/Spies");
  }
  EXPECT_TRUE(j.lines.empty());
}

// A scene built in steps builds one step a frame while its load waits, out of sight and with
// no hook run, and activates as the same steps run at once would: the same hooks in the same
// order (a nested batch's where it ended, a clone's inside its step), the same tree, roots and
// creation orders; what a step finds is what it would find in a build at once.
TEST(Scenes, AStepwiseBuildRunsAheadAStepAFrameAndActivatesAsABuildAtOnce) {
  // One play fills a Run. seen is written by the steps themselves, so it shows what they found at
  // the time and not what the world looks like afterwards.
  struct Run {
    Lines hooks;  // from the activation on
    Lines seen;   // what the steps found as they ran
    std::string tree;
    size_t roots = 0;
  };
  enum class Load { AtOnce, Background };
  struct Case {
    Load load;
    int waitFrames;  // frames the background load's activation is held back
  };
  auto play = [](Case c) {
    Journal j;
    Run r;
    World w;
    RegisterSpyTemplate(w, j);
    w.scenes().Register(0, "Startup", [&](World& world) {
      world.CreateGameObject("probe")->AddComponent<Spy>(&j, "splash");
    });
    // The steps capture the journal and the result by reference and may run many frames later, so
    // both must live for the whole play.
    w.scenes().RegisterInSteps(1, "Game", [&] {
      std::vector<SceneManager::Step> steps;
      steps.push_back([&](World& world) {
        GameObject* rig = world.CreateGameObject("rig");
        rig->AddComponent<Spy>(&j, "rig");
        world.CreateGameObject("cam", &rig->transform())->AddComponent<Spy>(&j, "cam");
      });
      steps.push_back([&](World& world) {
        GameObject* loose = world.CreateGameObject("loose");
        loose->AddComponent<Spy>(&j, "loose");
        // Must find what the step before built, even though a search from outside the build gives
        // nothing yet.
        GameObject* rig = world.Find("rig");
        r.seen.push_back(std::string("rig ") + (rig ? "found" : "missing"));
        if (rig) loose->transform().SetParent(&rig->transform(), false);
        // A batch within the scene's own build. Its hooks run as it ends, while those of rig, cam
        // and loose wait for the end of the scene, which puts nested first in the expected list.
        world.BeginBatch();  // its hooks run as it ends, before the scene's
        world.CreateGameObject("nested")->AddComponent<Spy>(&j, "nested");
        world.EndBatch();
        world.Instantiate("T/Spies");
      });
      // cam was made two steps earlier and must be found. probe belongs to the old scene and must
      // not be, although in a background load it is still alive while this step runs.
      steps.push_back([&](World& world) {
        r.seen.push_back(std::string("cam ") + (world.Find("cam") ? "found" : "missing"));
        r.seen.push_back(std::string("probe ") + (world.Find("probe") ? "found" : "missing"));
        // Takes off the persistent roots, which differ in nothing the scene did. rig, nested and
        // the template's root remain, giving 3; loose hangs below rig.
        r.seen.push_back("scene roots " + std::to_string(world.Roots().size() - world.scenes().persistentScene().roots().size()));
        world.CreateGameObject("hud")->AddComponent<Spy>(&j, "hud");
      });
      return steps;
    });
    w.scenes().LoadSceneNow(0);
    w.Step(kDt);
    // Made while the steps wait: it takes its creation order before the scene's, as it would
    // if the scene were built at the activation.
    auto makeOther = [&] {
      GameObject* other = w.CreateGameObject("other");
      other->AddComponent<Spy>(&j, "other");
      w.DontDestroyOnLoad(other);
    };
    if (c.load == Load::AtOnce) {
      // One frame more than waitFrames stands for the frame on which a background load completes,
      // so both ways reach the activation after equally many frames.
      w.Step(kDt, c.waitFrames + 1);
      makeOther();
      w.Step(kDt);
      w.scenes().LoadSceneNow(1);
    } else {
      auto op = w.scenes().LoadSceneAsync(1);
      op->allowSceneActivation = false;
      w.Step(kDt);  // the load completes; the steps run from the next frame on
      for (int f = 0; f < c.waitFrames; ++f) {
        // There are three steps, so with five waiting frames the count goes 1, 2, 3 and then stays
        // at 3.
        const size_t before = w.scenes().StepsDone();
        w.Step(kDt);
        EXPECT_EQ(w.scenes().StepsDone(), std::min<size_t>(before + 1, 3)) << "one step a frame, frame " << f;
        EXPECT_EQ(w.Find("rig"), nullptr) << "out of sight until activated";
        EXPECT_NE(w.Find("probe"), nullptr);
      }
      EXPECT_EQ(j.With("Awake").size(), 1u) << "no hook but the splash's";
      makeOther();
      // Steps not yet built are made up for during the activation, on this one frame.
      op->allowSceneActivation = true;
      w.Step(kDt);
      EXPECT_TRUE(op->isDone()) << "activated on the frame it was allowed, steps done or not";
      EXPECT_EQ(w.scenes().StepCount(), 0u);
    }
    EXPECT_EQ(w.scenes().activeScene()->name(), "Game");
    w.Step(kDt);
    // Cuts off what came before the scene change, since that part depends on how the load was
    // done. The old scene's destruction is the first line both ways have in common.
    const auto from = std::find(j.lines.begin(), j.lines.end(), "OnDestroy splash");
    EXPECT_NE(from, j.lines.end());
    r.hooks.assign(from, j.lines.end());
    r.roots = w.Roots().size();
    for (GameObject* root : w.Roots()) r.tree += Describe(*root, 0);
    return r;
  };
  const Run direct = play({Load::AtOnce, 5});
  EXPECT_EQ(direct.seen, (Lines{"rig found", "cam found", "probe missing", "scene roots 3"}));
  // Start follows the order in which the creation hooks ran, so nested leads. Update and
  // LateUpdate follow creation order, so rig, cam and loose come before nested. b is inactive and
  // gives Awake alone.
  EXPECT_EQ(direct.hooks,
            (Lines{"OnDestroy splash", "Awake nested", "OnEnable nested", "Awake root", "OnEnable root", "Awake a", "OnEnable a",
                   "Awake b", "Awake rig", "OnEnable rig", "Awake cam", "OnEnable cam", "Awake loose", "OnEnable loose", "Awake hud",
                   "OnEnable hud", "Start nested", "Start root", "Start a", "Start rig", "Start cam", "Start loose", "Start hud",
                   "Update other", "Update rig", "Update cam", "Update loose", "Update nested", "Update root",
                   "Update a", "Update hud", "LateUpdate other", "LateUpdate rig", "LateUpdate cam", "LateUpdate loose",
                   "LateUpdate nested", "LateUpdate root", "LateUpdate a", "LateUpdate hud"}));
  // Five frames build the three steps with two to spare, one frame leaves two steps to the
  // activation, and none leaves it all three. How far the build got must not show in any result.
  for (Case c : {Case{Load::Background, 5}, Case{Load::Background, 1}, Case{Load::Background, 0}}) {
    const Run staged = play(c);
    EXPECT_EQ(staged.seen, direct.seen) << c.waitFrames << " frames ahead";
    EXPECT_EQ(staged.hooks, direct.hooks) << c.waitFrames << " frames ahead";
    EXPECT_EQ(staged.tree, direct.tree) << c.waitFrames << " frames ahead";
    EXPECT_EQ(staged.roots, direct.roots) << c.waitFrames << " frames ahead";
  }
}

}  // namespace
}  // namespace gobble::testing

namespace gobble::testing {
namespace {

// A stocked build is what Instantiate would have made when it is taken; the stock holds as many
// copies as asked for, each taken once, and a take from an empty stock builds as Instantiate does.
TEST(Prebuild, AStockedTemplateIsTakenOnceAndMatchesAnInstantiate) {
  // builds counts the calls of the template's builder, which tells a copy taken from stock from
  // one built on the spot.
  auto play = [](bool stocked, int& builds) {
    Journal j;
    World w;
    RegisterSpyTemplate(w, j);
    // Captured by value below, so the counting template keeps its own copy of the builder and does
    // not depend on this reference after another template is registered.
    const auto& spies = w.templates().Get("T/Spies");
    w.templates().Register("T/Counted", [&builds, spies](World& world) {
      ++builds;
      return spies(world);
    });
    GameObject* parent = w.CreateGameObject("parent");
    if (stocked) {
      // Stock builds at most one copy per call and returns whether it did. The number is how many
      // should be there in all, not how many to add, so asking for 2 with one in stock builds one
      // more.
      EXPECT_TRUE(w.Stock("T/Counted"));
      EXPECT_FALSE(w.Stock("T/Counted")) << "one in stock is enough";
      EXPECT_TRUE(w.Stock("T/Counted", 2)) << "unless two are wanted";
      EXPECT_FALSE(w.Stock("T/Counted", 2));
      EXPECT_EQ(w.InStock("T/Counted"), 2u);
      EXPECT_EQ(w.InStock("T/Spies"), 0u);
      w.Step(1.0f / 60, 2);
      EXPECT_TRUE(j.lines.empty());
      EXPECT_EQ(w.Find("root"), nullptr);
    } else {
      w.Step(1.0f / 60, 2);
    }
    // Made after the copies were stocked, yet its creation order must come before theirs, because
    // a stocked copy gets its orders when it is taken.
    w.CreateGameObject("other")->AddComponent<Spy>(&j, "other");
    j.Clear();
    GameObject* root = stocked ? w.InstantiateFromStock("T/Counted", &parent->transform()) : w.Instantiate("T/Counted", &parent->transform());
    EXPECT_EQ(w.InStock("T/Counted"), stocked ? 1u : 0u);
    w.Step(1.0f / 60);
    // Taken before the further copies below, so their hooks and objects stay out of the
    // comparison.
    std::pair<Lines, std::string> out{j.lines, Describe(*parent, 0) + "@" + std::to_string(root->components()[0]->CreationOrder())};
    const int before = builds;
    EXPECT_NE(w.InstantiateFromStock("T/Counted", &parent->transform()), nullptr);
    EXPECT_EQ(builds, before + (stocked ? 0 : 1)) << "the second copy is taken";
    EXPECT_EQ(w.InStock("T/Counted"), 0u);
    EXPECT_NE(w.InstantiateFromStock("T/Counted", &parent->transform()), nullptr);
    // With stock, the second take built nothing and the third builds one; without it, both takes
    // build, which makes two.
    EXPECT_EQ(builds, before + (stocked ? 1 : 2)) << "an empty stock builds";
    return out;
  };
  int directBuilds = 0, stockedBuilds = 0;
  const auto direct = play(false, directBuilds);
  const auto stocked = play(true, stockedBuilds);
  EXPECT_EQ(stocked.first, direct.first);
  EXPECT_EQ(stocked.second, direct.second);
  // Two builds for the stock and one for the take that found it empty.
  EXPECT_EQ(stockedBuilds, 3);
}

}  // namespace
}  // namespace gobble::testing
