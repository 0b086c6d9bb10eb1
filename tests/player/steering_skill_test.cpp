/*
 * Plays the steering skill on a short moving track and checks where the player stands when an
 * object arrives. The player's z stays near 0 while TrackFixture slides the level towards it, so
 * an object's z is its remaining distance. A test places objects, holds the finger down, runs one
 * frame so that the press is processed, and then lets Frame or XWhenReached repeat the cycle of
 * skill, level and world step. Expected positions follow from object widths and the 0.4 half width
 * of the player's body.
 */
#include <gtest/gtest.h>

#include "frontend/autopilot_steering.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "player_rig.h"

namespace gobble {
namespace {

using player_test::PlayerRig;
using player_test::RigOptions;

// Stand-ins for track objects of later kinds: the skill knows them by their type's name only.
class Hurdle : public Component {
  // The name given here is what the skill goes by, so renaming one of these classes changes which
  // rule applies to it.
  GOBBLE_COMPONENT(Hurdle)
};
class Pickup : public Component {
  GOBBLE_COMPONENT(Pickup)
};
class BarrierGate : public Component {
  GOBBLE_COMPONENT(BarrierGate)
};
class BarrierButton : public Component {
  GOBBLE_COMPONENT(BarrierButton)
};

constexpr float kLevelStep = 0.2f;  // 12 m/s

// The player rig plus a straight level running towards it, and the autopilot's hand.
struct TrackFixture {
  // The bound of 2.6 plus the body's half width of 0.4 gives 3, half the width of the slab below,
  // so the body stays on the track.
  TrackFixture() : rig(RigOptions::Range(-2.6f, 2.6f)) {
    GameObject* parent = rig.world.CreateGameObject("Level Parent");
    level = rig.world.CreateGameObject("Level Test", &parent->transform());
    GameObject* track = rig.world.CreateGameObject("Track", &level->transform());
    GameObject* slab = rig.world.CreateGameObject("Track Slab", &track->transform());
    // Half the thickness of 0.5 below zero, which puts the top at y 0. A length of 220 centred on
    // 100 covers z from -10 to 210.
    slab->transform().SetLocalPosition({0, -0.25f, 100});
    slab->transform().SetLocalScale({6, 0.5f, 220});
    slab->AddComponent<MeshRenderer>(PrimitiveShape::Box);
  }
  // The kind sits on the parent and the size on a drawn child, so the skill has to take the width
  // from what is rendered below the object. The position is local to the level, which starts at
  // the origin, so z is the starting distance.
  template <class Kind>
  GameObject* Place(const char* name, Vec3 at, float width, Material* paint = nullptr) {
    GameObject* go = rig.world.CreateGameObject(name, &level->transform());
    go->transform().SetLocalPosition(at);
    go->AddComponent<Kind>();
    GameObject* look = rig.world.CreateGameObject("Visual", &go->transform());
    look->transform().SetLocalScale({width, 1, 0.5f});
    look->AddComponent<MeshRenderer>(PrimitiveShape::Box, paint);
    return go;
  }
  Material* Paint(const char* name, Color c) {
    auto* m = rig.world.CreateAsset<Material>(name);
    m->SetColor(c);
    return m;
  }
  // One frame of play: the skill looks and moves the finger, then the level runs on.
  bool Frame(bool levelRuns = true) {
    // The skill runs before the world step, so a finger movement it makes belongs to the same
    // frame.
    bool acted = skill(rig.world, hand);
    if (levelRuns) level->transform().Translate({0, 0, -kLevelStep}, Transform::Space::World);
    rig.Frames(1);
    return acted;
  }
  // Plays until the object's world z reaches the player; returns the player's x then.
  float XWhenReached(GameObject* go) {
    // At 0.2 units a frame an object at z 15 arrives after about 75 frames. The cap of 2000
    // frames, or 400 units, ends the loop if the object never arrives; an object already at or
    // behind zero returns at once.
    for (int i = 0; i < 2000 && go->transform().position().z > 0; ++i) Frame();
    return rig.X();
  }

  PlayerRig rig;
  GameObject* level = nullptr;
  AutopilotHand hand;
  // Replaceable: a test can assign a skill with its own rules before the first Frame.
  AutopilotSkill skill = SteerSkill();
};

TEST(SteeringSkill, DodgesWhatEndsARunAndPicksUpWhatItWants) {
  TrackFixture f;
  GameObject* hurdle = f.Place<Hurdle>("Stove", {0, 0, 15}, 2.0f);
  GameObject* food = f.Place<Pickup>("Tomato", {-1.8f, 0, 30}, 0.5f);
  f.hand.Hold(f.rig.world, {270, 200});
  f.rig.Frames(1);
  float atHurdle = f.XWhenReached(hurdle);
  // Half the stove's width of 2 plus half the body. The absolute value accepts either side.
  EXPECT_GT(std::fabs(atHurdle), 1.0f + 0.4f) << "the player's body cleared the stove";
  float atFood = f.XWhenReached(food);
  EXPECT_NEAR(atFood, -1.8f, 0.3f);
  // Nothing ahead any more: back to the middle of the track.
  for (int i = 0; i < 180; ++i) f.Frame();
  EXPECT_NEAR(f.rig.X(), 0.0f, 0.15f);
  EXPECT_EQ(f.hand.state(), AutopilotHand::State::Holding) << "steering never lets go";
}

TEST(SteeringSkill, MeasuresTheRunnerNotTheBurgerBaseThatComesFirstAfterARocketRide) {
  TrackFixture f;
  World& w = f.rig.world;
  // The burger base (wider than the runner) first among the player's children, the model last.
  GameObject* base = w.CreateGameObject("Burger Base", &f.rig.root->transform());
  // Puts the base ahead of the burger and the trigger, which the rig created earlier.
  base->transform().SetSiblingIndex(0);
  GameObject* plate = w.CreateGameObject("Visual", &base->transform());
  plate->transform().SetLocalScale({1.15f, 0.45f, 1.15f});
  plate->AddComponent<MeshRenderer>(PrimitiveShape::Cylinder);
  GameObject* model = w.CreateGameObject("Player Model", &f.rig.burger->transform());
  model->transform().SetLocalScale({0.8f, 0.9f, 0.8f});
  model->AddComponent<MeshRenderer>(PrimitiveShape::Capsule);
  // Two spikes leave a gap that only the runner's own width fits through.
  GameObject* left = f.Place<Hurdle>("Spikes", {-1.8f, 0, 20}, 2.4f);
  f.Place<Hurdle>("Spikes", {1.8f, 0, 20}, 2.4f);
  f.hand.Hold(w, {270, 200});
  f.rig.Frames(1);
  // The spikes' inner edges lie at -0.6 and 0.6, a gap of 1.2. A runner 0.8 wide has 0.2 to spare
  // on each side, hence the limit; the base, 1.15 wide, would have only 0.025.
  EXPECT_LT(std::fabs(f.XWhenReached(left)), 0.2f) << "through the gap";
}

struct KeyCase {
  const char* name;
  Color gate;
  float expectedX;  // where the button of the gate's colour lies
};

class SteeringKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SteeringKeys, StepsOnTheButtonOfTheBarriersColour) {
  TrackFixture f;
  Material* red = f.Paint("Red", {0.9f, 0.2f, 0.2f});
  Material* green = f.Paint("Green", {0.2f, 0.8f, 0.3f});
  // A separate material even when the colour equals a button's, so the match has to come from the
  // colour and not from a shared material.
  Material* gate = f.Paint("Gate", GetParam().gate);
  GameObject* left = f.Place<BarrierButton>("Barrier Button Red", {-1.9f, 0, 14}, 1.2f, red);
  f.Place<BarrierButton>("Barrier Button Green", {1.9f, 0, 14}, 1.2f, green);
  GameObject* barrier = f.Place<BarrierGate>("Barrier Gate", {0, 0, 26}, 6.0f, gate);
  f.hand.Hold(f.rig.world, {270, 200});
  f.rig.Frames(1);
  // Both buttons share z 14, so reaching the left one is also the moment the right one is reached.
  // The tolerance of 0.4 stays within a button's half width of 0.6.
  EXPECT_NEAR(f.XWhenReached(left), GetParam().expectedX, 0.4f) << "the other button opens nothing here";
  // The gate starts 12 units behind the buttons and must still be ahead, which shows that the
  // choice was made before reaching it.
  ASSERT_GT(barrier->transform().position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteeringKeys,
                         ::testing::Values(KeyCase{"Red", {0.9f, 0.2f, 0.2f}, -1.9f},
                                           KeyCase{"Green", {0.2f, 0.8f, 0.3f}, 1.9f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SteeringSkill, LeavesTheFingerAloneWhileTheTrackStandsStill) {
  TrackFixture f;
  // Placed off centre so that there is something to steer for; standing still is then the only
  // reason not to act.
  f.Place<Pickup>("Tomato", {2, 0, 10}, 0.5f);
  EXPECT_FALSE(f.Frame(false)) << "not holding: nothing to steer";
  f.hand.Hold(f.rig.world, {270, 200});
  f.rig.Frames(1);
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(f.Frame(false));
  EXPECT_EQ(f.rig.X(), 0.0f);
  bool acted = false;
  // Any one of five running frames is enough, so the skill need not act on the very first.
  for (int i = 0; i < 5; ++i) acted |= f.Frame(true);
  EXPECT_TRUE(acted) << "a running track is steered on";
}

TEST(SteeringSkill, TheRuleTableDecidesWhatCountsAndNewKindsAreOneLine) {
  TrackFixture f;
  // Replaces the default rules altogether, which is why the pickup no longer counts. The wall has
  // no component of its own and is matched by its tag.
  f.skill = SteerSkill({{SteeringRule::Match::Tag, "Danger", SteeringRule::Intent::Avoid, 10, 1.0f}});
  GameObject* pickup = f.Place<Pickup>("Tomato", {-2.0f, 0, 14}, 0.5f);  // not in this table
  GameObject* wall = f.rig.world.CreateGameObject("Wall", &f.level->transform());
  wall->tag = "Danger";
  wall->transform().SetLocalPosition({0.5f, 0, 16});  // nothing drawn: the rule's width counts
  f.hand.Hold(f.rig.world, {270, 200});
  f.rig.Frames(1);
  float atPickup = f.XWhenReached(pickup);
  EXPECT_GT(std::fabs(atPickup + 2.0f), 0.5f) << "food is not wanted by this table";
  EXPECT_LT(atPickup, 0.0f) << "already on the wall's free side";
  float atWall = f.XWhenReached(wall);
  // The rule's 1.0 counts to each side of the wall's centre, and the body adds 0.4. From 0.5 the
  // player must therefore be left of -0.9 or right of 1.9.
  EXPECT_GT(std::fabs(atWall - 0.5f), 1.0f + 0.4f);
}

TEST(SteeringSkill, TheDragIsHumanSized) {
  TrackFixture f;
  f.Place<Pickup>("Far Right", {2.2f, 0, 12}, 0.4f);
  f.hand.Hold(f.rig.world, {270, 200});
  f.rig.Frames(1);
  float last = f.hand.position().x;
  // At 0.2 units a frame, 60 frames bring the pickup from 12 to the player, so the limit is
  // checked over the whole approach. The extra pixel is tolerance.
  for (int i = 0; i < 60; ++i) {
    f.Frame();
    float now = f.hand.position().x;
    EXPECT_LE(std::fabs(now - last), SteeringOptions{}.maxPixelsPerFrame + 1.0f);
    last = now;
  }
}

}  // namespace
}  // namespace gobble
