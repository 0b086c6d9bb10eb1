/*
 * Checks the rocket ride, the meter prizes, the end platform and the rewarded track items, each in
 * a small world wired by hand inside a batch. Tests drive the objects by calling triggers and
 * updates directly, step time at 60 frames a second, and collect signals from the bus with Heard,
 * which has to exist before the signal is fired. The ride has the longest path: the trigger makes
 * an offer, OnActivation creates the sky section, OnReady sets it moving, and the finisher's
 * signal carries OnFinish, which clears up. The test calls these callbacks in the player's place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/event_container.h"
#include "core/global_values.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "rocket/ender.h"
#include "rocket/ending.h"
#include "rocket/meter_line.h"
#include "rocket/meter_reward.h"
#include "rocket/meter_rewards_controller.h"
#include "rocket/rocket_finisher.h"
#include "rocket/rocket_level.h"
#include "rocket/rocket_level_controller.h"
#include "rocket/rocket_manager.h"
#include "rocket/rocket_plate.h"
#include "rocket/rocket_vfx_handler.h"
#include "track/level_rewardeds.h"
#include "track/poison_vial.h"
#include "track/power_up_glow.h"
#include "track/purifier.h"
#include "track/rewarded_power_up.h"
#include "track/rewarded_ramp.h"
#include "track/special_ramps.h"
#include "track/track_test_kit.h"

namespace gobble {
namespace {

using testing::Heard;
constexpr float kDt = 1.0f / 60.0f;

struct Fixture {
  // Declared first because the initialisers below create their assets in it.
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalFloat* levelSpeed = world.CreateAsset<GlobalFloat>("levelSpeed", 12.0f);
  GlobalTransform* endPlatform = world.CreateAsset<GlobalTransform>("endPlatform");
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

// The rocket as its template builds it: manager (trigger, ad icon, glow), plate with jets, and
// the controller of the sky section up at the flight height.
struct RocketRig {
  // Only a reference, so the fixture has to outlive the rig.
  Fixture& f;
  RocketManager* manager = nullptr;
  RocketPlate* plate = nullptr;
  RocketVfxHandler* vfx = nullptr;
  PowerUpGlow* glow = nullptr;
  GameObject* icon = nullptr;
  int jetsRun = 0;

  explicit RocketRig(Fixture& fx, Vec3 at = {2.5f, 0, 30}) : f(fx) {
    World& w = f.world;
    // The template runs later, when the reward creates the sky section. It captures this rig by
    // pointer, so the rig must stay where it is until then.
    w.templates().Register(RocketLevelController::kLevelPath, [this](World& wl) {
      GameObject* root = wl.CreateGameObject("Rocket Level");
      auto* level = root->AddComponent<RocketLevel>();
      // With a level speed of 12 and a multiplier of 0.5 the section moves at 6 units a second.
      level->_levelSpeed = f.levelSpeed;
      level->_speedMultiplier = 0.5f;
      GameObject* end = wl.CreateGameObject("Rocket Finisher", &root->transform());
      end->transform().SetLocalPosition({0, 0, 40});
      auto* finisher = end->AddComponent<RocketFinisher>();
      finisher->_level = level;
      finisher->_trigger = end->AddComponent<BoxCollider>(Vec3{8, 4, 0.5f}, true, Vec3{0, 1, 0});
      return root;
    });
    w.BeginBatch();
    GameObject* root = w.CreateGameObject("Rocket");
    root->transform().SetPosition(at);
    GameObject* m = w.CreateGameObject("Rocket Manager", &root->transform());
    manager = m->AddComponent<RocketManager>();
    manager->_signalBus = f.bus;
    manager->_flightSpeed = 90;
    manager->_landingDuration = 0.5f;
    manager->_trigger = m->AddComponent<BoxCollider>(Vec3{1, 1, 1}, true, Vec3{});
    icon = w.CreateGameObject("Ad Icon", &m->transform());
    manager->_adIcon = icon;
    GameObject* g = w.CreateGameObject("Glow", &m->transform());
    auto* sprite = g->AddComponent<SpriteRenderer>();
    glow = g->AddComponent<PowerUpGlow>();
    glow->_signalBus = f.bus;
    glow->_powerUpManager = manager;
    glow->_glow = sprite;
    glow->_duration = 0.2f;
    GameObject* p = w.CreateGameObject("Rocket Plate", &root->transform());
    // Turned by 30 degrees so that the check for a straightened plate at the end of the ride has
    // something to correct.
    p->transform().SetLocalEulerAngles({0, 30, 0});
    plate = p->AddComponent<RocketPlate>();
    vfx = p->AddComponent<RocketVfxHandler>();
    vfx->_manager = manager;
    for (const char* name : {"Left Jet", "Right Jet"}) {
      GameObject* jet = w.CreateGameObject(name, &p->transform());
      // The jets start at no size, so a scale of 1 later proves that they were lit.
      jet->transform().SetLocalScale(Vec3::Zero());
      (std::string(name) == "Left Jet" ? vfx->_leftJet : vfx->_rightJet) = jet->AddComponent<ParticleSystem>();
    }
    manager->_rocket = plate;
    GameObject* c = w.CreateGameObject("Rocket Level Controller", &root->transform());
    c->transform().SetLocalPosition({0, 9, 8});
    manager->_levelController = c->AddComponent<RocketLevelController>();
    w.EndBatch();
    // Subscribed after the batch, so it counts ignitions apart from the jets' own handler and is
    // the one listener left once that handler has gone.
    manager->OnIgnition.Subscribe(RocketManager::Ignition::From([this](float) { ++jetsRun; }));
  }
  RocketLevel* sky() const { return manager->_levelController->Level(); }
};

TEST(RocketRide, TheRewardLightsTheJetsOnceSpawnsTheSkyAtTheCentreAndTheFinisherEndsTheRide) {
  Fixture f;
  RocketRig rig(f);
  Heard<PowerUpRocketSignal> offers(f.bus);
  Heard<RocketFinishSignal> finishes(f.bus);
  rig.manager->Trigger();
  ASSERT_EQ(offers.count(), 1u);
  const PowerUpRocketSignal& offer = offers.got[0];
  EXPECT_EQ(offer.Rocket, &rig.plate->transform());
  EXPECT_FLOAT_EQ(offer.Height, 9.0f) << "the sky section's height";
  EXPECT_FLOAT_EQ(offer.Speed, 90.0f);
  EXPECT_FALSE(rig.manager->_trigger->enabled());
  EXPECT_EQ(rig.sky(), nullptr) << "nothing before the reward";

  offer.OnActivation(0.3f);
  ASSERT_NE(rig.sky(), nullptr);
  EXPECT_FLOAT_EQ(rig.sky()->transform().position().x, 0.0f) << "centred whatever the rocket's x";
  EXPECT_FLOAT_EQ(rig.sky()->transform().position().y, 9.0f);
  EXPECT_FALSE(rig.icon->activeSelf());
  EXPECT_FLOAT_EQ(rig.sky()->speed(), 6.0f) << "level speed x multiplier, fixed at creation";
  // Together with the listener count below, this shows that the jets' handler removed itself after
  // the first ignition.
  rig.manager->OnIgnition.Invoke(0.3f);  // a second ignition: the jets do not start again
  // 30 frames are half a second, longer than the ignition time of 0.3 s and the glow's 0.2 s.
  f.Steps(30);
  EXPECT_NEAR(rig.vfx->_leftJet->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rig.vfx->_rightJet->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(rig.manager->OnIgnition.Count(), 1u) << "only the test's own listener is left";
  EXPECT_FALSE(rig.glow->gameObject().activeSelf()) << "the glow faded without a callback";

  float z = rig.sky()->transform().position().z;
  f.Steps(10);
  EXPECT_FLOAT_EQ(rig.sky()->transform().position().z, z) << "still until the player is up";
  offer.OnReady();
  f.Steps(60);
  // 60 frames make one second, so 6 units towards the origin. The tolerance is below the 0.1 unit
  // moved in one frame, so the section has to move on every one of those steps.
  EXPECT_NEAR(rig.sky()->transform().position().z, z - 6.0f, 0.05f);

  // The finisher meets the player's volume at the origin.
  GameObject* player = testing::MakePlayerVolume(f.world, {0, 9, 0});
  // Up to 25 seconds, in which the section travels 150 units at its speed of 6; the loop ends as
  // soon as the finish is signalled.
  for (int i = 0; i < 1500 && finishes.count() == 0; ++i) f.world.Step(kDt);
  ASSERT_EQ(finishes.count(), 1u);
  EXPECT_FLOAT_EQ(finishes.got[0].Duration, 0.5f);
  EXPECT_EQ(rig.plate->transform().parent(), &rig.sky()->transform()) << "the plate stays behind in the sky";
  // Both references are taken before OnFinish, because the manager is destroyed by it and
  // rig.sky() reads through the manager.
  Ref<GameObject> managerObject(&rig.manager->gameObject());
  Ref<RocketLevel> sky(rig.sky());
  finishes.got[0].OnFinish();
  // One second covers the landing time of 0.5 s.
  f.Steps(60);
  EXPECT_FALSE(managerObject);
  ASSERT_TRUE(sky) << "the sky section goes with the level, not with the manager";
  EXPECT_LT(Angle(rig.plate->transform().rotation(), Quat::Identity()), 0.1f) << "straightened out";
  (void)player;
}

TEST(RocketRide, ADeclinedAdLeavesTheIconAndSpendsTheTrigger) {
  Fixture f;
  RocketRig rig(f);
  rig.manager->Trigger();  // the ad never pays: OnActivation is never called
  f.Steps(10);
  EXPECT_TRUE(rig.icon->activeSelf());
  EXPECT_FALSE(rig.manager->_trigger->enabled());
  EXPECT_EQ(rig.sky(), nullptr);
  EXPECT_EQ(rig.jetsRun, 0);
}

TEST(RocketRide, ARefreshDuringTheFlightDestroysThePlateWhereverItIs) {
  Fixture f;
  RocketRig rig(f);
  Heard<PowerUpRocketSignal> offers(f.bus);
  GameObject* holder = f.world.CreateGameObject("Player Holder");
  rig.manager->Trigger();
  offers.got[0].OnActivation(0.2f);
  // Moved out of the rocket's own tree, so destroying the rocket would no longer take the plate
  // along; the refresh has to reach it separately.
  rig.plate->transform().SetParent(&holder->transform());  // strapped under the player
  offers.got[0].OnReady();
  Ref<RocketPlate> plate(rig.plate);
  f.bus->Fire(LevelRefreshSignal());
  // The step lets the destruction take effect before the reference is read.
  f.Steps(1);
  EXPECT_FALSE(plate);
  EXPECT_EQ(holder->transform().childCount(), 0u) << "nothing left on the player";
}

// ---------------------------------------------------------------------------------------
// Meter prizes

struct MeterRig {
  Fixture f;
  MeterRewardsController* controller = nullptr;
  MeterLine* line = nullptr;
  std::vector<MeterReward*> rewards;
  MeterRig(std::vector<std::pair<float, int>> marks) {
    f.world.BeginBatch();
    GameObject* root = f.world.CreateGameObject("Meter");
    controller = root->AddComponent<MeterRewardsController>();
    controller->_signalBus = f.bus;
    line = f.world.CreateGameObject("Line", &root->transform())->AddComponent<MeterLine>();
    line->_duration = 0.1f;
    controller->_line = line;
    for (auto [fill, amount] : marks) {
      GameObject* go = f.world.CreateGameObject("Prize", &root->transform());
      // The place encodes the mark, 0.25 giving x = 25, so the line's x tells which prize it
      // points to.
      go->transform().SetLocalPosition({fill * 100, 0, 0});
      auto* r = go->AddComponent<MeterReward>();
      r->_fill = fill;
      r->_amount = amount;
      r->_popUpDuration = r->_popDownDuration = 0.05f;
      // Prizes start hidden, so one found active was shown by the controller.
      go->SetActive(false);
      rewards.push_back(r);
      controller->_rewards.push_back(r);
    }
    f.world.EndBatch();
  }
};

TEST(MeterRewards, PrizesPayInOrderOnePerUpdateAndTheLineFollows) {
  MeterRig rig({{0.25f, 20}, {0.5f, 40}, {0.75f, 60}});
  Heard<CoinRewardSignal> coins(rig.f.bus);
  // The first update puts the line at the first prize at once, with no step needed, and sets the
  // value from which later rises are judged.
  rig.controller->OnSliderValueUpdate(0.1f);
  EXPECT_TRUE(rig.rewards[0]->gameObject().activeSelf()) << "the first prize not reached is shown";
  EXPECT_FLOAT_EQ(rig.line->transform().localPosition().x, 25.0f);
  rig.controller->OnSliderValueUpdate(0.1f);
  EXPECT_EQ(coins.count(), 0u) << "no rise, no claim";

  // Going from 0.1 to 0.6 passes both 0.25 and 0.5, but a single update pays a single prize, the
  // 20.
  rig.controller->OnSliderValueUpdate(0.6f);  // past two marks at once
  ASSERT_EQ(coins.count(), 1u);
  EXPECT_EQ(coins.got[0].Amount, 20);
  // 20 frames are a third of a second, enough for the line's 0.1 s move and the prizes' 0.05 s
  // pop.
  rig.f.Steps(20);
  EXPECT_FLOAT_EQ(rig.line->transform().localPosition().x, 50.0f);
  EXPECT_TRUE(rig.rewards[1]->gameObject().activeSelf()) << "shown when the line arrives";
  // The same value is enough here, since 0.6 is still past the 0.5 mark left unpaid.
  rig.controller->OnSliderValueUpdate(0.6f);  // the second mark on the next update
  ASSERT_EQ(coins.count(), 2u);
  EXPECT_EQ(coins.got[1].Amount, 40);
  // No step lies between this update and the last, so the line is still on its way to 75 when its
  // prize is claimed.
  rig.controller->OnSliderValueUpdate(0.9f);  // before the line reached the third prize
  ASSERT_EQ(coins.count(), 3u);
  EXPECT_EQ(coins.got[2].Amount, 60);
  rig.f.Steps(20);
  EXPECT_FALSE(rig.line->gameObject().activeSelf()) << "hidden after the last prize";
  EXPECT_FALSE(rig.rewards[2]->gameObject().activeSelf()) << "the line's arrival does not bring a claimed prize back";
  rig.controller->OnSliderValueUpdate(1.0f);
  EXPECT_EQ(coins.count(), 3u);
}

TEST(MeterRewards, AMeterThatStartsPastEveryMarkNeverPays) {
  MeterRig rig({{0.25f, 20}, {0.5f, 40}});
  Heard<CoinRewardSignal> coins(rig.f.bus);
  // The first value is already past both marks, so neither is ever crossed, and rising further to
  // 1.0 does not make up for it.
  for (float v : {0.8f, 0.9f, 1.0f}) rig.controller->OnSliderValueUpdate(v);
  EXPECT_EQ(coins.count(), 0u);
}

// ---------------------------------------------------------------------------------------
// The end platform

TEST(LevelEnding, EachNewLevelsEnderTakesThePlatformOnItsFirstFrame) {
  Fixture f;
  f.world.BeginBatch();
  GameObject* platform = f.world.CreateGameObject("End Platform");
  platform->AddComponent<Ending>()->_endPlatform = f.endPlatform;
  f.world.EndBatch();
  ASSERT_EQ(f.endPlatform->Value(), &platform->transform()) << "registered on creation";
  // Two levels in turn, at different distances, show that one platform is reused and follows each
  // new end.
  for (float end : {120.0f, 185.5f}) {
    f.world.BeginBatch();
    GameObject* level = f.world.CreateGameObject("Level");
    GameObject* ender = f.world.CreateGameObject("Ender", &level->transform());
    ender->transform().SetLocalPosition({0, 0, end});
    // A turned ender makes the rotation check meaningful; without the turn an untouched platform
    // would pass it.
    ender->transform().SetLocalEulerAngles({0, 90, 0});
    ender->AddComponent<Ender>()->_endPlatform = f.endPlatform;
    f.world.EndBatch();
    EXPECT_NE(platform->transform().parent(), &ender->transform()) << "not before the first frame";
    f.Steps(1);
    EXPECT_EQ(platform->transform().parent(), &ender->transform());
    EXPECT_NEAR(platform->transform().position().z, end, 1e-4f);
    EXPECT_LT(Angle(platform->transform().rotation(), ender->transform().rotation()), 0.01f);
    // The platform is a child of the ender at this point. Left there it would be destroyed with
    // the level, and the next pass would use a dangling pointer.
    platform->transform().SetParent(nullptr);  // as the spawner does before the level goes
    f.world.Destroy(level);
    f.Steps(1);
  }
}

// ---------------------------------------------------------------------------------------
// Rewarded track items

TEST(PoisonVial, HiddenOnContactAndDestroyedOnlyWhenAGlowHasFaded) {
  for (bool withGlow : {false, true}) {
    Fixture f;
    f.world.BeginBatch();
    GameObject* root = f.world.CreateGameObject("Poison Vial");
    auto* vial = root->AddComponent<PoisonVial>();
    vial->_signalBus = f.bus;
    vial->_trigger = root->AddComponent<BoxCollider>(Vec3{1, 1, 1}, true, Vec3{});
    vial->_bottle = f.world.CreateGameObject("Bottle", &root->transform());
    if (withGlow) {
      GameObject* g = f.world.CreateGameObject("Glow", &root->transform());
      auto* glow = g->AddComponent<PowerUpGlow>();
      glow->_signalBus = f.bus;
      // The glow watches the vial as its power-up manager, which is what lets the fade lead to the
      // vial's destruction.
      glow->_powerUpManager = vial;
      glow->_glow = g->AddComponent<SpriteRenderer>();
      glow->_duration = 0.1f;
    }
    f.world.EndBatch();
    Heard<PoisonVialSignal> poisons(f.bus);
    Heard<SoundSignal> sounds(f.bus);
    // The object may be gone by the end of the case, so its existence is asked of a Ref and not of
    // the raw pointer.
    Ref<GameObject> ref(root);
    vial->Trigger();
    EXPECT_EQ(poisons.count(), 1u);
    ASSERT_EQ(sounds.count(), 1u);
    EXPECT_EQ(sounds.got[0].Sfx, SFx::FaceGag);
    EXPECT_FALSE(vial->_bottle->activeSelf());
    EXPECT_FALSE(vial->_trigger->enabled());
    // A third of a second, well past the glow's 0.1 s fade, so a vial that is still there is one
    // that stays.
    f.Steps(20);
    EXPECT_EQ(static_cast<bool>(ref), !withGlow) << (withGlow ? "with a glow" : "without a glow");
  }
}

TEST(Purifier, HandsOutAFreshContainerOnEveryContactAndSpendsItsTrigger) {
  Fixture f;
  f.world.BeginBatch();
  GameObject* root = f.world.CreateGameObject("Purifier");
  auto* purifier = root->AddComponent<Purifier>();
  purifier->_signalBus = f.bus;
  purifier->_trigger = root->AddComponent<BoxCollider>(Vec3{1, 1, 1}, true, Vec3{});
  f.world.EndBatch();
  // A listener registers on the container inside its handler, as the healer and the level do.
  int started = 0;
  // Holding the containers keeps them alive after the handler returns, so the test can invoke them
  // later, as a paid reward would.
  std::vector<std::shared_ptr<EventContainer<PurificationState>>> seen;
  auto listener = SignalListener<PurifierSignal>::From([&](PurifierSignal s) {
    seen.push_back(s.EventContainer);
    s.EventContainer->Subscribe(PurificationState::Start, [&] { ++started; });
  });
  f.bus->Subscribe(listener);
  purifier->Trigger();
  EXPECT_FALSE(purifier->_trigger->enabled());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(started, 0) << "nothing starts before the reward";
  seen[0]->Invoke(PurificationState::Start);
  EXPECT_EQ(started, 1);
  // Called directly, so the disabled collider does not prevent a second contact.
  purifier->Trigger();
  ASSERT_EQ(seen.size(), 2u);
  // Comparing addresses is sound only because both containers are still held; a freed one could
  // have its address used again.
  EXPECT_NE(seen[0].get(), seen[1].get());
  // The handler refers to local variables, so it is taken off the bus before they go out of scope.
  f.bus->Unsubscribe(listener);
}

struct SpawnerRig {
  Fixture f;
  GameObject* level = nullptr;
  RewardedPowerUp* powerUps = nullptr;
  RewardedRamp* ramp = nullptr;
  std::vector<GameObject*> further;
  std::vector<std::string> made;

  // Each template notes its name when it runs, so the list shows what was built and in which
  // order.
  SpawnerRig() {
    for (const char* name : {"Rocket", "PoisonVial", "Purifier"})
      f.world.templates().Register(std::string("Rewarded/") + name, [this, name](World& w) {
        made.push_back(name);
        return w.CreateGameObject(name);
      });
    f.world.templates().Register("Rewarded/Deck", [this](World& w) {
      made.push_back("Deck");
      GameObject* go = w.CreateGameObject("Deck");
      go->AddComponent<UpDownRamp>()->_length = 44;
      return go;
    });
  }
  // A level with both spawners, as a level template makes it.
  void Build(bool withPick) {
    f.world.BeginBatch();
    level = f.world.CreateGameObject("Level");
    GameObject* p = f.world.CreateGameObject("Rewarded Power-Up", &level->transform());
    powerUps = p->AddComponent<RewardedPowerUp>();
    // The names stand without the folder under which the templates are registered: Rocket here is
    // Rewarded/Rocket there.
    powerUps->_powerUps = {"Rocket", "PoisonVial", "Purifier"};
    for (float z : {20.0f, 60.0f}) {
      GameObject* point = f.world.CreateGameObject("Spawn Point", &p->transform());
      point->transform().SetLocalPosition({1, 0, z});
      powerUps->_spawnPoints.push_back(point);
    }
    GameObject* r = f.world.CreateGameObject("Rewarded Ramp", &level->transform());
    r->transform().SetLocalPosition({0, 0, 90});
    ramp = r->AddComponent<RewardedRamp>();
    ramp->_ramps = {"Deck"};
    // The pointers from an earlier level are dead once that level has been destroyed.
    further.clear();
    for (float z : {110.0f, 130.0f}) {
      GameObject* o = f.world.CreateGameObject("Finish", &level->transform());
      o->transform().SetLocalPosition({0, 0, z});
      further.push_back(o);
      ramp->_furtherObjs.push_back(o);
    }
    // With the picker the extra is already built when the batch ends; without it nothing is
    // spawned until a test calls Spawn() itself.
    if (withPick) level->AddComponent<LevelRewardeds>()->_rewardeds = {powerUps, ramp};
    f.world.EndBatch();
  }
};

TEST(RewardedExtras, ALevelWithTwoSpawnersGetsExactlyOneExtraAndEveryOneAppearsUnderTheSeed) {
  SpawnerRig rig;
  std::map<std::string, int> offered;
  for (int levelIndex = 0; levelIndex < 30; ++levelIndex) {
    rig.made.clear();
    rig.Build(true);
    // The list was cleared just before the build, so one entry means that one of the two spawners
    // ran and the other stayed idle.
    ASSERT_EQ(rig.made.size(), 1u) << "level " << levelIndex;
    ++offered[rig.made[0]];
    auto* picked = rig.level->GetComponent<LevelRewardeds>()->Picked();
    // The Deck comes only from the ramp spawner, so the picker's answer and what was built have to
    // agree.
    EXPECT_EQ(picked == rig.ramp, rig.made[0] == "Deck");
    rig.f.world.Destroy(rig.level);
    rig.f.Steps(1);
  }
  // A name that was never built reads as 0 from the map and fails the check like a rare one.
  for (const char* name : {"Rocket", "PoisonVial", "Purifier", "Deck"}) EXPECT_GE(offered[name], 2) << name;
}

TEST(RewardedExtras, APowerUpTakesItsSpawnPointsPlaceAndARampPushesTheRestOnByItsLength) {
  SpawnerRig rig;
  rig.Build(false);
  rig.powerUps->Spawn();
  // Lets the removal of the used spawn point take effect: two points less one, plus the power-up,
  // gives the two children counted below.
  rig.f.Steps(1);
  GameObject* made = rig.powerUps->spawned();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().parent(), &rig.powerUps->transform()) << "under the spawn point's parent";
  const float z = made->transform().position().z;
  // The choice between the two points is random, so either place is right.
  EXPECT_TRUE(z == 20.0f || z == 60.0f) << z;
  EXPECT_EQ(rig.powerUps->transform().childCount(), 2u) << "one spawn point gone, one left, plus the power-up";

  rig.ramp->Spawn();
  ASSERT_NE(rig.ramp->spawned(), nullptr);
  EXPECT_EQ(rig.ramp->spawned()->transform().parent(), &rig.ramp->transform());
  // The ramp is 44 long, so the objects behind it move from 110 to 154 and from 130 to 174.
  EXPECT_FLOAT_EQ(rig.further[0]->transform().position().z, 154.0f);
  EXPECT_FLOAT_EQ(rig.further[1]->transform().position().z, 174.0f);
}

// A ramp built ahead with its level names its ramps for the stock, and its spawn takes the
// stocked one (same place, same push) instead of building another.
TEST(RewardedExtras, ARampOffersItsRampsToTheStockAndSpawnsTheStockedOne) {
  SpawnerRig rig;
  rig.Build(false);
  const IInstantiatesOnAwake* user = rig.ramp->AsInstantiatesOnAwake();
  ASSERT_NE(user, nullptr) << "a level built ahead would not stock its ramps";
  std::vector<std::string> paths;
  user->TemplatesItMayInstantiate(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"Rewarded/Deck"}));
  EXPECT_EQ(rig.powerUps->AsInstantiatesOnAwake(), nullptr) << "power-ups are not built ahead";
  ASSERT_TRUE(rig.f.world.Stock("Rewarded/Deck"));
  // Building the stock has run the template and noted its name; clearing the list leaves only what
  // Spawn() itself would build.
  rig.made.clear();
  rig.ramp->Spawn();
  EXPECT_TRUE(rig.made.empty()) << "taken from the stock";
  // The stocked ramp was used up, not copied.
  EXPECT_EQ(rig.f.world.InStock("Rewarded/Deck"), 0u);
  ASSERT_NE(rig.ramp->spawned(), nullptr);
  EXPECT_EQ(rig.ramp->spawned()->transform().parent(), &rig.ramp->transform());
  // 110 + 44 again: a ramp from the stock has to push the rest on by its length just as a newly
  // built one does.
  EXPECT_FLOAT_EQ(rig.further[0]->transform().position().z, 154.0f);
}

}  // namespace
}  // namespace gobble
