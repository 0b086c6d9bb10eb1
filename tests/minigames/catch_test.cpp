/*
 * Runs the catch minigame's pipe, the wandering head and the head tilter in small worlds built by
 * hand, stepped 1/60 s at a time. PipeRig wires the pipe's components to one shared PipeManager
 * and captures what they do in two ways: a recorder keeps the signals sent over the bus, and a
 * listener collects delivered food in order of arrival. A pipe test first runs a few frames so the
 * stack is loaded, then needs both steering switched on and a tap before food falls. HeadRig does
 * the same job for HeadMover, with the level number and the target positions chosen per test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/global_values.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/catch/pipe.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"
#include "player/fixed_touch_field.h"
#include "player/head_mover.h"
#include "player/head_movement_handler.h"
#include "player/head_tilter.h"
#include "stack/inventory.h"
#include "stack/pickup.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

// Implements IMoveable with a plain public flag, so a test can switch steering on directly and can
// also see when a component has called SetMove. The velocity is fixed at 0.
class Steering : public Object, public IMoveable {
 public:
  bool Move() const override { return move; }
  void SetMove(bool m) override { move = m; }
  float Velocity() const override { return 0; }
  bool move = false;
};

// The pipe of the catch template over a stack of `items` (the burger base at index 0).
struct PipeRig {
  World world{31};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Inventory* inventory = world.CreateAsset<Inventory>("inventory");
  GlobalObservableFloat* stackHeight = world.CreateAsset<GlobalObservableFloat>("stackHeight");
  Steering* steering = world.CreateAsset<Steering>("steering");
  std::vector<Pickup*> stack;
  PipeManager* manager = nullptr;
  PipeLauncher* launcher = nullptr;
  PipeAnim* anim = nullptr;
  GameObject* pipe = nullptr;
  std::vector<Pickup*> delivered;
  // Declared after bus because it is built from *bus, and members are initialized in declaration
  // order. It therefore listens before the constructor body runs, which lets a test see signals
  // fired while the pipe is being set up.
  SignalRecorder<PipeLoadedSignal, MinigameSkippableSignal, ShootSignal, SoundSignal, CamAdjustmentSignal, CamVisibilitySignal,
                 CamClearRotSignal>
      rec{*bus};
  SignalListener<FoodCaptureSignal> onCapture;

  // Builds the stack and the pipe inside one batch, so the component fields are filled in before
  // EndBatch. The pickups are then initialized and added to the inventory from the highest index
  // down, which makes the base, index 0, the last one added.
  PipeRig(int items, int maxDrops) {
    // The touch events are static and shared by the whole process, so handlers left from an
    // earlier rig would also react to this rig's taps. The destructor resets them again for the
    // next test.
    FixedTouchField::ResetGlobals();
    world.BeginBatch();
    GameObject* stackRoot = world.CreateGameObject("Stack");
    stack.resize(static_cast<size_t>(items));
    for (int i = items - 1; i >= 0; --i) {
      GameObject* go = world.CreateGameObject("Item " + std::to_string(i), &stackRoot->transform());
      // Lower indices sit higher: with 12 items, index 11 is at y = 1.2 and index 0 at y = 3.4.
      go->transform().SetLocalPosition({0, 1.0f + 0.2f * static_cast<float>(items - i), 0});
      auto* p = go->AddComponent<Pickup>();
      p->_signalBus = bus;
      p->_height = 0.25f;
      stack[static_cast<size_t>(i)] = p;
    }
    pipe = world.CreateGameObject("Pipe");
    pipe->transform().SetPosition({0, 8, 7});
    GameObject* release = world.CreateGameObject("Release", &pipe->transform());
    release->transform().SetLocalPosition({0, -0.5f, 0});
    GameObject* camPos = world.CreateGameObject("Cam Pos");
    camPos->transform().SetPosition({1, 2, 3});
    auto* rend = pipe->AddComponent<SkinnedMeshRenderer>(std::vector<std::string>{"Squeeze"});
    anim = pipe->AddComponent<PipeAnim>();
    anim->_rend = rend;
    manager = pipe->AddComponent<PipeManager>();
    manager->_signalBus = bus;
    manager->_inventory = inventory;
    manager->_stackHeight = stackHeight;
    manager->_swerve = steering;
    manager->_pipeAnim = anim;
    manager->_camPos = camPos;
    manager->_vfxPos = release;
    auto* loader = pipe->AddComponent<PipeLoader>();
    loader->_pipeManager = manager;
    loader->_maxDrops = maxDrops;
    loader->_suckScale = 0.5f;
    launcher = pipe->AddComponent<PipeLauncher>();
    launcher->_pipeManager = manager;
    launcher->_releasePos = release;
    launcher->_minDropDelay = 0.2f;
    launcher->_maxDropDelay = 0.3f;
    launcher->_dropDuration = 0.5f;
    launcher->_dropY = -1;
    auto* mover = pipe->AddComponent<PipeMover>();
    mover->_pipeManager = manager;
    mover->_moveSpeed = 3;
    mover->_movePauseMin = 0.05f;
    mover->_movePauseMax = 0.1f;
    world.EndBatch();
    for (Pickup* p : stack) p->Init();
    // Matches the 0.25 height given to each pickup, so 12 items start at 3.
    stackHeight->SetValue(0.25f * static_cast<float>(items));
    for (int i = items - 1; i >= 0; --i) inventory->Add(stack[static_cast<size_t>(i)]);
    onCapture = SignalListener<FoodCaptureSignal>::From([this](FoodCaptureSignal s) { delivered.push_back(s.Pickup); });
    bus->Subscribe(onCapture);
  }
  ~PipeRig() {
    // The listener's lambda captures this, so it has to leave the bus before the rig's members are
    // gone.
    bus->Unsubscribe(onCapture);
    FixedTouchField::ResetGlobals();
  }
  // Rounds to the nearest whole frame, because a float quotient just under a whole number would
  // otherwise lose a step: 0.05 s gives 3 frames, and kDt gives 1.
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  // Invokes press and release back to back with no frame between them, bypassing the input system.
  void Tap() {
    FixedTouchField::OnTouchDown.Invoke();
    FixedTouchField::OnTouchUp.Invoke();
  }
  // A pickup that is not in the stack yields stack.size(), which is outside the valid indices.
  int IndexOf(const Pickup* p) const { return static_cast<int>(std::find(stack.begin(), stack.end(), p) - stack.begin()); }
};

// The food that reaches the bottom of its fall arrives item by item from the top of the drops.
TEST(CatchPipe, LoadsEverythingAndDropsOnlyTheFirstMaxDropsFromTheTop) {
  // Twelve items against a limit of 8: indices 0 to 7 are dropped, starting at 7, while 8 to 11
  // are loaded but stay inside.
  PipeRig rig(12, 8);
  rig.Run(0.05f);
  for (Pickup* p : rig.stack) {
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_TRUE(p->CapturedByCannon());
    EXPECT_NE(p->GetComponent<SphereCollider>(), nullptr);
  }
  EXPECT_EQ(rig.rec.Last<PipeLoadedSignal>().AmmoCount, 8);
  EXPECT_TRUE(rig.rec.Last<MinigameSkippableSignal>().IsSkippable);
  EXPECT_FLOAT_EQ(rig.stackHeight->Value(), -0.25f * 12);
  // Ammo works like the index of the next drop: 8 drops start it at 7, and after the last one it
  // stands at -1.
  EXPECT_EQ(rig.manager->Ammo, 7);

  rig.steering->move = true;
  rig.Tap();
  // Delays of at most 0.3 s and falls of 0.5 s add up to 6.4 s for eight items even if nothing
  // overlapped, so 8 s leaves room for squeezing.
  rig.Run(8);
  std::vector<int> order;
  for (Pickup* p : rig.delivered) order.push_back(rig.IndexOf(p));
  EXPECT_EQ(order, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(rig.manager->Ammo, -1);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 8);
  for (int i = 8; i < 12; ++i) EXPECT_FALSE(rig.stack[static_cast<size_t>(i)]->gameObject().activeSelf()) << i;
  // A dropped item fell to the drop height.
  EXPECT_NEAR(rig.stack[0]->transform().position().y, -1, 1e-4f);
}

TEST(CatchPipe, SetUpAsksForItsCameraAndLayersAndGivesThemBackWhenDestroyed) {
  PipeRig rig(3, 8);
  // The position in this signal comes from the Cam Pos object, and it has to be the first signal
  // recorded, ahead of the layer change.
  EXPECT_EQ(rig.rec.Names()[0], "CamAdjustmentSignal");
  EXPECT_EQ(rig.rec.Last<CamAdjustmentSignal>().Position, (Vec3{1, 2, 3}));
  EXPECT_EQ(rig.rec.Last<CamAdjustmentSignal>().Duration, 0);
  EXPECT_TRUE(rig.rec.Last<CamVisibilitySignal>().BringToTop);
  EXPECT_EQ(rig.rec.Count<CamClearRotSignal>(), 1);
  rig.world.Destroy(rig.pipe);
  // One frame is stepped after Destroy before checking that the layers were given back. The count
  // of 2 is one request at set-up and one at the end.
  rig.Run(kDt);
  EXPECT_FALSE(rig.rec.Last<CamVisibilitySignal>().BringToTop);
  EXPECT_EQ(rig.rec.Count<CamVisibilitySignal>(), 2);
}

TEST(CatchPipe, TapsBeforeTheSteeringWaitAndOnlyTheFirstTapCounts) {
  PipeRig rig(4, 8);
  rig.Run(0.1f);
  rig.Tap();
  // The early tap already starts the routine, which then waits for steering: two seconds later
  // there is still no shot and no delivery.
  EXPECT_TRUE(rig.launcher->Dropping());
  rig.Run(2);
  EXPECT_TRUE(rig.delivered.empty());
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 0);
  rig.steering->move = true;
  rig.Tap();
  rig.Tap();  // a second routine would drop two at a time
  // After 3 frames the pipe is still squeezing. After 15 more, 0.3 s in total, exactly one shot
  // and one sound may have happened; a second routine would double both.
  rig.Run(0.05f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 0);  // squeezing first
  rig.Run(0.25f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 1);
  EXPECT_EQ(rig.rec.Count<SoundSignal>(), 1);
  EXPECT_EQ(rig.rec.Last<SoundSignal>().Sfx, SFx::FaceGulp);
  rig.Run(6);
  EXPECT_EQ(rig.delivered.size(), 4u);
}

TEST(CatchPipe, NoFoodCollectedDropsTheTopThenTheBase) {
  // With two items and a limit of 8, the number of items decides: two deliveries, index 1 and then
  // the base.
  PipeRig rig(2, 8);
  rig.steering->move = true;
  rig.Run(0.05f);
  rig.Tap();
  rig.Run(4);
  ASSERT_EQ(rig.delivered.size(), 2u);
  EXPECT_EQ(rig.IndexOf(rig.delivered[0]), 1);
  EXPECT_EQ(rig.IndexOf(rig.delivered[1]), 0);
}

TEST(CatchPipe, SqueezesWhileDroppingAndWandersOnlyUntilTheLastDrop) {
  PipeRig rig(3, 8);
  rig.steering->move = true;
  rig.Run(0.05f);
  rig.Tap();
  float peak = 0;
  float minX = 100, maxX = -100;
  // Ammo falls below 0 with the last drop, which ends the loop. The frame limit, about 33 s of
  // game time, keeps a pipe that stops dropping from hanging the test.
  while (rig.manager->Ammo >= 0 && rig.world.time().frameCount < 2000) {
    rig.Run(kDt);
    peak = std::max(peak, rig.anim->Value());
    float x = rig.pipe->transform().position().x;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
  }
  // The squeeze is sampled once per frame, so its exact peak can fall between two samples; above
  // 80 is enough, while 100 is the upper bound.
  EXPECT_GT(peak, 80);
  EXPECT_LE(peak, 100);
  EXPECT_LT(minX, maxX);  // it wandered
  EXPECT_GE(minX, -2.0f - 1e-4f);
  EXPECT_LE(maxX, 2.0f + 1e-4f);
  // The resting position is taken one frame after the last drop. It is then compared exactly over
  // 3 s, longer than the 0.5 s fall, so even a small drift would fail.
  rig.Run(kDt);
  Vec3 stopped = rig.pipe->transform().position();
  rig.Run(3);  // food still falling
  EXPECT_EQ(rig.pipe->transform().position(), stopped);
  EXPECT_EQ(rig.anim->Value(), 0);
}

// ---- The head mover, its handler and the tilter ----

struct HeadRig {
  World world{7};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalVariable<int>* level = world.CreateAsset<GlobalVariable<int>>("level");
  GameObject* head = nullptr;
  HeadMover* mover = nullptr;

  HeadRig(int levelNumber, std::vector<Vec3> positions, float minLevel = 10) {
    level->SetValue(levelNumber);
    world.BeginBatch();
    head = world.CreateGameObject("Head");
    mover = head->AddComponent<HeadMover>();
    mover->_signalBus = bus;
    mover->_levelNumber = level;
    mover->_minMovementLevel = minLevel;
    mover->_positions = std::move(positions);
    mover->_moveDuration = 0.3f;
    mover->_minMoveDelay = 0.1f;
    mover->_maxMoveDelay = 0.2f;
    world.EndBatch();
  }
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
};

TEST(HeadMover, WandersFromTheMinimumLevelOnAndNeverPicksWhereItIs) {
  {
    // Level 9 is one below the minimum of 10, so the head stays put; the rig below uses exactly
    // 10, which shows that the minimum itself counts.
    HeadRig still(9, {{-1, 0, 0}, {1, 0, 0}});
    still.Run(3);
    EXPECT_EQ(still.head->transform().localPosition(), Vec3{});
    EXPECT_FALSE(still.mover->Wandering());
  }
  HeadRig rig(10, {{-1, 0, 0}, {1, 0, 0}});
  std::vector<float> stops;
  for (int f = 0; f < 60 * 8; ++f) {
    rig.Run(kDt);
    float x = rig.head->transform().localPosition().x;
    // A stop is recorded when x is within 1e-5 of -1 or 1 and differs from the last one, so a head
    // resting for several frames counts once.
    if (std::abs(std::abs(x) - 1) < 1e-5f && (stops.empty() || stops.back() != x)) stops.push_back(x);
  }
  ASSERT_GE(stops.size(), 4u);
  // Two positions: it alternates, never "moving" to where it already is.
  for (size_t i = 1; i < stops.size(); ++i) EXPECT_NE(stops[i], stops[i - 1]);
  // A single position gives no choice of target, so the head stays at the origin although the
  // level is high enough.
  HeadRig one(20, {{1, 0, 0}});
  one.Run(2);
  EXPECT_EQ(one.head->transform().localPosition(), Vec3{});
}

TEST(HeadMover, OnlyXMovesAndAWinStopsItWhereItIs) {
  // The targets differ in y as well, 5 and -5, so a head that followed more than x would leave its
  // starting y of 1.
  HeadRig rig(12, {{-2, 5, 0}, {2, -5, 0}});
  rig.head->transform().SetLocalPosition({0, 1, 0});
  while (rig.head->transform().localPosition().x == 0 && rig.world.time().frameCount < 600) rig.Run(kDt);
  // A tenth of a second into a 0.3 s move, x lies strictly between 0 and the target at 2 or -2.
  rig.Run(0.1f);  // mid-move
  float x = rig.head->transform().localPosition().x;
  EXPECT_NE(x, 0);
  EXPECT_LT(std::abs(x), 2);
  EXPECT_EQ(rig.head->transform().localPosition().y, 1);
  rig.bus->Fire(LevelWinSignal());
  rig.Run(3);
  // The exact comparison shows that the win cuts the move short instead of letting it finish.
  EXPECT_EQ(rig.head->transform().localPosition().x, x);
  EXPECT_FALSE(rig.mover->Wandering());
}

TEST(HeadTilter, TiltsAndGrowsThenHandsOverTheSteeringAndTheScreen) {
  World world{3};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Steering* steering = world.CreateAsset<Steering>("steering");
  world.BeginBatch();
  GameObject* hud = world.CreateGameObject("Hud");
  hud->SetActive(false);
  GameObject* head = world.CreateGameObject("Head");
  auto* tilter = head->AddComponent<HeadTilter>();
  tilter->_movementController = steering;
  tilter->_headTiltDuration = 0.5f;
  tilter->_headTilt = {60, 0, 0};
  tilter->_headSize = 1.5f;
  tilter->_hud = hud;
  auto* handler = head->AddComponent<HeadMovementHandler>();
  handler->_signalBus = bus;
  handler->_movementController = steering;
  world.EndBatch();
  // 15 frames are 0.25 s, half of the tilt, so nothing has been handed over. 20 more make about
  // 0.58 s, past the 0.5 s duration.
  world.Step(kDt, 15);
  EXPECT_FALSE(steering->move);
  EXPECT_FALSE(hud->activeSelf());
  world.Step(kDt, 20);
  EXPECT_TRUE(steering->move);
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_NEAR(head->transform().localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(head->transform().localEulerAngles().x, 60, 0.01f);
  bus->Fire(LevelWinSignal());
  // HeadMovementHandler switches off the same steering object during Fire itself, so no frame is
  // needed in between.
  EXPECT_FALSE(steering->move);
}

}  // namespace
}  // namespace gobble
