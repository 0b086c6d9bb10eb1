/*
 * Checks how a tasting run is scored, from food reaching the face to the verdict that wins the
 * level. The analyzer tests announce the number of foods with a loaded signal, then call Test for
 * a food eaten and Count for one missed, until the calls reach that number and the fake head is
 * handed the verdict. The mouth and catcher tests step a World with food in it and put a log where
 * the analyzer would be, so the two halves meet at the tester and counter interfaces. Fakes and a
 * signal recorder hold what happened, and a new world for each test keeps counts from leaking
 * between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/food_analyzer.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "stack/pickup.h"
#include "support/signal_recorder.h"
#include "track/coins.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

TEST(TastingVerdict, TrashDominatesHotNeedsTwoAndTiesGoToTheTrash) {
  struct Case {
    // The total includes missed food, so the three counts may add up to less than it, as in the
    // row with 3 in total and nothing tasted.
    float total;
    int terrible, good, hot;
    Taste verdict;
  } cases[] = {
      {10, 4, 6, 0, Taste::Terrible},  // 0.4 of trash is enough
      {10, 3, 2, 5, Taste::Terrible},  // hot food takes no side: 0.2 good is not above 0.3 trash
      {10, 1, 9, 0, Taste::Normal},
      {10, 3, 3, 4, Taste::Terrible},  // equal shares
      {10, 3, 4, 3, Taste::Normal},
      {10, 0, 7, 3, Taste::Hot},
      {10, 0, 8, 2, Taste::Normal},  // 0.2 hot is not enough
      {5, 0, 4, 1, Taste::Normal},
      {2, 0, 1, 1, Taste::Normal},  // half hot, but a single hot food
      {6, 0, 4, 2, Taste::Hot},
      {3, 0, 0, 0, Taste::Normal},  // everything missed
      {1, 1, 0, 0, Taste::Terrible},
  };
  for (const Case& c : cases) {
    // The rows share one EXPECT line, so the trace is what tells which of them failed.
    SCOPED_TRACE(std::to_string(c.terrible) + " terrible, " + std::to_string(c.good) + " good, " + std::to_string(c.hot) +
                 " hot of " + std::to_string(c.total));
    EXPECT_EQ(TastingVerdict(c.total, c.terrible, c.good, c.hot), c.verdict);
  }
}

// Stands in for the head model and keeps just the two things the analyzer tests ask about: how
// often it bit and which verdicts it was given, in order.
class FakeHead : public Object, public IHeadModel {
 public:
  explicit FakeHead(GameObject& go) : _go(go) {}
  GameObject& HeadObject() const override { return _go; }
  void Bite() override { ++bites; }
  void Eat(Taste taste) override { eaten.push_back(taste); }
  void Smile() override {}
  // The callback is dropped and never run, so code that waits for feeding to finish would wait
  // forever with this fake.
  void Feed(Taste, bool, std::function<void()>) override {}
  void Mouth(bool) override {}
  void SetController(AnimatorController*) override {}
  int bites = 0;
  std::vector<Taste> eaten;

 private:
  // A plain reference: the world owns the object. TastingRig declares the world before the head,
  // so the head is destroyed first and the reference never dangles.
  GameObject& _go;
};

// Head and Spawn hand out the same borrowed pointer, so a test sees one head however the analyzer
// asks for it. It is null until the rig sets it.
class FakeFactory : public Object, public IHeadFactory {
 public:
  IHeadModel* Head() const override { return head; }
  IHeadModel* Spawn() override { return head; }
  IHeadModel* head = nullptr;
};

class CountingRewarder : public Object, public ICoinRewarder {
 public:
  void Reward() override { ++rewards; }
  int rewards = 0;
};

// Member order matters here. The assets are created from the world and the recorder takes the bus,
// so world must come first and bus before rec. Destruction runs the other way and ends with the
// world.
struct TastingRig {
  World world{9};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  FakeFactory* factory = world.CreateAsset<FakeFactory>("factory");
  CountingRewarder* rewarder = world.CreateAsset<CountingRewarder>("rewarder");
  std::unique_ptr<FakeHead> head;
  FoodAnalyzer* analyzer = nullptr;
  GameObject* camPos = nullptr;
  SignalRecorder<FoodEatenSignal, LevelWinSignal, CamAdjustmentSignal, VibrationSignal, CamShakeSignal, SoundSignal> rec{*bus};

  TastingRig() {
    // The analyzer's fields are filled in after AddComponent, so the whole set-up sits in one
    // batch and the wiring is complete before EndBatch.
    world.BeginBatch();
    GameObject* headObject = world.CreateGameObject("Head");
    head = std::make_unique<FakeHead>(*headObject);
    factory->head = head.get();
    camPos = world.CreateGameObject("Cam Pos");
    // An arbitrary place away from the origin, so the camera signal can match it only if the
    // position was really read from this object.
    camPos->transform().SetPosition({1, 5, -3});
    analyzer = world.CreateGameObject("Analyzer")->AddComponent<FoodAnalyzer>();
    analyzer->_signalBus = bus;
    analyzer->_headFactory = factory;
    analyzer->_coinRewarder = rewarder;
    analyzer->_camPos = camPos;
    // The size of one food's effect on hunger: good food reports +0.05 and trash reports -0.05.
    analyzer->_foodValue = 0.05f;
    world.EndBatch();
  }
};

// With three foods loaded, two tastings and one miss make up the total. One hot food of three is a
// share of 0.33, above the limit, but a single hot food is not enough, so the verdict is Normal.
TEST(FoodAnalyzer, EachTastedFoodIsCountedRewardedAndBittenUntilTheLastGivesTheVerdict) {
  TastingRig rig;
  rig.bus->Fire(CannonLoadedSignal(3));
  rig.analyzer->Test(Taste::Normal);
  rig.analyzer->Test(Taste::Hot);
  EXPECT_EQ(rig.head->bites, 2);
  EXPECT_EQ(rig.rewarder->rewards, 2) << "good and hot food earn coins";
  EXPECT_EQ(rig.rec.Count<FoodEatenSignal>(), 2);
  EXPECT_FLOAT_EQ(rig.rec.Last<FoodEatenSignal>().Value, 0.05f);
  EXPECT_EQ(rig.rec.Count<LevelWinSignal>(), 0);
  rig.analyzer->Count();  // the last one missed: no bite, the verdict
  EXPECT_EQ(rig.head->bites, 2);
  // Comparing the whole vector also proves that the verdict was given exactly once.
  EXPECT_EQ(rig.head->eaten, std::vector<Taste>{Taste::Normal});
  EXPECT_EQ(rig.rec.Count<LevelWinSignal>(), 1);
  ASSERT_EQ(rig.rec.Count<CamAdjustmentSignal>(), 1);
  EXPECT_EQ(rig.rec.Last<CamAdjustmentSignal>().Position, (Vec3{1, 5, -3}));
  EXPECT_EQ(rig.rec.Last<CamAdjustmentSignal>().Duration, 0.0f) << "the camera jumps at once";
  // The win comes before the camera's jump.
  auto names = rig.rec.Names();
  // Names lists the signals in the order they were fired, so the lower iterator is the earlier
  // signal. The counts checked above make sure that both are found.
  EXPECT_LT(std::find(names.begin(), names.end(), "LevelWinSignal"), std::find(names.begin(), names.end(), "CamAdjustmentSignal"));
}

TEST(FoodAnalyzer, TrashShakesAndVibratesAndCostsHungerWithoutCoins) {
  TastingRig rig;
  // A loaded pipe sets the number of expected foods just as a loaded cannon does.
  rig.bus->Fire(PipeLoadedSignal(2));
  rig.analyzer->Test(Taste::Terrible);
  // These checks must come before the second tasting, because Last would then return that food's
  // signals instead.
  EXPECT_FLOAT_EQ(rig.rec.Last<FoodEatenSignal>().Value, -0.05f);
  EXPECT_EQ(rig.rec.Last<VibrationSignal>().Milliseconds, 100);
  EXPECT_EQ(rig.rec.Count<CamShakeSignal>(), 1);
  EXPECT_EQ(rig.rewarder->rewards, 0);
  EXPECT_EQ(rig.rec.Last<SoundSignal>().Sfx, SFx::FaceGulp);
  // The second food completes the total of 2. Trash and good food now have equal shares, and the
  // tie goes to the trash.
  rig.analyzer->Test(Taste::Normal);
  EXPECT_EQ(rig.head->eaten, std::vector<Taste>{Taste::Terrible}) << "1 of 2 trash is 0.5";
}

// The first food is also the last here, and the last one brings the verdict in place of a bite.
// The signal for the win still goes out once.
TEST(FoodAnalyzer, ASingleFoodIsJudgedAtOnceWithoutABite) {
  TastingRig rig;
  rig.bus->Fire(CannonLoadedSignal(1));
  rig.analyzer->Test(Taste::Normal);
  EXPECT_EQ(rig.head->bites, 0);
  EXPECT_EQ(rig.head->eaten, std::vector<Taste>{Taste::Normal});
  EXPECT_EQ(rig.rec.Count<LevelWinSignal>(), 1);
}

// Four misses complete the total without a single tasting. The shares are all zero, which gives
// Normal, and nothing is bitten, eaten or rewarded on the way.
TEST(FoodAnalyzer, ARunWhereEverythingMissesIsStillAHappyWin) {
  TastingRig rig;
  rig.bus->Fire(CannonLoadedSignal(4));
  for (int i = 0; i < 4; ++i) rig.analyzer->Count();
  EXPECT_EQ(rig.head->eaten, std::vector<Taste>{Taste::Normal});
  EXPECT_EQ(rig.rec.Count<LevelWinSignal>(), 1);
  EXPECT_EQ(rig.rec.Count<FoodEatenSignal>(), 0);
  EXPECT_EQ(rig.rewarder->rewards, 0);
  EXPECT_EQ(rig.head->bites, 0);
}

// ---- The mouth and the catcher, with real food in the physics world ----

class TasteLog : public Object, public ITasteTester, public IFoodCounter, public ISplashMaker {
 public:
  // Logs the taste and leaves the food alone, so a HasBeenEaten flag seen later was set by the
  // mouth or the catcher and not by this fake.
  void Test(Taste taste) override { tasted.push_back(taste); }
  void Count() override { ++missed; }
  void Splash(Paint paint) override { splashed.push_back(paint); }
  std::vector<Taste> tasted;
  std::vector<Paint> splashed;
  int missed = 0;
};

// Without the sphere the food cannot touch anything in the physics world. The catcher tests use
// that form and fire the capture signal themselves, so the signal alone starts the bounce.
Pickup* Food(World& w, SignalBus* bus, Vec3 at, Taste taste, Paint paint, bool withSphere = true) {
  GameObject* go = w.CreateGameObject("Food");
  go->transform().SetPosition(at);
  auto* p = go->AddComponent<Pickup>();
  p->_signalBus = bus;
  p->_taste = taste;
  p->_paint = paint;
  if (withSphere) go->AddComponent<SphereCollider>(0.3f, true);
  return p;
}

// The food and the rock make the same trip into the mouth. The rock has a collider but no Pickup,
// so one taste and one splash in the log show that it was passed over.
TEST(Mouth, TastesAndSplashesFoodThatFliesInOnceAndIgnoresAnythingElse) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  TasteLog* log = world.CreateAsset<TasteLog>("log");
  world.BeginBatch();
  GameObject* mouthObject = world.CreateGameObject("Mouth");
  mouthObject->transform().SetPosition({0, 2, 10});
  mouthObject->AddComponent<SphereCollider>(0.6f, true);
  auto* mouth = mouthObject->AddComponent<Mouth>();
  // One log plays both roles, so the taste and the splash of the same food can be compared side by
  // side.
  mouth->_foodAnalyzer = log;
  mouth->_splashes = log;
  Pickup* food = Food(world, bus, {0, 2, 5}, Taste::Hot, Paint::Red);
  GameObject* rock = world.CreateGameObject("Rock");
  rock->transform().SetPosition({0, 2, 5});
  rock->AddComponent<SphereCollider>(0.3f, true);
  world.EndBatch();
  // This step runs with both objects five units away, beyond the reach of the 0.6 and 0.3 spheres.
  // The move that follows is then a real entry and not an overlap from the start.
  world.Step(kDt);

  food->transform().SetPosition({0, 2, 10});
  rock->transform().SetPosition({0.1f, 2, 10});
  world.Step(kDt);
  EXPECT_EQ(log->tasted, std::vector<Taste>{Taste::Hot});
  EXPECT_EQ(log->splashed, std::vector<Paint>{Paint::Red});
  EXPECT_TRUE(food->HasBeenEaten);
  EXPECT_FALSE(food->gameObject().activeSelf()) << "digested food is gone from sight";

  // Back in (a bounce, a second pass): never tasted twice.
  food->gameObject().SetActive(true);
  food->transform().SetPosition({0, 2, 5});
  // A step outside the mouth ends the old contact. Without it the second arrival might not count
  // as an entry, and the test would pass without proving anything.
  world.Step(kDt);
  food->transform().SetPosition({0, 2, 10});
  world.Step(kDt);
  EXPECT_EQ(log->tasted.size(), 1u);
}

// Wires a catcher with the face at x 0 and landing spots at x -3 and x 3. The log takes the
// analyzer's place and counts the misses.
struct CatcherRig {
  World world{11};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  TasteLog* log = world.CreateAsset<TasteLog>("log");
  FoodCatcher* catcher = nullptr;
  GameObject* face = nullptr;

  CatcherRig() {
    world.BeginBatch();
    face = world.CreateGameObject("Face");
    face->transform().SetPosition({0, 2, 10});
    GameObject* left = world.CreateGameObject("Left");
    left->transform().SetPosition({-3, 0, 9});
    GameObject* right = world.CreateGameObject("Right");
    right->transform().SetPosition({3, 0, 9});
    catcher = world.CreateGameObject("Catcher")->AddComponent<FoodCatcher>();
    catcher->_signalBus = bus;
    catcher->_foodAnalyzer = log;
    catcher->_face = face;
    catcher->_leftPos = left;
    catcher->_rightPos = right;
    // No scatter, so food lands exactly on its spot and can be checked to a thousandth of a unit.
    catcher->_bounceDispersion = 0;
    // Half a second is 30 steps of kDt. The 43 steps that the test below runs leave room for the
    // short wait before the bounce as well.
    catcher->_bounceDuration = 0.5f;
    catcher->_bounceHeight = 1;
    catcher->_bounceScale = 1;
    catcher->_bounceSpin = 90;
    // Food whose x is less than 1.5 from the face bounces; at 1.5 or more it falls.
    catcher->_bounceRange = 1.5f;
    world.EndBatch();
  }
};

// The x of the food picks the outcome. Falling food keeps its x and z and ends 20 units below its
// start, so y goes from 2 to -18.
TEST(FoodCatcher, MissedFoodBouncesToItsSideOrFallsAndCountsOnce) {
  struct Case {
    float x;
    Vec3 landing;
  } cases[] = {
      {-1.0f, {-3, 0, 9}},       // left of the face
      {0.0f, {3, 0, 9}},         // dead centre goes right
      {1.49f, {3, 0, 9}},
      {1.5f, {1.5f, -18, 10}},   // exactly at the range: falls
      {-4.0f, {-4.0f, -18, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("food at x " + std::to_string(c.x));
    // A new rig for each row, so the miss count starts at zero.
    CatcherRig rig;
    Pickup* food = Food(rig.world, rig.bus, {c.x, 2, 10}, Taste::Normal, Paint::Green, false);
    rig.bus->Fire(FoodCaptureSignal(food));
    rig.world.Step(kDt, 3);
    EXPECT_EQ(rig.log->missed, 0) << "the mouth gets a moment to take it";
    rig.world.Step(kDt, 10);
    EXPECT_EQ(rig.log->missed, 1);
    EXPECT_TRUE(food->HasBeenEaten) << "marked, so nothing reports it again";
    rig.world.Step(kDt, 30);
    EXPECT_NEAR(food->transform().position().x, c.landing.x, 1e-3f);
    EXPECT_NEAR(food->transform().position().y, c.landing.y, 1e-3f);
    EXPECT_FALSE(food->gameObject().activeSelf()) << "it rests where it landed";
    // Reporting the same food again must change nothing, since it is already marked as eaten.
    rig.bus->Fire(FoodCaptureSignal(food));
    rig.world.Step(kDt, 20);
    EXPECT_EQ(rig.log->missed, 1);
  }
}

TEST(FoodCatcher, FoodEatenWhileBouncingIsNotAMiss) {
  CatcherRig rig;
  Pickup* food = Food(rig.world, rig.bus, {0.2f, 2, 10}, Taste::Normal, Paint::Green, false);
  rig.bus->Fire(FoodCaptureSignal(food));
  rig.world.Step(kDt, 2);
  // Two steps in, the food has not been counted yet: the test above shows no miss after three
  // steps. Digesting it now must cancel the miss that 13 steps would otherwise bring.
  food->Digest();
  rig.world.Step(kDt, 20);
  EXPECT_EQ(rig.log->missed, 0);
}

}  // namespace
}  // namespace gobble
