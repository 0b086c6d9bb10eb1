// Every rule of --check-invariants, each breached on purpose in a running game.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/prefs_variable.h"
#include "frontend/game.h"
#include "frontend/invariant_checker.h"
#include "level/level_spawner.h"
#include "platform/engine/world.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/routine/routine.h"
#include "platform/prefs/prefs_file.h"
#include "platform/tween/tween_manager.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "stack/inventory.h"
#include "stack/pickup.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct Breach {
  const char* rule;  // how the message starts, after the frame
  std::function<void(Game&)> apply;
};

GameObject* Under(Transform& t, const char* name) {
  if (t.gameObject().name == name) return &t.gameObject();
  for (Transform* c : t.children())
    if (GameObject* go = Under(*c, name)) return go;
  return nullptr;
}

// Shown or not.
GameObject& Named(World& w, const char* name) {
  for (GameObject* root : w.Roots())
    if (GameObject* go = Under(root->transform(), name)) return *go;
  ADD_FAILURE() << "no " << name;
  return *w.CreateGameObject(name);
}

TEST(InvariantChecker, EachRuleNamesTheFrameAndItselfOnItsFirstBreach) {
  const Breach breaches[] = {
      {"positions: ", [](Game& g) { Named(g.world(), scene_names::kPlayer).transform().SetPosition({0, std::nanf(""), 0}); }},
      {"positions: ", [](Game& g) { Named(g.world(), scene_names::kPlayer).transform().SetPosition({0, -5000, 0}); }},
      {"level number: went down", [](Game& g) { g.setup().assets.levelNumber->SetValue(g.setup().assets.levelNumber->Value() - 1); }},
      {"coins: went down", [](Game& g) { g.setup().assets.coins->SetValue(g.setup().assets.coins->Value() - 1); }},
      {"stored values: ", [](Game& g) {
         // Another writer changes the file behind the store's back.
         g.WaitForSaves();
         PrefsMap entries = g.prefs().Snapshot();
         entries["Coins"] = 123456;
         std::ofstream(g.PrefsFile(), std::ios::trunc) << SerializePrefs(entries);
       }},
      {"level clone: ", [](Game& g) { g.world().CreateGameObject("Stray Level", &Named(g.world(), "Level Parent").transform()); }},
      {"player: ", [](Game& g) { g.world().CreateGameObject(scene_names::kPlayer); }},
      {"screens: the lose panel is open with the start panel", [](Game& g) { g.world().CreateGameObject(screen_names::kLosePanel); }},
      {"stack: ", [](Game& g) {
         // Items the counter never allowed (it stands at 0 before the run).
         for (int i = 0; i < 3; ++i)
           g.setup().assets.inventory->Add(g.world().CreateGameObject("Food/Extra")->AddComponent<Pickup>());
       }},
      {"tweens: ", [](Game& g) {
         // Its target destroyed, and no step dropped it before the next look.
         GameObject* go = g.world().CreateGameObject("Doomed");
         (void)g.world().tweens().Move(go->transform(), {1, 0, 0}, 5.0f);
         g.world().Destroy(go);
       }},
  };
  for (const Breach& b : breaches) {
    SCOPED_TRACE(b.rule);
    testing::TempDir dir("invariants");
    {
      FilePrefsStore prefs(dir.path() / "prefs.json");
      prefs.SetInt("Privacy", 1);  // straight to the game scene
      ASSERT_TRUE(prefs.Save());
    }
    GameOptions o;
    o.headless = true;
    o.contentDir = testing::ShippedContent();
    o.dataDir = dir.path();
    Game game(o);
    std::ostringstream err;
    ASSERT_TRUE(game.Boot(err)) << err.str();
    game.setup().assets.coins->SetValue(100);  // a balance that can go down
    InvariantChecker checker(game, 0);
    for (int i = 0; i < 600 && !game.world().FindObjectOfType<LevelSpawner>(); ++i) {
      game.Step(1.0f / 60);
      ASSERT_EQ(checker.AfterFrame(), "");
    }
    ASSERT_NE(game.world().FindObjectOfType<LevelSpawner>(), nullptr) << "the game scene is up";
    for (int i = 0; i < 30; ++i) {
      game.Step(1.0f / 60);
      ASSERT_EQ(checker.AfterFrame(), "") << "the start screen keeps every rule";
    }
    const int64_t frame = game.world().time().frameCount;
    b.apply(game);
    std::string seen = checker.AfterFrame();
    if (seen.empty()) seen = checker.AfterFrame();  // a rule that waits to see it twice
    EXPECT_EQ(seen.rfind("frame " + std::to_string(frame) + ": " + b.rule, 0), 0u) << seen;
  }
}

// The scheduler ends every routine of a destroyed component, so a routine outliving its owner
// is a scheduler fault; this one loses track of an owner to make it happen.
class Ticking : public Component {
 public:
  GOBBLE_COMPONENT(Ticking)

 public:
  Routine Tick() {
    for (;;) co_await NextFrame{};
  }
};

}  // namespace

struct RoutineSchedulerFault {
  static void ForgetOwner(RoutineScheduler& s, const Component* owner) { s.ownerHeads_.erase(owner); }
};

namespace {

TEST(InvariantChecker, ARoutineThatOutlivesItsOwnerBreaksTheRoutinesRule) {
  testing::TempDir dir("invariants");
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  InvariantChecker checker(game, 0);
  for (int i = 0; i < 30; ++i) {
    game.Step(1.0f / 60);
    ASSERT_EQ(checker.AfterFrame(), "");
  }
  GameObject* go = game.world().CreateGameObject("Ticking");
  Ticking* ticking = go->AddComponent<Ticking>();
  RoutineHandle handle = ticking->StartRoutine(ticking->Tick());
  ASSERT_TRUE(game.world().routines().IsRunning(handle));
  game.Step(1.0f / 60);
  EXPECT_EQ(checker.AfterFrame(), "") << "a routine of a live owner";
  RoutineSchedulerFault::ForgetOwner(game.world().routines(), ticking);
  game.world().Destroy(go);
  game.Step(1.0f / 60);  // the object goes at the end of this frame; its routine stays
  const int64_t frame = game.world().time().frameCount;
  EXPECT_EQ(checker.AfterFrame(), "frame " + std::to_string(frame) + ": routines: 1 routine(s) kept after their owner was destroyed");
  game.world().routines().Stop(handle);  // before its next step, which would run for no owner
}

}  // namespace
}  // namespace gobble
