/*
 * Sends gameplay signals to a player rig and checks how the player manager and its helpers
 * respond: steering, the trigger volume, the jump flag, the swerve range, the rocket ride and the
 * poison orb. ManagerFixture records the outgoing signals in order and stands in for the ad
 * handler. A table first checks the immediate reaction to a signal in a given state. The longer
 * tests then step the clock through each timed movement, and several of them fire
 * LevelRefreshSignal midway to show that nothing of the old movement carries on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "player_rig.h"

namespace gobble {
namespace {

using player_test::PlayerRig;
using player_test::RigOptions;
using Strings = std::vector<std::string>;

// The rig with everything the manager fires recorded, and an ad handler that pays when told.
struct ManagerFixture {
  // The Rewarded recorder is subscribed ahead of the paying listener below, whose action fires
  // more signals from inside the same Fire. The expected lists depend on this order, with Rewarded
  // standing before RocketStart.
  ManagerFixture() {
    rig.log.Record<CamShakeSignal>("CamShake");
    rig.log.Record<VibrationSignal>("Vibration");
    rig.log.Record<PlayerFallSignal>("PlayerFall");
    rig.log.Record<RewardedSignal>("Rewarded");
    rig.log.Record<RocketStartSignal>("RocketStart");
    rig.log.Record<RocketReadySignal>("RocketReady");
    rig.log.Record<RocketEndSignal>("RocketEnd");
    rig.log.RecordSounds();
    // The flag goes into the label, so the start and the end of the flight appear as two different
    // entries.
    rig.bus->Subscribe(SignalListener<RocketFlightSignal>::From(
        [this](RocketFlightSignal s) { rig.log.entries.push_back(s.IsInFlight ? "Flight:true" : "Flight:false"); }));
    // With payAds set the reward is granted inside the Fire call, so a ride has begun by the time
    // Fire returns. Otherwise the action is dropped, which stands for an ad not watched.
    rig.bus->Subscribe(SignalListener<RewardedSignal>::From([this](RewardedSignal s) {
      placements.push_back(s.Placement);
      if (payAds && s.Action) s.Action();
    }));
    rig.bus->Subscribe(
        SignalListener<VibrationSignal>::From([this](VibrationSignal s) { vibrations.push_back(s.Milliseconds); }));
    // The plate starts away from the origin and turned by 90 degrees, so reaching a zero local
    // position and no rotation after the landing is a real change.
    plate = rig.world.CreateGameObject("Rocket Plate");
    plate->transform().SetPosition({1, 0, 6});
    plate->transform().SetRotation(Quat::Euler(0, 90, 0));
  }

  // The default climb takes 5 / 10 = 0.5 s. The callbacks write into this fixture, so it has to
  // outlive the ride.
  PowerUpRocketSignal Rocket(float height = 5, float speed = 10) {
    return PowerUpRocketSignal(
        &plate->transform(), [this](float d) { activations.push_back(d); }, height, speed, [this] { ++ready; });
  }
  // The rocket ride up to the top: landing, then the climb.
  void RideToTheTop() {
    // The flag stays set afterwards, so later rockets in the same test are paid for as well.
    payAds = true;
    rig.bus->Fire(Rocket());
    // The landing takes 0.5 s, and the extra 0.05 s makes sure its last frame has run. The climb
    // then gets 0.6 s for its 0.5 s.
    rig.Seconds(0.55f);  // landing
    rig.Seconds(0.6f);   // climb of 5 units at 10 per second
  }
  // A new rig is already running, so there is nothing to do; the function exists so that table
  // rows can name this state like the others.
  void EnterRunning() {}
  // Three frames are far less than the 0.5 s arc, so the player is still in the air when the
  // signal under test comes.
  void EnterJumping() {
    rig.bus->Fire(JumpSignal(1.0f, 0.5f));
    rig.Frames(3);
  }
  void EnterDead() { rig.bus->Fire(HurdleSignal(HurdleType::Stove)); }
  void EnterFalling() {
    rig.bus->Fire(FallZoneSignal());
    rig.Frames(10);
  }
  void EnterMinigame() { rig.bus->Fire(MinigameSignal()); }
  // The container is kept in the fixture because a table row completes the same purification
  // later.
  void EnterPurifying() {
    purification = std::make_shared<EventContainer<PurificationState>>();
    rig.bus->Fire(PurifierSignal(purification));
    purification->Invoke(PurificationState::Start);
  }
  void EnterLanding() {
    payAds = true;
    rig.bus->Fire(Rocket());
    // This is 0.2 s into a landing of 0.5 s, so the strap-on is interrupted partway.
    rig.Seconds(0.2f);
  }
  // Leaves the player at the start of the 0.5 s descent, with none of it played yet.
  void EnterFlight() {
    RideToTheTop();
    rig.bus->Fire(RocketFinishSignal(0.5f, [] {}));
  }

  PlayerRig rig;
  GameObject* plate = nullptr;
  // Read when the ad is requested, so a test may set it at any time before firing the rocket.
  bool payAds = false;
  Strings placements;
  std::vector<int64_t> vibrations;
  std::vector<float> activations;
  // Counts calls of the callback handed over with the rocket, which comes at the top of the climb.
  int ready = 0;
  std::shared_ptr<EventContainer<PurificationState>> purification;
};

// ---- The state table: every signal that matters in every state where it matters ----

struct StateCase {
  // One row of the state table: how to reach a state, what to send, and what must hold right
  // afterwards. No frame runs between the signal and the checks unless the row's own function
  // advances the clock.
  const char* name;
  void (ManagerFixture::*enter)();
  std::function<void(ManagerFixture&)> signal;
  bool steering;
  bool touching;
  bool jumping;
  // Compared as a whole, so an extra signal, a missing one or a different order fails the row.
  Strings fired;
};

// The three flags are checked separately because they don't move together. A barrier hit in the
// air, for example, turns off steering and the trigger volume while the jump flag stays on.
class PlayerStateTable : public ::testing::TestWithParam<StateCase> {};

TEST_P(PlayerStateTable, Reaction) {
  const StateCase& c = GetParam();
  ManagerFixture f;
  (f.*c.enter)();
  // Reaching the state fires signals of its own; they are dropped so that the list holds just the
  // reaction.
  f.rig.log.entries.clear();
  c.signal(f);
  EXPECT_EQ(f.rig.Steering(), c.steering) << "steering";
  EXPECT_EQ(f.rig.Touching(), c.touching) << "trigger volume";
  EXPECT_EQ(f.rig.manager->IsJumping(), c.jumping) << "jumping";
  EXPECT_EQ(f.rig.log.entries, c.fired);
}

// The auto parameter makes this a template, so one short helper serves the different signal types
// in the table.
void Fire(ManagerFixture& f, auto signal) { f.rig.bus->Fire(signal); }

// The signal is fired first because that is when listeners add their handlers to the container.
// Passing false for start and true for complete gives an end without a beginning, as the row for a
// dead player does.
std::shared_ptr<EventContainer<PurificationState>> Purify(ManagerFixture& f, bool start, bool complete) {
  auto c = std::make_shared<EventContainer<PurificationState>>();
  Fire(f, PurifierSignal(c));
  if (start) c->Invoke(PurificationState::Start);
  if (complete) c->Invoke(PurificationState::Complete);
  return c;
}

using F = ManagerFixture;
constexpr bool ON = true, OFF = false;
// The signals a hurdle hit fires, in order, with the sound chosen by the hurdle type. The unknown
// type plays no sound, so its row lists the last two entries by hand.
Strings DeathBy(const char* sound) { return {std::string("Sound:") + sound, "CamShake", "Vibration"}; }

// clang-format off
const StateCase kStateCases[] = {
  // name                     state               signal                                                     steer touch jump fired
  {"Running_Stove",            &F::EnterRunning,   [](F& f) { Fire(f, HurdleSignal(HurdleType::Stove)); },    OFF, OFF, OFF, DeathBy("Burn")},
  {"Running_Volcano",          &F::EnterRunning,   [](F& f) { Fire(f, HurdleSignal(HurdleType::Volcano)); },  OFF, OFF, OFF, DeathBy("Burn")},
  {"Running_Barrier",          &F::EnterRunning,   [](F& f) { Fire(f, HurdleSignal(HurdleType::Barrier)); },  OFF, OFF, OFF, DeathBy("Hit")},
  {"Running_Spikes",           &F::EnterRunning,   [](F& f) { Fire(f, HurdleSignal(HurdleType::Spikes)); },   OFF, OFF, OFF, DeathBy("Pierce")},
  {"Running_UnknownHurdle",    &F::EnterRunning,   [](F& f) { Fire(f, HurdleSignal(static_cast<HurdleType>(9))); },
                                                                                                              OFF, OFF, OFF, {"CamShake", "Vibration"}},
  {"Running_FallZone",         &F::EnterRunning,   [](F& f) { Fire(f, FallZoneSignal()); },                   OFF, OFF, OFF, {"Sound:Fall", "Vibration", "PlayerFall"}},
  {"Running_Jump",             &F::EnterRunning,   [](F& f) { Fire(f, JumpSignal(1, 0.5f)); },                ON,  ON,  ON,  {"Sound:Jump"}},
  {"Running_Minigame",         &F::EnterRunning,   [](F& f) { Fire(f, MinigameSignal()); },                   OFF, ON,  OFF, {}},
  {"Running_CannonLoaded",     &F::EnterRunning,   [](F& f) { Fire(f, CannonLoadedSignal(4)); },              OFF, ON,  OFF, {}},
  {"Running_Poison",           &F::EnterRunning,   [](F& f) { Fire(f, PoisonVialSignal()); },                 ON,  ON,  OFF, {}},
  {"Running_Curve",            &F::EnterRunning,   [](F& f) { Fire(f, CurveSignal(nullptr, true)); },         ON,  ON,  OFF, {}},
  {"Running_DoubleRamp",       &F::EnterRunning,   [](F& f) { Fire(f, DoubleRampStartSignal(true)); },        ON,  ON,  OFF, {}},
  {"Running_RocketAdDeclined", &F::EnterRunning,   [](F& f) { Fire(f, f.Rocket()); },                         ON,  ON,  OFF, {"Rewarded"}},
  {"Running_RocketAdPaid",     &F::EnterRunning,   [](F& f) { f.payAds = true; Fire(f, f.Rocket()); },        OFF, ON,  OFF, {"Rewarded", "RocketStart", "Sound:Rocket"}},
  {"Running_PurificationStart",&F::EnterRunning,   [](F& f) { Purify(f, true, false); },                      OFF, ON,  OFF, {}},
  {"Running_PurificationDone", &F::EnterRunning,   [](F& f) { Purify(f, true, true); },                       ON,  ON,  OFF, {}},
  // Jumping: a fall zone is cleared, a hurdle is not, a second jump is dropped.
  {"Jumping_FallZone",         &F::EnterJumping,   [](F& f) { Fire(f, FallZoneSignal()); },                   ON,  ON,  ON,  {}},
  {"Jumping_Barrier",          &F::EnterJumping,   [](F& f) { Fire(f, HurdleSignal(HurdleType::Barrier)); },  OFF, OFF, ON,  DeathBy("Hit")},
  {"Jumping_Jump",             &F::EnterJumping,   [](F& f) { Fire(f, JumpSignal(3, 2)); },                   ON,  ON,  ON,  {"Sound:Jump"}},
  {"Jumping_Refresh",          &F::EnterJumping,   [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
  // Dead and falling: only a revive (after its glide) or a refresh bring the player back.
  {"Dead_Revive",              &F::EnterDead,      [](F& f) { Fire(f, PlayerReviveSignal()); },               OFF, OFF, OFF, {"Sound:Revive"}},
  {"Dead_Refresh",             &F::EnterDead,      [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
  {"Dead_PurificationDone",    &F::EnterDead,      [](F& f) { Purify(f, false, true); },                      ON,  OFF, OFF, {}},
  {"Dead_Curve",               &F::EnterDead,      [](F& f) { Fire(f, CurveSignal(nullptr, false)); },        OFF, OFF, OFF, {}},
  {"Falling_Revive",           &F::EnterFalling,   [](F& f) { Fire(f, PlayerReviveSignal()); },               OFF, OFF, OFF, {"Sound:Revive"}},
  {"Falling_Refresh",          &F::EnterFalling,   [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
  // Purifying: steering waits for the end of the exchange; the volume keeps touching.
  {"Purifying_Complete",       &F::EnterPurifying, [](F& f) { f.purification->Invoke(PurificationState::Complete); },
                                                                                                              ON,  ON,  OFF, {}},
  {"Purifying_Stove",          &F::EnterPurifying, [](F& f) { Fire(f, HurdleSignal(HurdleType::Stove)); },    OFF, OFF, OFF, DeathBy("Burn")},
  {"Purifying_Refresh",        &F::EnterPurifying, [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
  // The rocket: no steering while strapping on, steering in flight and while coming down.
  {"RocketLanding_Refresh",    &F::EnterLanding,   [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
  {"RocketLanding_Done",       &F::EnterLanding,   [](F& f) { f.rig.Seconds(0.35f); },                        ON,  ON,  OFF, {"Flight:true"}},
  {"RocketFlight_Finish",      &F::EnterRunning,   [](F& f) { f.RideToTheTop(); f.rig.log.entries.clear();
                                                              // This row rides to the top inside its signal step,
                                                              // after the log was cleared, so it clears the log
                                                              // again and leaves only what the finish fires.
                                                              Fire(f, RocketFinishSignal(0.5f, [] {})); },    ON,  ON,  OFF, {}},
  {"RocketRelease_Done",       &F::EnterFlight,    [](F& f) { f.rig.Seconds(0.55f); },                        ON,  ON,  OFF, {"CamShake", "RocketEnd", "Sound:HitLimbo"}},
  // Minigame: only a refresh gives the steering back.
  {"Minigame_CurveEnd",        &F::EnterMinigame,  [](F& f) { Fire(f, CurveEndSignal()); },                   OFF, ON,  OFF, {}},
  {"Minigame_Spikes",          &F::EnterMinigame,  [](F& f) { Fire(f, HurdleSignal(HurdleType::Spikes)); },   OFF, OFF, OFF, DeathBy("Pierce")},
  {"Minigame_Refresh",         &F::EnterMinigame,  [](F& f) { Fire(f, LevelRefreshSignal()); },               ON,  ON,  OFF, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(States, PlayerStateTable, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerManager, CreationAllowsSteeringAndGivesTheCameraTheRoot) {
  ManagerFixture f;
  EXPECT_TRUE(f.rig.Steering());
  EXPECT_EQ(f.rig.camTarget->Value(), &f.rig.root->transform());
  // These starting bounds of -2 and 2 are the base for the range tests below, where a curve halves
  // them to -1 and 1.
  EXPECT_FLOAT_EQ(f.rig.range->originalMinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.range->originalMaxRange(), 2.0f);
  f.rig.camTarget->SetValue(nullptr);  // a minigame took the camera
  f.rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.rig.camTarget->Value(), &f.rig.root->transform());
}

TEST(PlayerManager, HitsAndFallsVibrateForATenthOfASecond) {
  ManagerFixture f;
  f.rig.bus->Fire(HurdleSignal(HurdleType::Barrier));
  // The refresh brings the player back from the hit, so the fall zone meets a running player.
  f.rig.bus->Fire(LevelRefreshSignal());
  f.rig.bus->Fire(FallZoneSignal());
  // Both events must ask for 100 milliseconds.
  EXPECT_EQ(f.vibrations, (std::vector<int64_t>{100, 100}));
}

// ---- Jump versus fall zone ----

TEST(PlayerManager, AJumpClearsAFallZoneButAFallZoneAfterLandingSinksThePlayer) {
  ManagerFixture f;
  f.rig.bus->Fire(JumpSignal(1.5f, 0.5f));
  f.rig.Seconds(0.25f);
  EXPECT_NEAR(f.rig.burger->transform().localPosition().y, 1.5f, 0.1f) << "top of the arc at half time";
  f.rig.bus->Fire(FallZoneSignal());
  EXPECT_EQ(f.rig.log.Count("PlayerFall"), 0);
  EXPECT_EQ(f.rig.log.Count("Sound:Fall"), 0);
  // The clock is now at 0.55 s, just past the end of the 0.5 s arc.
  f.rig.Seconds(0.3f);
  EXPECT_FALSE(f.rig.manager->IsJumping());
  EXPECT_EQ(f.rig.burger->transform().localPosition(), Vec3::Zero()) << "the arc ends at the local origin";
  EXPECT_EQ(f.rig.root->transform().position().y, 0.0f) << "the cleared zone left no fall behind";

  f.rig.bus->Fire(FallZoneSignal());
  EXPECT_EQ(f.rig.log.Count("PlayerFall"), 1);
  f.rig.Seconds(1.0f);
  // One second of sinking gives -5, so the rig falls at 5 units per second; the tolerance leaves
  // room for a frame more or less.
  EXPECT_NEAR(f.rig.root->transform().position().y, -5.0f, 0.1f) << "sinks at the fall speed";
}

TEST(PlayerManager, TheJumpArcFollowsTheLevelSpeed) {
  ManagerFixture f;
  // Half speed stretches the 0.5 s arc to 1 s: still jumping at 0.6 s, down again at 1.05 s.
  f.rig.speed.value = 0.5f;
  f.rig.bus->Fire(JumpSignal(1, 0.5f));
  f.rig.Seconds(0.6f);
  EXPECT_TRUE(f.rig.manager->IsJumping()) << "at half speed the arc takes twice as long";
  f.rig.Seconds(0.45f);
  EXPECT_FALSE(f.rig.manager->IsJumping());
}

// ---- Revive ----

TEST(PlayerManager, ARevivedPlayerRunsAgainOnlyOnceTheGlideToTheMiddleIsOver) {
  ManagerFixture f;
  // The player starts off centre with a tilted model, so the sideways glide and the rotation reset
  // both have something to undo.
  f.rig.root->transform().SetPosition({1.5f, 0, 0});
  f.rig.burger->transform().SetLocalRotation(Quat::Euler(30, 0, 10));
  f.rig.bus->Fire(FallZoneSignal());
  f.rig.Seconds(0.5f);
  float sunk = f.rig.root->transform().position().y;
  // Half a second at 5 units per second is about -2.5. The glide checks below need the player
  // clearly below the ground.
  ASSERT_LT(sunk, -2.0f);

  f.rig.bus->Fire(PlayerReviveSignal());
  // The rotation is reset as soon as the revive arrives, whereas the position takes time to glide
  // back.
  EXPECT_EQ(f.rig.burger->transform().localRotation(), Quat::Identity());
  f.rig.Seconds(0.25f);
  EXPECT_FALSE(f.rig.Steering());
  EXPECT_FALSE(f.rig.Touching());
  // At 0.25 s the player must be strictly between start and goal, which rules out a jump straight
  // to the middle.
  Vec3 mid = f.rig.root->transform().position();
  EXPECT_GT(mid.x, 0.0f);
  EXPECT_LT(mid.x, 1.5f);
  EXPECT_GT(mid.y, sunk);
  f.rig.Seconds(0.3f);
  EXPECT_TRUE(f.rig.Steering());
  EXPECT_TRUE(f.rig.Touching());
  EXPECT_EQ(f.rig.root->transform().position(), Vec3::Zero());
  EXPECT_FALSE(f.rig.fall->inFallZone());
  // A fall still running would sink the player another 2.5 units in this time.
  f.rig.Seconds(0.5f);
  EXPECT_EQ(f.rig.root->transform().position(), Vec3::Zero()) << "the fall stopped";
}

TEST(PlayerManager, ARefreshDuringTheReviveGlideEndsItAtOnce) {
  ManagerFixture f;
  f.rig.root->transform().SetPosition({1.5f, 0, 0});
  f.rig.bus->Fire(HurdleSignal(HurdleType::Spikes));
  f.rig.bus->Fire(PlayerReviveSignal());
  f.rig.Seconds(0.2f);
  f.rig.bus->Fire(LevelRefreshSignal());
  EXPECT_EQ(f.rig.root->transform().position(), Vec3::Zero());
  EXPECT_TRUE(f.rig.Steering());
  // Moving the player by hand exposes a glide left over from the revive, since it would pull x
  // back towards 0.
  f.rig.root->transform().SetPosition({1, 0, 0});
  f.rig.Seconds(0.5f);
  EXPECT_EQ(f.rig.X(), 1.0f) << "the old glide does not come back";
}

// ---- Range narrowing and widening ----

struct CurveCase {
  const char* name;
  bool right;
  float speed;
  float minAt;  // seconds until the minimum reaches half its value
  float maxAt;
};

class CurveRange : public ::testing::TestWithParam<CurveCase> {};

// A curve takes the bounds from -2 and 2 to -1 and 1. At full speed the inner side needs 0.5 s and
// the outer 1 s, the minimum being the inner side of a right curve. Half speed doubles both times.
TEST_P(CurveRange, BothBoundsCloseInTheInnerSideFirstAtTheLevelsPace) {
  const CurveCase& c = GetParam();
  ManagerFixture f;
  f.rig.speed.value = c.speed;
  f.rig.bus->Fire(CurveSignal(nullptr, c.right));
  float first = std::min(c.minAt, c.maxAt), second = std::max(c.minAt, c.maxAt);
  // For the full-speed right curve the checks fall at 0.45 s, 0.55 s and 1.05 s: before the first
  // bound arrives, between the two, and after both.
  f.rig.Seconds(first - 0.05f);
  // The small tolerance allows a bound to sit at its target but not beyond it. The third check
  // then demands that at least one is still on its way.
  EXPECT_LT(f.rig.swerve->MinRange(), -1.0f + 1e-3f);
  EXPECT_GT(f.rig.swerve->MaxRange(), 1.0f - 1e-3f);
  EXPECT_TRUE(f.rig.swerve->MinRange() < -1.001f || f.rig.swerve->MaxRange() > 1.001f) << "not there yet";
  f.rig.Seconds(0.1f);
  float minNow = f.rig.swerve->MinRange(), maxNow = f.rig.swerve->MaxRange();
  // The side that was due first must have stopped exactly at its target while the other is still
  // closing.
  if (c.minAt < c.maxAt) {
    EXPECT_FLOAT_EQ(minNow, -1.0f);
    EXPECT_GT(maxNow, 1.001f);
  } else {
    EXPECT_FLOAT_EQ(maxNow, 1.0f);
    EXPECT_LT(minNow, -1.001f);
  }
  f.rig.Seconds(second - first);
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -1.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveRange,
                         ::testing::Values(CurveCase{"RightFullSpeed", true, 1.0f, 0.5f, 1.0f},
                                           CurveCase{"LeftFullSpeed", false, 1.0f, 1.0f, 0.5f},
                                           CurveCase{"RightHalfSpeed", true, 0.5f, 1.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerManager, NarrowedBoundsPushThePlayerInAndTheCurveEndWidensThemAgain) {
  ManagerFixture f;
  f.rig.root->transform().SetPosition({1.8f, 0, 0});
  f.rig.bus->Fire(CurveSignal(nullptr, false));
  // In a left curve the maximum closes first, and by 1.05 s both bounds have arrived. The player
  // at 1.8 is then outside the range and must have been moved to 1.0.
  f.rig.Seconds(1.05f);
  EXPECT_FLOAT_EQ(f.rig.X(), 1.0f) << "the shrinking bound carried the player inwards";
  f.rig.bus->Fire(CurveEndSignal());
  // Both sides widen together over 0.5 s, so 0.25 s lies midway and 0.55 s is past the end.
  f.rig.Seconds(0.25f);
  EXPECT_GT(f.rig.swerve->MaxRange(), 1.0f);
  EXPECT_LT(f.rig.swerve->MaxRange(), 2.0f);
  f.rig.Seconds(0.3f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 2.0f) << "back over the inner curve duration";
}

struct RampCase {
  const char* name;
  bool right;
  // Each case starts on the half opposite its ramp, so the closing bound has to push the player
  // across the middle.
  float startX;
  float minAfter, maxAfter;
  float xAfter;
};

class DoubleRampRange : public ::testing::TestWithParam<RampCase> {};

// A right ramp raises the minimum from -2 to 1 and leaves the maximum at 2, so a player at -1.5 is
// carried to 1. The left ramp mirrors this.
TEST_P(DoubleRampRange, ARampPushesThePlayerOntoOneHalfUntilItsExit) {
  const RampCase& c = GetParam();
  ManagerFixture f;
  f.rig.root->transform().SetPosition({c.startX, 0, 0});
  f.rig.bus->Fire(DoubleRampStartSignal(c.right));
  f.rig.Seconds(0.2f);
  // Picks the bound that travels for this side. After 0.2 s it must have covered more than 0.5 of
  // its 3 units, while the full move is over by 0.45 s.
  float midway = c.right ? f.rig.swerve->MinRange() : f.rig.swerve->MaxRange();
  EXPECT_GT(std::fabs(midway - (c.right ? -2.0f : 2.0f)), 0.5f);
  f.rig.Seconds(0.25f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), c.minAfter);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), c.maxAfter);
  EXPECT_FLOAT_EQ(f.rig.X(), c.xAfter);
  f.rig.bus->Fire(DoubleRampExitSignal());
  f.rig.Seconds(0.45f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleRampRange,
                         ::testing::Values(RampCase{"Right", true, -1.5f, 1.0f, 2.0f, 1.0f},
                                           RampCase{"Left", false, 1.5f, -2.0f, -1.0f, -1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerManager, ARefreshRestoresTheRangeAtOnceAndStopsEveryRunningChange) {
  ManagerFixture f;
  f.rig.bus->Fire(CurveSignal(nullptr, true));
  // At 0.3 s neither bound has arrived, so the curve end starts widening while the narrowing is
  // unfinished. The refresh then has to stop changes in both directions.
  f.rig.Seconds(0.3f);
  f.rig.bus->Fire(CurveEndSignal());  // the curve's outer bound is still closing in
  f.rig.Seconds(0.1f);
  f.rig.bus->Fire(LevelRefreshSignal());
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 2.0f);
  // This is longer than the slowest narrowing of 1 s, so a change that survived the refresh would
  // show in the bounds.
  f.rig.Seconds(1.5f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 2.0f);
}

// ---- Rocket ride ----

TEST(PlayerManager, TheRocketRideLandsFliesTiltsAndComesDown) {
  ManagerFixture f;
  f.payAds = true;
  f.rig.bus->Fire(f.Rocket());
  // These checks need no frame, since the paid ad starts the ride inside Fire. The plate hangs on
  // the rocket and the model on the seat at once, and the landing then moves both to their local
  // origins.
  EXPECT_EQ(f.placements, Strings{"Powerup_Rocket"});
  EXPECT_EQ(f.activations, std::vector<float>{0.5f}) << "the engine hears the landing time";
  EXPECT_EQ(f.plate->transform().parent(), &f.rig.rocket->transform());
  EXPECT_EQ(f.rig.burger->transform().parent(), &f.rig.seat->transform());
  EXPECT_FALSE(f.rig.Steering());
  f.rig.Seconds(0.55f);
  EXPECT_EQ(f.plate->transform().localPosition(), Vec3::Zero());
  EXPECT_EQ(f.plate->transform().localRotation(), Quat::Identity());
  EXPECT_EQ(f.rig.burger->transform().localPosition(), Vec3::Zero());
  EXPECT_TRUE(f.rig.Steering()) << "steering is back for the flight";
  EXPECT_TRUE(f.rig.rocket->tilting());
  // About 0.35 s of the 0.5 s climb has passed, so the height lies between the limits and the
  // ready callback is still due.
  f.rig.Seconds(0.3f);
  float climbing = f.rig.root->transform().position().y;
  EXPECT_GT(climbing, 0.5f);
  EXPECT_LT(climbing, 5.0f);
  EXPECT_EQ(f.ready, 0);
  f.rig.Seconds(0.3f);
  EXPECT_FLOAT_EQ(f.rig.root->transform().position().y, 5.0f);
  EXPECT_EQ(f.ready, 1);
  EXPECT_EQ(f.rig.log.entries,
            (Strings{"Rewarded", "RocketStart", "Sound:Rocket", "Flight:true", "Flight:false", "RocketReady"}));

  // Steering rolls the rocket the other way, never past the range.
  Vec2 at{270, 300};
  // The finger goes down for one frame before it moves, so that the steps below are measured from
  // a known point. They add up to 150 pixels to the right.
  f.rig.Down(at);
  f.rig.Frames(1);
  for (int i = 0; i < 10; ++i) {
    at.x += 15;
    f.rig.MoveTo(at);
    f.rig.Frames(1);
  }
  EXPECT_GT(f.rig.rocket->rotation(), 1.0f);
  EXPECT_LE(f.rig.rocket->rotation(), 20.0f);
  // Euler angles may come back in the range 0 to 360, so the roll is turned into a signed angle
  // first: 350 becomes -10, which can be compared with the negated rotation.
  float roll = DeltaAngle(0, f.rig.rocket->transform().eulerAngles().z);
  EXPECT_NEAR(roll, -f.rig.rocket->rotation(), 1e-3f);

  int finished = 0;
  f.rig.log.entries.clear();
  f.rig.bus->Fire(RocketFinishSignal(0.5f, [&] { ++finished; }));
  EXPECT_FALSE(f.rig.rocket->tilting());
  // The model returns to the root when the finish arrives, before the 0.5 s descent has played.
  EXPECT_EQ(f.rig.burger->transform().parent(), &f.rig.root->transform());
  f.rig.Seconds(0.55f);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(f.rig.root->transform().position().y, 0.0f);
  EXPECT_EQ(f.rig.burger->transform().localPosition(), Vec3::Zero());
  EXPECT_EQ(f.rig.burger->transform().localRotation(), Quat::Identity());
  EXPECT_EQ(f.rig.log.entries, (Strings{"CamShake", "RocketEnd", "Sound:HitLimbo"}));
}

TEST(PlayerManager, ARocketWhoseAdIsNotWatchedChangesNothing) {
  ManagerFixture f;
  Vec3 platePos = f.plate->transform().position();
  f.rig.bus->Fire(f.Rocket());
  // The second rocket shows that a declined offer leaves nothing behind that blocks the next one:
  // the ad is requested again and still nothing moves.
  f.rig.bus->Fire(f.Rocket());
  f.rig.Seconds(1);
  EXPECT_EQ(f.placements, (Strings{"Powerup_Rocket", "Powerup_Rocket"}));
  EXPECT_TRUE(f.activations.empty());
  EXPECT_EQ(f.plate->transform().parent(), nullptr);
  EXPECT_EQ(f.plate->transform().position(), platePos);
  EXPECT_EQ(f.rig.burger->transform().parent(), &f.rig.root->transform());
  EXPECT_TRUE(f.rig.Steering());
  EXPECT_EQ(f.rig.log.entries, (Strings{"Rewarded", "Rewarded"}));
}

TEST(PlayerManager, ARefreshInMidFlightPutsTheModelBackOnTheRootAtTheOrigin) {
  ManagerFixture f;
  // The curve narrows the range before the ride, so the refresh has bounds to restore as well as a
  // height.
  f.rig.bus->Fire(CurveSignal(nullptr, true));
  f.RideToTheTop();
  ASSERT_EQ(f.ready, 1);
  // Shifting the player sideways in the air means x has to be reset too, not just the height.
  f.rig.root->transform().SetPosition({0.7f, 5, 0});
  f.rig.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(f.rig.rocket->tilting());
  EXPECT_EQ(f.rig.burger->transform().parent(), &f.rig.root->transform());
  EXPECT_EQ(f.rig.burger->transform().localPosition(), Vec3::Zero());
  EXPECT_EQ(f.rig.burger->transform().localRotation(), Quat::Identity());
  EXPECT_EQ(f.rig.root->transform().position(), Vec3::Zero());
  EXPECT_FLOAT_EQ(f.rig.swerve->MinRange(), -2.0f);
  EXPECT_FLOAT_EQ(f.rig.swerve->MaxRange(), 2.0f);
  EXPECT_TRUE(f.rig.Steering());
  EXPECT_TRUE(f.rig.Touching());
  // A climb or descent that survived the refresh would move the root away from the origin during
  // this second.
  f.rig.Seconds(1);
  EXPECT_EQ(f.rig.root->transform().position(), Vec3::Zero());
}

TEST(PlayerManager, ARefreshDuringTheLandingStopsItHalfway) {
  ManagerFixture f;
  f.payAds = true;
  f.rig.bus->Fire(f.Rocket());
  f.rig.Seconds(0.2f);
  f.rig.bus->Fire(LevelRefreshSignal());
  // The landing would have ended 0.3 s after the refresh. Waiting a full second shows that its
  // completion step, which starts the tilting and the flight, no longer runs.
  f.rig.Seconds(1);
  EXPECT_FALSE(f.rig.rocket->tilting()) << "the landing never completed";
  EXPECT_TRUE(f.rig.Steering());
  EXPECT_EQ(f.rig.log.Count("Flight:true"), 0);
}

// ---- Poison ----

TEST(PlayerManager, APoisonVialHangsAnOrbOnTheModelThatFadesAfterItsDuration) {
  ManagerFixture f;
  f.rig.bus->Fire(PoisonVialSignal());
  // The orb is fetched while the effect is active, because effect() returns null once the poison
  // has ended.
  ParticleSystem* orb = f.rig.poison->effect();
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(orb->transform().parent(), &f.rig.burger->transform());
  EXPECT_EQ(orb->transform().localPosition(), (Vec3{0, 2, 0}));
  // The rig's poison lasts 2 s, so the orb still emits at 1.9 s and has stopped by 2.1 s.
  f.rig.Seconds(1.9f);
  EXPECT_TRUE(orb->isEmitting());
  f.rig.Seconds(0.2f);
  EXPECT_EQ(f.rig.poison->effect(), nullptr) << "forgotten";
  EXPECT_FALSE(orb->isEmitting());
}

// A second vial before the first wore off: the first orb fades instead of glowing for good.
TEST(PlayerManager, ASecondPoisonVialLetsTheFirstOrbFade) {
  ManagerFixture f;
  f.rig.bus->Fire(PoisonVialSignal());
  ParticleSystem* first = f.rig.poison->effect();
  ASSERT_NE(first, nullptr);
  // The first orb has half of its 2 s left, so its end below comes from the second vial and not
  // from its own timer.
  f.rig.Seconds(1.0f);
  f.rig.bus->Fire(PoisonVialSignal());
  ParticleSystem* second = f.rig.poison->effect();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->isEmitting()) << "the first orb fades at once";
  EXPECT_TRUE(second->isEmitting());
  // Counted from the second vial, this is just past that orb's own 2 s.
  f.rig.Seconds(2.1f);
  EXPECT_FALSE(second->isEmitting()) << "and the second after its own duration";
}

TEST(PlayerManager, PoisonRefreshCancelsTheTimerAndRemovesTheOrb) {
  ManagerFixture f;
  f.rig.bus->Fire(PoisonVialSignal());
  // The refresh destroys the orb, so it is held through a Ref, which reads as null afterwards
  // where a raw pointer would dangle.
  Ref<ParticleSystem> orb(f.rig.poison->effect());
  f.rig.poison->Refresh();
  // The check waits one frame for the removal to take effect.
  f.rig.Frames(1);
  EXPECT_EQ(orb.Get(), nullptr);
  // The pending end is looked up by name, so this string has to match the one the timer was
  // started with.
  EXPECT_FALSE(f.rig.poison->IsInvoking("PoisonEnd"));
}

}  // namespace
}  // namespace gobble
