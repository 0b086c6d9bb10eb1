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
  parent->SetActive(false);
  world.EndBatch();
  EXPECT_EQ(j.lines, (Lines{"Awake c"}));
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Awake c"})) << "no frame hooks while an ancestor is inactive";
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
  killer->onUpdate = nullptr;
  world.Step(kDt);
  EXPECT_EQ(ObjectReleaseCount(), after) << "a frame that destroys nothing leaves the count";
  EXPECT_FALSE(childSpy) << "children go with their parent";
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
    for (int i = 0; i < c.objects; ++i) {
      GameObject* root = world.CreateGameObject("victim");
      GameObject* child = world.CreateGameObject("victim child", &root->transform());
      refs.emplace_back(child->AddComponent<Freed>(&freed));
      refs.emplace_back(root->AddComponent<Spy>(&j, "v"));
      roots.push_back(root);
    }
    Ref<GameObject> firstRoot(roots.front());
    Ref<Transform> firstTransform(&roots.front()->transform());
    world.Step(kDt);
    const size_t before = world.ObjectCount();
    const size_t live = LiveObjectCount();
    const uint64_t releases = ObjectReleaseCount();
    j.Clear();
    if (c.inFrame) {
      auto* killer = world.CreateGameObject("killer")->AddComponent<Spy>(&j, "k");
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
    EXPECT_EQ(world.ObjectCount(), before + killerObjects - 2 * static_cast<size_t>(c.objects));
    // Each victim: two objects, their transforms and a component each.
    EXPECT_EQ(LiveObjectCount(), live + 3 * killerObjects - 6 * static_cast<size_t>(c.objects));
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
    while (world.ObjectsAwaitingFree() > 0 && frames < 100) {
      world.Step(kDt);
      ++frames;
      EXPECT_LE(freed - lastFreed, std::max<int>(World::kFreedPerFrame, c.objects / 2)) << "a share a frame, not all at once";
      lastFreed = freed;
    }
    EXPECT_EQ(freed, c.objects);
    EXPECT_EQ(ObjectReleaseCount(), releases + 6 * static_cast<uint64_t>(c.objects)) << "freeing kills no reference again";
    EXPECT_EQ(LiveObjectCount(), live + 3 * killerObjects - 6 * static_cast<size_t>(c.objects));
    if (c.objects > static_cast<int>(World::kFreedPerFrame)) {
      EXPECT_GT(frames, 1);
    }
  }
}

TEST(Lifecycle, AWorldGoingAwayFreesWhatWaitsToBeFreed) {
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
    world.Step(kDt);
    EXPECT_LT(freed, 200);
    EXPECT_GT(world.ObjectsAwaitingFree(), 0u);
  }
  EXPECT_EQ(freed, 200);
}

TEST(Lifecycle, ComponentDestroyedInItsCreationStillGetsItsEnable) {
  Journal j;
  World world;
  world.BeginBatch();
  auto* go = world.CreateGameObject("a");
  auto* spy = go->AddComponent<Spy>(&j, "a");
  spy->onAwake = [&](Spy& s) { world.Destroy(&s); };
  world.EndBatch();
  world.Step(kDt);
  EXPECT_EQ(j.lines, (Lines{"Awake a", "OnEnable a", "OnDisable a", "OnDestroy a"}));
  EXPECT_EQ(go->GetComponent<Spy>(), nullptr);
}

TEST(Lifecycle, ErrorInAHookIsLoggedAndTheFrameGoesOn) {
  Journal j;
  World world;
  CaptureSink log;
  auto* a = world.CreateGameObject("a")->AddComponent<Spy>(&j, "a");
  world.CreateGameObject("b")->AddComponent<Spy>(&j, "b");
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
  bool added = false;
  a->onUpdate = [&](Spy& s) {
    if (added) return;
    added = true;
    s.gameObject().AddComponent<Spy>(&j, "late");
  };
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
    GameObject* root = ahead ? w.AdoptPrebuilt(built, &parent->transform()) : w.Instantiate("T/Spies", &parent->transform());
    EXPECT_FALSE(built);
    w.Step(1.0f / 60);
    Run r;
    r.hooks = j.lines;
    r.firstOrder = root->components()[0]->CreationOrder();
    r.tree = Describe(*parent, 0);
    EXPECT_EQ(w.Roots().size(), 2u) << "under its parent";
    return r;
  };
  const Run direct = play(false), adopted = play(true);
  EXPECT_EQ(adopted.hooks, direct.hooks);
  EXPECT_EQ(adopted.tree, direct.tree);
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
    Prebuilt left = other.Prebuild("T/Spies");
  }
  EXPECT_TRUE(j.lines.empty());
}

}  // namespace
}  // namespace gobble::testing

namespace gobble::testing {
namespace {

// A stocked build is what Instantiate would have made when it is taken; taking the last one
// leaves the stock empty, and the next take builds as Instantiate does.
TEST(Prebuild, AStockedTemplateIsTakenOnceAndMatchesAnInstantiate) {
  auto play = [](bool stocked, int& builds) {
    Journal j;
    World w;
    RegisterSpyTemplate(w, j);
    const auto& spies = w.templates().Get("T/Spies");
    w.templates().Register("T/Counted", [&builds, spies](World& world) {
      ++builds;
      return spies(world);
    });
    GameObject* parent = w.CreateGameObject("parent");
    if (stocked) {
      EXPECT_TRUE(w.Stock("T/Counted"));
      EXPECT_FALSE(w.Stock("T/Counted")) << "one in stock is enough";
      EXPECT_TRUE(w.InStock("T/Counted"));
      EXPECT_FALSE(w.InStock("T/Spies"));
      w.Step(1.0f / 60, 2);
      EXPECT_TRUE(j.lines.empty());
      EXPECT_EQ(w.Find("root"), nullptr);
    } else {
      w.Step(1.0f / 60, 2);
    }
    w.CreateGameObject("other")->AddComponent<Spy>(&j, "other");
    j.Clear();
    GameObject* root = stocked ? w.InstantiateFromStock("T/Counted", &parent->transform()) : w.Instantiate("T/Counted", &parent->transform());
    EXPECT_FALSE(w.InStock("T/Counted"));
    w.Step(1.0f / 60);
    std::pair<Lines, std::string> out{j.lines, Describe(*parent, 0) + "@" + std::to_string(root->components()[0]->CreationOrder())};
    const int before = builds;
    EXPECT_NE(w.InstantiateFromStock("T/Counted", &parent->transform()), nullptr);
    EXPECT_EQ(builds, before + 1) << "an empty stock builds";
    return out;
  };
  int directBuilds = 0, stockedBuilds = 0;
  const auto direct = play(false, directBuilds);
  const auto stocked = play(true, stockedBuilds);
  EXPECT_EQ(stocked.first, direct.first);
  EXPECT_EQ(stocked.second, direct.second);
  EXPECT_EQ(stockedBuilds, 2);
}

}  // namespace
}  // namespace gobble::testing
