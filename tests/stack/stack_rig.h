/*
 * Building a StackRig creates the shared assets, wires the components to them inside one batch,
 * starts the recorder and steps one frame, so a test begins with a stack that has already run
 * once. Tests then drive it by hand: Collect lays an item and triggers it, Frames and Seconds let
 * time pass, and List, Count and Names read the result back from the inventory. The bus and the
 * inventory are the state the parts have in common. Nothing moves between calls unless the test
 * steps the world.
 */
#pragma once
// The food stack as the game wires it, small enough for a test: a player carrying the burger
// base, the stack root with the burger top and every stack component, a track to lay items on,
// and a bus recorder for what the stack announces.
#include <memory>
#include <string>
#include <vector>

#include "core/global_values.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/render/particle_system.h"
#include "platform/tween/animation_curve.h"
#include "scenes/stack_part.h"
#include "stack/dummy_counter.h"
#include "stack/gate_evaluator.h"
#include "stack/inventory.h"
#include "stack/inventory_healer.h"
#include "stack/inventory_modifier.h"
#include "stack/inventory_movement.h"
#include "stack/obstacle_hit_faller.h"
#include "stack/pickup.h"
#include "stack/stack_height_computer.h"
#include "support/signal_recorder.h"

namespace gobble::testing {

// Frames and Seconds both step by this one sixtieth of a second.
inline constexpr float kDt = 1.0f / 60.0f;

// shown(c) = c, the curve the gate examples are written for.
inline AnimationCurve IdentityCurve() { return AnimationCurve::Linear(0, 0, 100000, 100000); }

using StackSignals = SignalRecorder<SoundSignal, SoundsSignal, VibrationSignal, CamShakeSignal, RewardedSignal>;

// The values a test may vary. One calibration serves both the low and the high stack, so the
// movement has the same settings at either height. With vortex off, the healer's vortex path is
// left unregistered in the world's templates.
struct StackRigOptions {
  AnimationCurve curve = IdentityCurve();
  InventoryMovement::Calibration calibration{0.05f, 0.1f, 30.0f, 25.0f, 1};
  float baseHeight = 0.3f;
  float topHeight = 0.4f;
  bool vortex = true;
};

// The member order matters: world comes first because the initialisers below it create their
// assets in it.
struct StackRig {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("SignalBus");
  Inventory* inventory = world.CreateAsset<Inventory>("Inventory");
  GlobalObservableFloat* stackHeight = world.CreateAsset<GlobalObservableFloat>("StackHeight");
  GameObject* player = nullptr;
  GameObject* track = nullptr;
  GameObject* root = nullptr;
  Pickup* base = nullptr;
  Pickup* top = nullptr;
  DummyCounter* counter = nullptr;
  InventoryModifier* modifier = nullptr;
  StackHeightComputer* height = nullptr;
  InventoryMovement* movement = nullptr;
  GateEvaluator* gates = nullptr;
  ObstacleHitFaller* faller = nullptr;
  InventoryHealer* healer = nullptr;
  // Held by pointer because the recorder needs the finished bus and cannot be copied. Declared
  // after world, it is destroyed first, so it unsubscribes while the world is still there.
  std::unique_ptr<StackSignals> signals;
  int made = 0;

  explicit StackRig(const StackRigOptions& o = {}) {
    // The lambda keeps this to reach the bus, so the rig must stay at the address where it was
    // built. The key has to match the entry in the healer's _goodItems below.
    world.templates().Register("Food/Good", [this](World& w) { return MakePickupObject(w, Spec("Good", Taste::Normal, 0.15f), nullptr, bus, false, 0); });
    if (o.vortex)
      world.templates().Register(InventoryHealer::kVortexPath, [](World& w) {
        GameObject* go = w.CreateGameObject("Vortex");
        go->AddComponent<ParticleSystem>()->main.playOnAwake = false;
        return go;
      });

    // The fields are filled in before EndBatch, so no component is left half wired when the batch
    // closes.
    world.BeginBatch();
    player = world.CreateGameObject("Player");
    track = world.CreateGameObject("Track");
    base = MakePickupObject(world, Spec("Burger Base", Taste::Normal, o.baseHeight), &player->transform(), bus, false, 0)
               ->GetComponent<Pickup>();
    base->transform().SetLocalPosition({0, 1, 0.5f});
    root = world.CreateGameObject("Stack");
    top = MakePickupObject(world, Spec("Burger Top", Taste::Normal, o.topHeight), &root->transform(), bus, false, 0)
              ->GetComponent<Pickup>();
    // This is a world position while the base was placed relative to the player; the two agree for
    // a player at the origin. With the default base height of 0.3 the top starts at y 1.3.
    top->transform().SetPosition({0, 1 + o.baseHeight, 0.5f});

    counter = root->AddComponent<DummyCounter>();
    counter->_signalBus = bus;
    counter->_inventory = inventory;
    counter->_pickupCurve = o.curve;
    modifier = root->AddComponent<InventoryModifier>();
    modifier->_signalBus = bus;
    modifier->_inventory = inventory;
    modifier->_burgerBase = base;
    // The modifier and the gate evaluator get the same counter, so pickups and gates work on one
    // count.
    modifier->_cashier = counter;
    height = root->AddComponent<StackHeightComputer>();
    height->_inventory = inventory;
    height->_stackHeight = stackHeight;
    height->_basePickup = base;
    movement = root->AddComponent<InventoryMovement>();
    movement->_signalBus = bus;
    movement->_inventory = inventory;
    movement->_burgerBase = base;
    movement->_lowStackCalibration = o.calibration;
    movement->_highStackCalibration = o.calibration;
    gates = root->AddComponent<GateEvaluator>();
    gates->_signalBus = bus;
    gates->_inventory = inventory;
    gates->_cashier = counter;
    faller = root->AddComponent<ObstacleHitFaller>();
    faller->_signalBus = bus;
    faller->_inventory = inventory;
    faller->_launchDuration = 0.5f;
    faller->_launchForce = 4;
    faller->_launchTorque = 360;
    healer = root->AddComponent<InventoryHealer>();
    healer->_signalBus = bus;
    healer->_inventory = inventory;
    healer->_burger = &base->gameObject();
    healer->_moveOutDuration = 0.1f;
    healer->_popDownDuration = 0.1f;
    healer->_popUpDuration = 0.1f;
    healer->_moveInDuration = 0.1f;
    healer->_moveDistance = 1.5f;
    healer->_goodItems = {"Food/Good"};
    world.EndBatch();
    // Created after the batch, so signals fired during the building are not recorded, while those
    // of the first frame below are.
    signals = std::make_unique<StackSignals>(*bus);
    world.Step(kDt);
  }

  static PickupSpec Spec(const std::string& name, Taste taste, float h, Paint paint = Paint::Green) {
    PickupSpec s;
    s.name = name;
    s.taste = taste;
    s.height = h;
    s.paint = paint;
    // Terrible gives the trash sound and Hot the hot one; the remaining tastes share the food
    // sound.
    s.sfx = taste == Taste::Terrible ? SFx::PickupTrash : (taste == Taste::Hot ? SFx::PickupHot : SFx::PickupFood);
    return s;
  }

  // An item lying on the track ahead of the player, with its contact volume.
  Pickup* Lay(const std::string& name, Taste taste = Taste::Normal, float h = 0.2f) {
    GameObject* go = MakePickupObject(world, Spec(name, taste, h), &track->transform(), bus, true, 0.5f);
    // Items lie one unit apart: the first at z 10, the second at 11, the third at 12.
    go->transform().SetLocalPosition({0, 0, 10.0f + static_cast<float>(made++)});
    Pickup* p = go->GetComponent<Pickup>();
    p->_rotate = true;
    return p;
  }
  // The player runs into it.
  Pickup* Collect(const std::string& name, Taste taste = Taste::Normal, float h = 0.2f) {
    Pickup* p = Lay(name, taste, h);
    // Calls the trigger directly, without a physical contact and without stepping a frame.
    p->Trigger();
    return p;
  }
  // The numbering restarts with each call, so two calls with 2 give "Food 0" and "Food 1" twice.
  void CollectFood(int n) {
    for (int i = 0; i < n; ++i) Collect("Food " + std::to_string(i));
  }

  PickupListView List() const { return inventory->Value(); }
  int Count() const { return List().Count(); }
  // The burger top is an entry of the inventory list too, hence the one taken off.
  int FoodShown() const { return Count() - 1; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (Pickup* p : List().ToVector()) out.push_back(p->gameObject().name);
    return out;
  }
  void Frames(int n) { world.Step(kDt, n); }
  // Adding a half rounds to the nearest frame, so 0.5 seconds gives 30 frames even when the float
  // division lands just under 30.
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
};

}  // namespace gobble::testing
