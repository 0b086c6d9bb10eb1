/*
 * Checks which level template is played next and how the spawner swaps levels. A win or an
 * increment moves LevelState's stored number and template index on, and the refresh that follows
 * makes LevelSpawner replace the level with the template at that index. Between the two, the
 * spawner may build the next template ahead, out of the scene, and then stock what that level can
 * instantiate, so frame counts matter in those tests. The fixture wires state and spawner together
 * over an in-memory prefs store, which lets a test begin from any saved progress. The last test
 * covers the level number handed to analytics.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/global_values.h"
#include "core/prefs_variable.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "analytics/adjust_custom_events.h"
#include "level/level_number_setter.h"
#include "level/level_spawner.h"
#include "level/level_state.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {
namespace {

// A level manager with N trivial templates, as the game scene builds it.
struct LevelFixture {
  // Declared before the world, which keeps a pointer to it, so the store is destroyed after the
  // world.
  MemoryPrefsStore prefs;
  World world{7};
  SignalBus* bus;
  ObservableIntPrefsVariable* levelNumber;
  LevelState* state = nullptr;
  LevelSpawner* spawner = nullptr;
  GameObject* parent = nullptr;

  GlobalTransform* endPlatform;

  // The saved values are written before the variable is created and before the batch ends, so the
  // components start from them as they would after a relaunch.
  explicit LevelFixture(int templates, int minRepeat = 0, int storedLevel = 0, int storedIndex = 0) {
    world.SetPrefs(&prefs);
    prefs.SetInt("LevelNumber", storedLevel);
    prefs.SetInt("CurrentLevel", storedIndex);
    bus = world.CreateAsset<SignalBus>("bus");
    levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("levelNumber", &prefs, "LevelNumber");
    endPlatform = world.CreateAsset<GlobalTransform>("endPlatform");
    std::vector<std::string> names;
    for (int i = 0; i < templates; ++i) {
      std::string n = "T" + std::to_string(i);
      names.push_back(n);
      // The name is captured by value because the builder runs later, when the loop's own string
      // is gone.
      world.templates().Register("Levels/" + n, [n](World& w) { return w.CreateGameObject("Level " + n); });
    }
    world.BeginBatch();
    parent = world.CreateGameObject("Level Parent");
    // Off the origin on purpose: a level that simply took its parent's place would stand at z 5,
    // while the tests expect it at the world origin.
    parent->transform().SetPosition({0, 0, 5});
    auto* go = world.CreateGameObject("Level Manager");
    state = go->AddComponent<LevelState>();
    spawner = go->AddComponent<LevelSpawner>();
    state->_signalBus = bus;
    state->_levelNumber = levelNumber;
    // State and spawner refer to each other, so both must exist before either is wired, and both
    // must be wired before the batch ends.
    state->_levelSpawner = spawner;
    state->_minLevelToRepeatFrom = minRepeat;
    spawner->_signalBus = bus;
    spawner->_levelState = state;
    spawner->_levelParent = &parent->transform();
    spawner->_endPlatform = endPlatform;
    spawner->_levels = names;
    world.EndBatch();
  }
  // The order used in play: the win moves the index, the refresh builds from it, and the step lets
  // the old level be destroyed at the end of the frame.
  void Win() {
    bus->Fire(LevelWinSignal());
    bus->Fire(LevelRefreshSignal());
    world.Step(1.0f / 60);
  }
};

TEST(LevelState, FreshInstallPlaysTheFirstTemplateAtTheOrigin) {
  LevelFixture f(5);
  EXPECT_EQ(f.levelNumber->Value(), 0);
  EXPECT_EQ(f.spawner->CurrentTemplateName(), "T0");
  ASSERT_NE(f.spawner->LevelRoot(), nullptr);
  EXPECT_EQ(f.spawner->LevelRoot()->parent(), &f.parent->transform());
  EXPECT_EQ(f.spawner->LevelRoot()->position(), Vec3::Zero());
}

// The first four wins go through T1 to T4 in order. From the fifth on, the index is drawn from 2
// to 4 without the one just played, so the 4 and 200 wins together store 204.
TEST(LevelState, FiveTemplatesRepeatFromTheRangeNeverTwiceInARow) {
  LevelFixture f(5, 2);
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    f.Win();
    played.push_back(f.spawner->CurrentTemplateName());
  }
  EXPECT_EQ(played, (std::vector<std::string>{"T1", "T2", "T3", "T4"}));
  std::set<int> seen;
  int previous = f.state->CurrentLevel();
  for (int i = 0; i < 200; ++i) {
    f.Win();
    int c = f.state->CurrentLevel();
    EXPECT_GE(c, 2);
    EXPECT_LT(c, 5);
    EXPECT_NE(c, previous);
    seen.insert(c);
    previous = c;
  }
  EXPECT_EQ(seen.size(), 3u) << "every template of the repeat range comes up";
  EXPECT_EQ(f.levelNumber->Value(), 204);
}

TEST(LevelState, FifthWinPicksFromTheRangeButNotTheCurrentTemplate) {
  for (uint64_t seed = 1; seed < 20; ++seed) {
    // Starts with four wins saved and the last template, index 4, playing. The next win is the
    // first random one, and leaving out 4 leaves 2 and 3.
    LevelFixture f(5, 2, 4, 4);
    // Seeded after the fixture is built, so each pass makes its pick from its own seed.
    f.world.random().Seed(seed);
    f.state->Increment();
    EXPECT_EQ(f.levelNumber->Value(), 5);
    int c = f.state->CurrentLevel();
    EXPECT_TRUE(c == 2 || c == 3) << c;
  }
}

// With one template there is nothing else to pick, so the index stays 0 while the level number
// still counts the wins. With two, leaving out the current one leaves a single choice, and they
// take turns.
TEST(LevelState, OneTemplateNeverChangesAndTwoAlternate) {
  LevelFixture one(1);
  for (int i = 0; i < 5; ++i) one.Win();
  EXPECT_EQ(one.state->CurrentLevel(), 0);
  EXPECT_EQ(one.levelNumber->Value(), 5);

  LevelFixture two(2, 0);
  std::vector<int> order;
  for (int i = 0; i < 6; ++i) {
    two.Win();
    order.push_back(two.state->CurrentLevel());
  }
  EXPECT_EQ(order, (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST(LevelState, RefreshWithoutAWinRebuildsTheSameTemplateAndHomeAdvances) {
  LevelFixture f(5);
  GameObject* first = &f.spawner->LevelRoot()->gameObject();
  // The Ref turns false once its object is destroyed, so it can be tested after the frame, when
  // the plain pointer must no longer be used.
  Ref<GameObject> firstRef(first);
  f.bus->Fire(LevelRefreshSignal());  // give up or restart
  f.world.Step(1.0f / 60);
  EXPECT_FALSE(firstRef) << "the old level is destroyed at the end of the frame";
  EXPECT_EQ(f.spawner->CurrentTemplateName(), "T0");
  EXPECT_EQ(f.levelNumber->Value(), 0);
  // An increment on its own changes the index; the new level appears with the refresh that
  // follows.
  f.bus->Fire(LevelIncrementSignal());  // home from a minigame
  f.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.spawner->CurrentTemplateName(), "T1");
  EXPECT_EQ(f.levelNumber->Value(), 1);
}

TEST(LevelState, EndPlatformSurvivesTheRefresh) {
  LevelFixture f(2);
  Ref<GameObject> level(&f.spawner->LevelRoot()->gameObject());
  // Placed under the level, so it would be destroyed along with it unless the spawner moves it out
  // first. The spawner finds it through the shared endPlatform value and takes it as its own
  // child.
  GameObject* platform = f.world.CreateGameObject("End Platform", f.spawner->LevelRoot());
  f.endPlatform->SetValue(&platform->transform());
  Ref<GameObject> alive(platform);
  f.bus->Fire(LevelRefreshSignal());
  f.world.Step(1.0f / 60);
  EXPECT_FALSE(level) << "the old level is gone";
  EXPECT_TRUE(alive);
  EXPECT_EQ(platform->transform().parent(), &f.spawner->transform());
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

// The analytics counter gets the stored number as it is; the gameplay events add the 1 when a
// level begins.

// What the level built ahead may instantiate when it wakes is stocked after it, one template a
// frame; the refresh's level takes its pick from the stock instead of building it.
class PicksABit : public Component, public IInstantiatesOnAwake {
  GOBBLE_COMPONENT(PicksABit)
 public:
  // Names two templates although Awake uses just one, because a level that picks when it wakes
  // cannot say beforehand which one it will take.
  void TemplatesItMayInstantiate(std::vector<std::string>& paths) const override {
    paths.push_back("Bits/A");
    paths.push_back("Bits/B");
  }
  const IInstantiatesOnAwake* AsInstantiatesOnAwake() const override { return this; }
  // The pick is fixed to B, so the test knows which of the two leaves the stock and which stays.
  void Awake() override { world().InstantiateFromStock("Bits/B", &transform()); }
};

TEST(LevelSpawner, StocksWhatTheLevelBuiltAheadMayInstantiateAndItsPickIsTakenFromTheStock) {
  LevelFixture f(2);
  // Counts real builds by path. An object taken from the stock does not run its builder again, so
  // the numbers show where it came from.
  std::map<std::string, int> builds;
  for (const char* bit : {"Bits/A", "Bits/B"})
    f.world.templates().Register(bit, [&builds, bit](World& w) {
      ++builds[bit];
      return w.CreateGameObject(bit);
    });
  // Registered again over the fixture's plain T1, and before the win, so that the build ahead uses
  // the version that wants bits.
  f.world.templates().Register("Levels/T1", [](World& w) {
    GameObject* root = w.CreateGameObject("Level T1");
    root->AddComponent<PicksABit>();
    return root;
  });
  constexpr float kFrame = 1.0f / 60;
  f.bus->Fire(LevelWinSignal());
  // Enough frames for the level to be built ahead, but one short of the first bit. The next two
  // steps then build A and B, one in each.
  f.world.Step(kFrame, LevelSpawner::kBuildAheadDelay + 2);
  ASSERT_EQ(f.spawner->BuiltAheadName(), "T1");
  EXPECT_TRUE(builds.empty()) << "not on the level's own frame";
  f.world.Step(kFrame);
  EXPECT_EQ(builds, (std::map<std::string, int>{{"Bits/A", 1}}));
  f.world.Step(kFrame);
  EXPECT_EQ(builds, (std::map<std::string, int>{{"Bits/A", 1}, {"Bits/B", 1}}));
  // Further frames must not build more: one of each is all the stock needs.
  f.world.Step(kFrame, 3);
  EXPECT_EQ(builds.size(), 2u);
  EXPECT_EQ(f.world.Find("Bits/B"), nullptr) << "stocked out of the scene";
  f.bus->Fire(LevelRefreshSignal());
  f.world.Step(kFrame);
  EXPECT_EQ(f.spawner->CurrentTemplateName(), "T1");
  EXPECT_EQ(builds, (std::map<std::string, int>{{"Bits/A", 1}, {"Bits/B", 1}})) << "the pick came from the stock";
  GameObject* bit = f.world.Find("Bits/B");
  ASSERT_NE(bit, nullptr);
  EXPECT_EQ(bit->transform().parent(), &f.world.Find("Level T1")->transform());
  EXPECT_EQ(f.world.InStock("Bits/B"), 0u);
  EXPECT_EQ(f.world.InStock("Bits/A"), 1u) << "the one not picked waits for a later level";
}

// After a win the next template is built ahead, out of the scene, and the refresh adopts it; a
// build for a template the index left is freed and the right one built instead.
TEST(LevelSpawner, BuildsTheNextTemplateAheadAfterAWinAndTheRefreshAdoptsIt) {
  LevelFixture f(3);
  constexpr float kFrame = 1.0f / 60;
  // Longer than the delay, yet nothing is built, because no win has moved the index away from the
  // level being played.
  f.world.Step(kFrame, LevelSpawner::kBuildAheadDelay + 5);
  EXPECT_EQ(f.spawner->BuiltAheadName(), "") << "the index stands on the template playing";
  f.bus->Fire(LevelWinSignal());
  f.world.Step(kFrame, 2);
  EXPECT_EQ(f.spawner->BuiltAheadName(), "") << "not on the win's own frames";
  // Taken after the win and before the build. A template here is a single object, so one build
  // ahead adds exactly 1.
  const size_t objects = f.world.ObjectCount();
  f.world.Step(kFrame, LevelSpawner::kBuildAheadDelay);
  EXPECT_EQ(f.spawner->BuiltAheadName(), "T1");
  EXPECT_EQ(f.world.ObjectCount(), objects + 1);
  EXPECT_EQ(f.world.Find("Level T1"), nullptr) << "out of the scene until the refresh";
  f.bus->Fire(LevelRefreshSignal());
  f.world.Step(kFrame);
  EXPECT_EQ(f.spawner->CurrentTemplateName(), "T1");
  EXPECT_EQ(f.spawner->BuiltAheadName(), "");
  ASSERT_NE(f.world.Find("Level T1"), nullptr);
  EXPECT_EQ(f.spawner->LevelRoot(), &f.world.Find("Level T1")->transform());
  EXPECT_EQ(f.spawner->LevelRoot()->position(), Vec3::Zero());
  EXPECT_EQ(f.world.Find("Level T0"), nullptr);
  // Back to the starting count: the old level left and the one built ahead took its place. A
  // second build of T1 would have shown as one more.
  EXPECT_EQ(f.world.ObjectCount(), objects) << "the build ahead became the level";

  f.bus->Fire(LevelWinSignal());
  f.world.Step(kFrame, LevelSpawner::kBuildAheadDelay + 2);
  EXPECT_EQ(f.spawner->BuiltAheadName(), "T2");
  f.bus->Fire(LevelIncrementSignal());  // a home press moves the index on before the refresh
  // With T2 current, the next index is drawn from the other templates and may be T0 or T1, so the
  // test reads the choice from the state instead of assuming it.
  const std::string next = f.spawner->_levels[static_cast<size_t>(f.state->Value())];
  ASSERT_NE(next, "T2");
  // Time to free the stale T2 and wait out the delay again for the right template. The object
  // count then shows that just one of them is held.
  f.world.Step(kFrame, LevelSpawner::kBuildAheadDelay + 3);
  EXPECT_EQ(f.spawner->BuiltAheadName(), next);
  EXPECT_EQ(f.world.ObjectCount(), objects + 1) << "the stale build was freed";
  f.bus->Fire(LevelRefreshSignal());
  f.world.Step(kFrame);
  EXPECT_EQ(f.spawner->CurrentTemplateName(), next);
  EXPECT_EQ(f.world.ObjectCount(), objects);
}

TEST(LevelNumberSetter, CopiesTheStoredLevelNumberWithoutAddingOne) {
  for (int stored : {0, 4}) {
    MemoryPrefsStore prefs;
    prefs.SetInt("LevelNumber", stored);
    World world;
    world.SetPrefs(&prefs);
    auto* levelNumber = world.CreateAsset<ObservableIntPrefsVariable>("levelNumber", &prefs, "LevelNumber");
    // The field is static and keeps its value between passes. Setting it to -1, which is neither
    // of the stored numbers, makes sure the result comes from this pass.
    AdjustCustomEvents::Level = -1;
    world.BeginBatch();
    world.CreateGameObject("Level Manager")->AddComponent<LevelNumberSetter>()->_levelNumber = levelNumber;
    // The copy is made by the time the batch has ended, with no step of the world.
    world.EndBatch();
    EXPECT_EQ(AdjustCustomEvents::Level, stored);
  }
}

}  // namespace
}  // namespace gobble
