// The rig and the drawn track agree: on every shipped level, all the way to the finish line, the
// player (who never leaves the origin but for steering) stands on a drawn slab of track at the
// height the track has there. Turns, climbs and curves move the world; if a turn went the wrong
// way or a climb the wrong height, the runner would leave the drawn track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "frontend/autopilot.h"
#include "frontend/autopilot_screens.h"
#include "frontend/autopilot_steering.h"
#include "frontend/game.h"
#include "level/level_falling.h"
#include "platform/prefs/file_prefs_store.h"
#include "scenes/game_setup.h"
#include "support/temp_dir.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kStep = 1.0f / 60.0f;

void CollectSlabs(const GameObject& go, std::vector<const Transform*>& out) {
  if (go.name == "Track Slab" || go.name == "Slab") out.push_back(&go.transform());
  for (const Transform* c : go.transform().children()) CollectSlabs(c->gameObject(), out);
}

// How far `point` is from standing on one of the slabs: 0 when it is over a slab's top face
// at its height; otherwise the smallest miss found (sideways or in height).
float Miss(const std::vector<const Transform*>& slabs, Vec3 point) {
  float best = 1e9f;
  for (const Transform* s : slabs) {
    Vec3 scale = s->lossyScale();
    Vec3 lp = s->InverseTransformPoint(point);
    float side = std::max(0.0f, std::fabs(lp.x) - 0.5f) * scale.x;
    float along = std::max(0.0f, std::fabs(lp.z) - 0.5f) * scale.z;
    float height = std::fabs(lp.y - 0.5f) * scale.y;
    best = std::min(best, std::max({side, along, height}));
  }
  return best;
}

struct TrackRun {
  size_t finishes = 0, losses = 0, rewards = 0, rightRamps = 0, rampFalls = 0, rightCurves = 0, curves = 0;
  float worst = 0;
  int checked = 0;
  std::string where;
};

// Plays template `index` to its finish line (or a loss) and measures how far the player ever
// was from standing on the drawn track.
TrackRun RunOnTrack(size_t index, const std::function<void(World&)>& player) {
  TrackRun run;
  testing::TempDir dir("geometry");
  {
    FilePrefsStore prefs(dir.path() / "prefs.json");
    prefs.SetInt("CurrentLevel", static_cast<int>(index));
    EXPECT_TRUE(prefs.Save());
  }
  GameOptions o;
  o.headless = true;
  o.contentDir = testing::ShippedContent();
  o.dataDir = dir.path();
  Game game(o);
  std::ostringstream err;
  if (!game.Boot(err)) {
    ADD_FAILURE() << err.str();
    return run;
  }
  SignalBus* bus = game.setup().assets.bus;
  Heard<FinishLineSignal> finishes(bus);
  Heard<LevelLoseSignal> losses(bus);
  Heard<RewardedSignal> rewards(bus);
  Heard<DoubleRampStartSignal> ramps(bus);
  Heard<RampFallSignal> falls(bus);
  Heard<CurveSignal> curves(bus);
  World& world = game.world();
  while (world.time().frameCount < 60 * 120 && finishes.count() == 0 && losses.count() == 0) {
    player(world);
    game.Step(kStep);
    GameObject* p = world.Find(scene_names::kPlayer);
    GameObject* parent = world.Find("Level Parent");
    if (!p || !parent || parent->transform().childCount() == 0) continue;
    if (auto* f = world.FindObjectOfType<LevelFalling>(); f && f->IsFalling()) continue;  // in the air
    std::vector<const Transform*> slabs;
    CollectSlabs(parent->transform().GetChild(parent->transform().childCount() - 1)->gameObject(), slabs);
    Vec3 at = p->transform().position();
    float miss = Miss(slabs, {at.x, 0, at.z});
    ++run.checked;
    if (miss > run.worst) {
      run.worst = miss;
      std::ostringstream w;
      w << "frame " << world.time().frameCount << " player x " << at.x;
      run.where = w.str();
    }
  }
  run.finishes = finishes.count();
  run.losses = losses.count();
  run.rewards = rewards.count();
  for (auto& r : ramps.got) run.rightRamps += r.Right ? 1 : 0;
  run.rampFalls = falls.count();
  run.curves = curves.count();
  for (auto& c : curves.got) run.rightCurves += c.IsRight ? 1 : 0;
  return run;
}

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

TEST(LevelGeometry, ThePlayerStaysOnTheDrawnTrackToTheFinishOfEveryLevel) {
  std::vector<std::string> names = TemplateNames();
  ASSERT_FALSE(names.empty());
  for (size_t i = 0; i < names.size(); ++i) {
    auto autopilot = std::make_shared<Autopilot>();
    TrackRun run = RunOnTrack(i, [autopilot](World& w) { autopilot->BeforeFrame(w); });
    EXPECT_EQ(run.finishes, 1u) << names[i];
    EXPECT_GT(run.checked, 300) << names[i];
    EXPECT_LT(run.worst, 0.3f) << names[i] << ": off the drawn track by " << run.worst << " at " << run.where;
  }
}

// A player who goes for the rewarded routes (the ad pays at once while no ad network is set
// up): up onto the double ramp's deck and down again, and along the right fork of a curve.
TEST(LevelGeometry, TheRewardedRoutesCarryTheRunnerToTheFinish) {
  std::vector<SteeringRule> rules = DefaultSteeringRules();
  rules.insert(rules.begin(), SteeringRule{SteeringRule::Match::Component, "GateKeeper", SteeringRule::Intent::Want, 6, 0.8f});
  std::vector<std::string> names = TemplateNames();
  for (const char* name : {"Skyway", "Crossroads"}) {
    auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    auto hand = std::make_shared<AutopilotHand>();
    std::vector<AutopilotSkill> skills = {AcceptPrivacySkill(), LoseScreenSkill(), StartRunSkill(), SteerSkill(rules)};
    TrackRun run = RunOnTrack(static_cast<size_t>(at - names.begin()), [hand, skills](World& w) {
      if (hand->UpdateTap(w)) return;
      for (const auto& skill : skills)
        if (skill(w, *hand)) return;
    });
    EXPECT_GE(run.rewards, 1u) << name << ": went through the gate keeper";
    EXPECT_EQ(run.finishes, 1u) << name;
    EXPECT_EQ(run.losses, 0u) << name;
    EXPECT_LT(run.worst, 0.3f) << name << ": off the drawn track by " << run.worst << " at " << run.where;
    if (std::string(name) == "Skyway") {
      EXPECT_EQ(run.rightRamps, 1u) << "the deck opened";
      EXPECT_EQ(run.rampFalls, 1u) << "and dropped the runner back";
    } else {
      EXPECT_EQ(run.curves, 1u);
      EXPECT_EQ(run.rightCurves, 1u) << "the rewarded fork";
    }
  }
}

}  // namespace
}  // namespace gobble
