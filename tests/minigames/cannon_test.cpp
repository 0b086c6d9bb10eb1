/*
 * Plays the cannon minigame from loading to the last shot, with a small animator graph and touch
 * state set by hand. The rig builds a stack and the cannon, fills the inventory, and records
 * signals and captured items. Time then drives the flow: the barrel turns, items fly in, the
 * loaded signal goes out, and a held finger keeps the Fire state looping, which shoots once per
 * loop. Touch state is static, so the rig resets it on both construction and destruction. The last
 * test covers the muzzle effect pool by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/global_values.h"
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/cannon/cannon.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "player/fixed_touch_field.h"
#include "stack/inventory.h"
#include "stack/pickup.h"
#include "support/signal_recorder.h"

namespace gobble {
namespace {

using testing::SignalRecorder;
constexpr float kDt = 1.0f / 60;

// Remembers the last value passed to SetMove, so a test can see that steering was enabled; it
// starts disabled.
class Steering : public Object, public IMoveable {
 public:
  bool Move() const override { return move; }
  void SetMove(bool m) override { move = m; }
  float Velocity() const override { return 0; }
  bool move = false;
};

// The cannon of the minigame template in front of a stack of `items` (the burger base at
// index 0, the burger top last), as the finish line leaves it.
struct CannonRig {
  World world{29};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  Inventory* inventory = world.CreateAsset<Inventory>("inventory");
  GlobalTransform* camTarget = world.CreateAsset<GlobalTransform>("camTarget");
  GlobalObservableFloat* stackHeight = world.CreateAsset<GlobalObservableFloat>("stackHeight");
  Steering* steering = world.CreateAsset<Steering>("steering");
  std::vector<Pickup*> stack;  // by inventory index
  CannonManager* manager = nullptr;
  CannonShooter* shooter = nullptr;
  Slider* bar = nullptr;
  GameObject* camPos = nullptr;
  GameObject* hint = nullptr;
  std::vector<Pickup*> shots;  // in the order their flights ended
  // Declared after world and bus: it is initialised from the bus and is destroyed before the world
  // in which the bus was created.
  SignalRecorder<CannonLoadedSignal, MinigameSkippableSignal, VibrationSignal, ShootSignal, SoundSignal> rec{*bus};
  SignalListener<FoodCaptureSignal> onCapture;

  CannonRig(int items, int maxAmmo, bool fingerDown = false) {
    FixedTouchField::ResetGlobals();
    // Set after the reset and before the cannon exists, so that a finger can count as down from
    // the first frame.
    FixedTouchField::Pressed = fingerDown;
    auto* controller = world.CreateAsset<AnimatorController>("cannon");
    int load = controller->AddTrigger(CannonAnimator::kLoad);
    int shoot = controller->AddBool(CannonAnimator::kShoot);
    controller->AddState("Idle", 1, true);
    controller->AddState("Load", 0.1f, false);
    controller->AddState("Fire", 0.1f, true);
    // The event sits at the start of a looping 0.1 s state, so holding the shoot flag gives about
    // ten shots per second, the first on entry.
    controller->AddEvent("Fire", 0, CannonAnimator::kShootCallback);
    controller->AddAnyStateTransition("Load").If(load);
    // Load plays once and returns by itself; Fire, in contrast, is left only when the flag drops.
    controller->AddTransition("Load", "Idle").ExitTime(1);
    controller->AddTransition("Idle", "Fire").If(shoot);
    controller->AddTransition("Fire", "Idle").IfNot(shoot);

    world.BeginBatch();
    GameObject* stackRoot = world.CreateGameObject("Stack");
    stack.resize(static_cast<size_t>(items));
    for (int i = items - 1; i >= 0; --i) {  // the top first: Add puts each new one at index 0
      GameObject* go = world.CreateGameObject("Item " + std::to_string(i), &stackRoot->transform());
      go->transform().SetLocalPosition({0, 1.0f + 0.2f * static_cast<float>(items - i), 0});
      auto* p = go->AddComponent<Pickup>();
      p->_signalBus = bus;
      p->_height = 0.2f;
      stack[static_cast<size_t>(i)] = p;
    }
    GameObject* cannon = world.CreateGameObject("Cannon");
    cannon->transform().SetPosition({0, 0, 2});
    GameObject* barrel = world.CreateGameObject("Barrel", &cannon->transform());
    GameObject* nozzle = world.CreateGameObject("Nozzle", &barrel->transform());
    nozzle->transform().SetLocalPosition({0, 1.5f, 0.8f});
    GameObject* target = world.CreateGameObject("Target");
    target->transform().SetPosition({0, 2.5f, 9});
    camPos = world.CreateGameObject("Cam Pos");
    hint = world.CreateGameObject("Tap Hint");
    hint->SetActive(false);
    GameObject* barObject = world.CreateGameObject("Ammo Bar");
    bar = barObject->AddComponent<Slider>();
    barObject->SetActive(false);

    // The components point at one another, so they are created first and wired after, within the
    // same batch.
    auto* animator = cannon->AddComponent<Animator>(controller);
    manager = cannon->AddComponent<CannonManager>();
    auto* loader = cannon->AddComponent<CannonLoader>();
    shooter = cannon->AddComponent<CannonShooter>();
    auto* anim = cannon->AddComponent<CannonAnimator>();
    auto* cannonBar = barObject->AddComponent<CannonBar>();
    cannonBar->_canvas = barObject->AddComponent<RectTransform>();
    cannonBar->_slider = bar;
    anim->_cannonManager = manager;
    anim->_anim = animator;
    manager->_signalBus = bus;
    manager->_movementController = steering;
    manager->_inventory = inventory;
    manager->_camTarget = camTarget;
    manager->_stackHeight = stackHeight;
    manager->_shooter = shooter;
    manager->_loader = loader;
    manager->_anim = anim;
    manager->_bar = cannonBar;
    manager->_camPos = camPos;
    manager->_vfxPos = nozzle;
    manager->_hud = {hint};
    loader->_cannonManager = manager;
    loader->_barrel = barrel;
    loader->_nozzle = nozzle;
    loader->_maxAmmo = maxAmmo;
    loader->_nozzleDuration = 0.1f;
    loader->_ammoLoadDuration = 0.1f;
    loader->_ammoLoadDelay = 0.02f;
    shooter->_cannonManager = manager;
    shooter->_target = target;
    shooter->_nozzle = nozzle;
    shooter->_shootDuration = 0.3f;
    world.EndBatch();
    // Items are initialised after the batch and before they enter the inventory below. Add inserts
    // at index 0, so going from the last item down leaves stack[0] at index 0 and the two orders
    // match.
    for (Pickup* p : stack) p->Init();
    // The finish line: the stack as the cannon reads it (it keeps a live view of the list).
    for (int i = items - 1; i >= 0; --i) inventory->Add(stack[static_cast<size_t>(i)]);
    onCapture = SignalListener<FoodCaptureSignal>::From([this](FoodCaptureSignal s) { shots.push_back(s.Pickup); });
    bus->Subscribe(onCapture);
  }
  ~CannonRig() {
    // The listener captures this, so it has to leave the bus before the rig goes.
    bus->Unsubscribe(onCapture);
    FixedTouchField::ResetGlobals();
  }
  void Run(float seconds) { world.Step(kDt, static_cast<int>(seconds / kDt + 0.5f)); }
  void Down() {
    // The flag changes before the event, so listeners that read Pressed see the new value.
    FixedTouchField::Pressed = true;
    FixedTouchField::OnTouchDown.Invoke();
  }
  void Up() {
    FixedTouchField::Pressed = false;
    FixedTouchField::OnTouchUp.Invoke();
  }
  int IndexOf(const Pickup* p) const {
    return static_cast<int>(std::find(stack.begin(), stack.end(), p) - stack.begin());
  }
};

TEST(CannonLoader, LoadsEveryItemTopFirstAndTheBarRisesToFull) {
  CannonRig rig(30, 20);
  rig.Run(0.2f);  // barrel turned, the first flights under way
  EXPECT_TRUE(rig.bar->gameObject().activeSelf()) << "the bar shows while loading";
  EXPECT_TRUE(rig.stack[29]->CapturedByCannon()) << "the top goes first";
  EXPECT_FALSE(rig.stack[0]->CapturedByCannon());
  EXPECT_FALSE(rig.manager->IsLoaded);
  float mid = rig.bar->value() * 30;
  EXPECT_NEAR(mid, std::round(mid), 1e-3f) << "the bar rises by whole thirtieths";
  // Thirty delays of 0.02 s make 0.6 s, or 1 s if they round up to two frames apiece, so 1.7 s in
  // total leaves room for the turning and the flights too.
  rig.Run(1.5f);
  EXPECT_TRUE(rig.manager->IsLoaded);
  EXPECT_FLOAT_EQ(rig.bar->value(), 1.0f);
  for (Pickup* p : rig.stack) {
    EXPECT_FALSE(p->gameObject().activeSelf()) << "loaded items hide in the barrel";
    EXPECT_NE(p->GetComponent<SphereCollider>(), nullptr) << "and get a trigger for the mouth";
  }
  EXPECT_EQ(rig.camTarget->Value(), &rig.camPos->transform()) << "the camera looks at the cannon for the last item";
  EXPECT_TRUE(rig.steering->Move()) << "the cannon steers once loaded";
  EXPECT_TRUE(rig.hint->activeSelf());
}

TEST(CannonShooter, AStackBeyondMaxAmmoShootsTheTopFirstTheBaseLastAndRandomItemsBetween) {
  CannonRig rig(30, 20);
  rig.Run(1.8f);
  ASSERT_EQ(rig.rec.Count<CannonLoadedSignal>(), 1);
  EXPECT_EQ(rig.rec.Last<CannonLoadedSignal>().AmmoCount, 20) << "items beyond the ammunition are never shot";
  EXPECT_TRUE(rig.rec.Last<MinigameSkippableSignal>().IsSkippable);
  rig.Down();
  rig.Run(0.15f);
  EXPECT_EQ(rig.manager->Ammo, 18);
  // After loading, the bar measures ammunition: 18 of 20 shots are left, not 28 of 30 items.
  EXPECT_NEAR(rig.bar->value(), 1.0f - 2.0f / 20, 1e-4f) << "the bar falls by a twentieth per shot";
  // The 18 remaining shots take about 1.8 s and the last flight 0.3 s.
  rig.Run(3.0f);
  EXPECT_EQ(rig.manager->Ammo, 0);
  ASSERT_EQ(rig.shots.size(), 20u);
  EXPECT_EQ(rig.IndexOf(rig.shots.front()), 29);
  EXPECT_EQ(rig.IndexOf(rig.shots.back()), 0);
  // A set drops duplicates, so 18 entries prove that no item flew twice; the bounds 1 and 28 keep
  // out the base and the top.
  std::set<int> middle;
  for (size_t i = 1; i + 1 < rig.shots.size(); ++i) middle.insert(rig.IndexOf(rig.shots[i]));
  EXPECT_EQ(middle.size(), 18u) << "each item flies once";
  EXPECT_GE(*middle.begin(), 1);
  EXPECT_LE(*middle.rbegin(), 28);
  EXPECT_FALSE(rig.rec.Last<MinigameSkippableSignal>().IsSkippable);
  EXPECT_EQ(rig.camTarget->Value(), &rig.shots.back()->transform()) << "the camera follows the last shot";
  // Shot items are shown again, so the visible ones equal the shots: 30 - 10 = 20.
  int visible = 0;
  for (Pickup* p : rig.stack) visible += p->gameObject().activeSelf();
  EXPECT_EQ(visible, 20) << "the ten left in the barrel stay hidden";
}

TEST(CannonShooter, EveryShotVibratesFlashesAndBangs) {
  CannonRig rig(5, 20);
  rig.Run(1.0f);
  // Drops what loading recorded, so that the counts below belong to the five shots.
  rig.rec.Clear();
  rig.Down();
  rig.Run(1.0f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 5);
  EXPECT_EQ(rig.rec.Count<VibrationSignal>(), 5);
  EXPECT_EQ(rig.rec.Last<VibrationSignal>().Milliseconds, 75);
  int bangs = 0;
  for (const std::string& n : rig.rec.Names()) bangs += n == "SoundSignal";
  EXPECT_EQ(bangs, 5);
  EXPECT_EQ(rig.rec.Last<SoundSignal>().Sfx, SFx::CannonShoot);
  // Nozzle offset (0, 1.5, 0.8) plus the cannon at z = 2.
  EXPECT_EQ(rig.rec.Last<ShootSignal>().Position, (Vec3{0, 1.5f, 2.8f})) << "the muzzle effect at the nozzle";
}

TEST(CannonShooter, WithoutFoodTheTopAndThenTheBaseAreShotAndMaxAmmoOneShootsOnlyTheTop) {
  {
    // In its own scope because the touch state is shared: this rig has to be destroyed before the
    // next one sets it up.
    CannonRig rig(2, 20);
    rig.Run(1.0f);
    rig.Down();
    rig.Run(1.0f);
    ASSERT_EQ(rig.shots.size(), 2u);
    EXPECT_EQ(rig.IndexOf(rig.shots[0]), 1);
    EXPECT_EQ(rig.IndexOf(rig.shots[1]), 0);
  }
  // With room for one shot the top wins, and the base at index 0 stays unshot.
  CannonRig rig(6, 1);
  rig.Run(1.0f);
  EXPECT_EQ(rig.rec.Last<CannonLoadedSignal>().AmmoCount, 1);
  rig.Down();
  rig.Run(1.0f);
  ASSERT_EQ(rig.shots.size(), 1u);
  EXPECT_EQ(rig.IndexOf(rig.shots[0]), 5);
}

TEST(CannonShooter, AFingerDownBeforeLoadingFiresAtOnceWhenLoadedAndLiftingItStops) {
  CannonRig rig(8, 20, true);  // the finger of the run is still down
  rig.Run(0.3f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 0) << "not before loading ends";
  rig.Run(0.6f);
  ASSERT_TRUE(rig.manager->IsLoaded);
  rig.Run(0.2f);
  EXPECT_GT(rig.rec.Count<ShootSignal>(), 0);
  rig.Up();
  rig.Run(0.1f);
  // Counted 0.1 s after lifting, which leaves time for the Fire loop to end.
  int afterLift = rig.rec.Count<ShootSignal>();
  rig.Run(0.5f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), afterLift) << "lifting the finger stops the firing";
  rig.Down();
  // At most seven shots are left, some 0.7 s of firing.
  rig.Run(1.5f);
  EXPECT_EQ(rig.manager->Ammo, 0) << "pressing again resumes";
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 8);
  // A fresh press on an empty cannon, as opposed to a finger that stays down.
  rig.Up();
  rig.Down();
  rig.Run(0.5f);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 8) << "no shot after the last";
}

TEST(CannonShooter, LiftingTheFingerDuringLoadingCancelsTheWait) {
  CannonRig rig(8, 20, true);
  rig.Run(0.2f);
  rig.Up();
  // Long enough to load eight items; the cannon is ready but no finger is down.
  rig.Run(1.5f);
  EXPECT_TRUE(rig.manager->IsLoaded);
  EXPECT_EQ(rig.rec.Count<ShootSignal>(), 0);
}

TEST(Shot, MuzzleEffectsComeFromAPoolThatRefillsWhenTheyStop) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  int made = 0;
  world.templates().Register("Fx", [&made](World& w) {
    ++made;
    GameObject* go = w.CreateGameObject("Muzzle");
    auto* fx = go->AddComponent<ParticleSystem>();
    // Without looping the effect ends by itself after 0.1 s of emission and 0.1 s of particle
    // life, which is what lets it go back to the pool.
    fx->main.looping = false;
    fx->main.duration = 0.1f;
    fx->main.startLifetime = 0.1f;
    fx->emission.bursts.push_back({0, 4});
    return go;
  });
  world.BeginBatch();
  auto* shot = world.CreateGameObject("Shot")->AddComponent<Shot>();
  shot->_signalBus = bus;
  shot->_vfx = "Fx";
  world.EndBatch();
  bus->Fire(ShootSignal({1, 2, 3}, Quat::Identity(), {2, 2, 2}));
  // Fired with no step between, so the first effect is still in use and a second has to be made.
  bus->Fire(ShootSignal({1, 2, 3}, Quat::Identity(), {2, 2, 2}));
  EXPECT_EQ(made, 2) << "nothing idle yet";
  // 0.5 s, more than the 0.2 s for which an effect lives.
  world.Step(kDt, 30);
  EXPECT_EQ(shot->IdleEffects(), 2);
  bus->Fire(ShootSignal({4, 5, 6}, Quat::Identity(), {1, 1, 1}));
  EXPECT_EQ(made, 2) << "reused";
  EXPECT_EQ(shot->IdleEffects(), 1);
  GameObject* fx = world.Find("Muzzle");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().position(), (Vec3{4, 5, 6}));
}

}  // namespace
}  // namespace gobble
