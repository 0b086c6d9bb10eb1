// A restart or a give-up can come at any point of a run: on a climb, in a turn, in the air after
// a ramp, on a double ramp's deck, in the middle of a curve. Whatever state the rig is in, the
// rebuilt level must stand at the world origin, under a rig put back at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/autopilot_screens.h"
#include "frontend/autopilot_steering.h"
#include "frontend/game.h"
#include "platform/prefs/file_prefs_store.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kStep = 1.0f / 60.0f;

float AngleFromIdentity(Quat q) { return 2 * std::acos(std::min(1.0f, std::fabs(q.w))) * 57.29578f; }

std::vector<std::string> TemplateNames() {
  testing::TempDir dir("probe");
  GameOptions o;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game probe(o);
  std::ostringstream err;
  if (!probe.Boot(err)) ADD_FAILURE() << err.str();
  return probe.setup().content.tuning.levels;
}

using Player = std::function<void(World&)>;

Player Autopiloted() {
  auto autopilot = std::make_shared<Autopilot>();
  return [autopilot](World& w) { autopilot->BeforeFrame(w); };
}

// Goes for the rewarded routes (the ad pays at once without an ad network): onto the double
// ramp's deck and down again.
Player TakesTheRewardedRoutes() {
  std::vector<SteeringRule> rules = DefaultSteeringRules();
  rules.insert(rules.begin(), SteeringRule{SteeringRule::Match::Component, "GateKeeper", SteeringRule::Intent::Want, 6, 0.8f});
  auto hand = std::make_shared<AutopilotHand>();
  std::vector<AutopilotSkill> skills = {AcceptPrivacySkill(), LoseScreenSkill(), StartRunSkill(), SteerSkill(rules)};
  return [hand, skills](World& w) {
    if (hand->UpdateTap(w)) return;
    for (const auto& skill : skills)
      if (skill(w, *hand)) return;
  };
}

// The signals that put the rig out of its place, as heard during the run.
struct Displacements {
  explicit Displacements(SignalBus* bus) : climbs(bus), turns(bus), ramps(bus), drops(bus), curves(bus) {}
  Heard<ElevatorSignal> climbs;
  Heard<TurnSignal> turns;
  Heard<DoubleRampStartSignal> ramps;
  Heard<RampFallSignal> drops;
  Heard<CurveSignal> curves;
};

struct Case {
  const char* what;
  const char* level;
  Player (*player)();
  size_t (*heard)(const Displacements&);
  int framesAfter;  // frames from the first such signal to the refresh
};

TEST(LevelRefresh, TheRebuiltLevelStandsAtTheOriginFromEveryDisplacedState) {
  const Case cases[] = {
      {"climbed", "Glacier", Autopiloted, [](const Displacements& d) { return d.climbs.count(); }, 90},
      {"climbing", "Summit", Autopiloted, [](const Displacements& d) { return d.climbs.count(); }, 15},
      {"turned", "Harbour", Autopiloted, [](const Displacements& d) { return d.turns.count(); }, 90},
      {"turning", "Dunes", Autopiloted, [](const Displacements& d) { return d.turns.count(); }, 10},
      {"on a double ramp", "Skyway", TakesTheRewardedRoutes,
       [](const Displacements& d) { return std::min(d.ramps.count(), d.climbs.count()); }, 30},
      {"dropped", "Skyway", TakesTheRewardedRoutes, [](const Displacements& d) { return d.drops.count(); }, 8},
      {"mid-curve", "Crossroads", Autopiloted, [](const Displacements& d) { return d.curves.count(); }, 30},
  };
  std::vector<std::string> names = TemplateNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on " + c.level);
    auto at = std::find(names.begin(), names.end(), c.level);
    ASSERT_NE(at, names.end());
    testing::TempDir dir("refresh");
    {
      FilePrefsStore prefs(dir.path() / "prefs.json");
      prefs.SetInt("CurrentLevel", static_cast<int>(at - names.begin()));
      ASSERT_TRUE(prefs.Save());
    }
    GameOptions o;
    o.headless = true;
    o.contentDir = testing::ShippedContent();
    o.dataDir = dir.path();
    Game game(o);
    std::ostringstream err;
    ASSERT_TRUE(game.Boot(err)) << err.str();
    SignalBus& bus = *game.setup().assets.bus;
    World& world = game.world();
    Player player = c.player();
    Displacements heard(&bus);
    Heard<FinishLineSignal> finishes(&bus);
    int after = -1;
    while (world.time().frameCount < 60 * 120 && finishes.count() == 0) {
      player(world);
      game.Step(kStep);
      if (after < 0 && c.heard(heard) > 0) after = 0;
      if (after >= 0 && ++after > c.framesAfter) break;
    }
    ASSERT_GT(after, c.framesAfter) << "the run never got there";
    GameObject* pivot = world.Find(scene_names::kLevelPivot);
    ASSERT_NE(pivot, nullptr);
    const bool displaced = Distance(pivot->transform().position(), Vec3::Zero()) > 0.05f ||
                           AngleFromIdentity(pivot->transform().rotation()) > 1.0f ||
                           Distance(world.Find(scene_names::kLevelCurver)->transform().position(), Vec3::Zero()) > 0.05f;
    EXPECT_TRUE(displaced) << "the rig is away from the origin before the refresh";

    bus.Fire(LevelRefreshSignal());  // what the restart button and the give-up end with
    game.Step(kStep);
    GameObject* parent = world.Find("Level Parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->transform().childCount(), 1u) << "only the new level";
    const Transform& root = *parent->transform().GetChild(0);
    EXPECT_LT(Distance(root.position(), Vec3::Zero()), 1e-4f) << "level root at " << root.position().x << ", "
                                                            << root.position().y << ", " << root.position().z;
    EXPECT_LT(AngleFromIdentity(root.rotation()), 0.01f);
    EXPECT_LT(Distance(pivot->transform().position(), Vec3::Zero()), 1e-4f);
    EXPECT_LT(Distance(root.localPosition(), Vec3::Zero()), 1e-4f) << "the level sits on the rig as built";
  }
}

}  // namespace
}  // namespace gobble
