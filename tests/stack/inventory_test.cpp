/*
 * Covers the burger stack from the bottom up: the inventory list and its callbacks, the modifier
 * that fills and empties that list, and the single pickup. A touched item fires a signal, the
 * modifier asks the counter whether it may be stacked, and it either goes to the front of the list
 * or is destroyed. The newest item lies at index 0 next to the base and the burger top comes last.
 * Destroyed items stay listed as none until they are removed, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "stack_rig.h"

namespace gobble {
namespace {

using testing::StackRig;

// ---- The list itself ----

struct ListFixture {
  // Must stay the first member, because the inventory below is created from it while the fixture
  // is being built.
  World world;
  Inventory* inventory = world.CreateAsset<Inventory>("Inventory");
  std::vector<std::string> events;
  Pickup* Make(const std::string& name) { return world.CreateGameObject(name)->AddComponent<Pickup>(); }
  ListFixture() {
    // The callbacks keep the address of this fixture, so it must stay where it was built and not
    // be copied or moved.
    inventory->ItemAdded() += CallbackList<Pickup*>::Callback::From([this](Pickup* p) { events.push_back("+" + Name(p)); });
    inventory->ItemRemoved() += CallbackList<Pickup*>::Callback::From([this](Pickup* p) { events.push_back("-" + Name(p)); });
    inventory->ItemsCleared() += CallbackList<>::Callback::From([this] { events.push_back("clear"); });
  }
  static std::string Name(Pickup* p) { return p ? p->gameObject().name : "none"; }
  // Reads index by index, so an entry whose item is destroyed shows up as "none" and keeps its
  // place in the result.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    PickupListView v = inventory->Value();
    for (int i = 0; i < v.Count(); ++i) out.push_back(Name(v[i]));
    return out;
  }
};

TEST(Inventory, AddPutsTheNewestFirstInsertPlacesAndEveryChangeIsAnnouncedAfterwards) {
  ListFixture f;
  PickupListView view = f.inventory->Value();  // fetched once, follows every change
  Pickup* a = f.Make("a");
  Pickup* b = f.Make("b");
  Pickup* c = f.Make("c");
  f.inventory->Add(a);
  f.inventory->Add(b);
  // With two items listed, index 2 is just past the last, which is allowed and appends. Index 5
  // with three items, further down, throws.
  f.inventory->Insert(2, c);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(view.Count(), 3);
  f.inventory->Insert(0, a);  // no duplicate check
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "b", "a", "c"}));
  f.inventory->Remove(a);  // the first occurrence only
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_THROW(f.inventory->Insert(5, a), std::out_of_range);
  f.inventory->Clear();
  EXPECT_EQ(view.Count(), 0);
  // There are four additions although Insert was called three times and Add twice: the insert that
  // threw changed nothing and announced nothing.
  EXPECT_EQ(f.events, (std::vector<std::string>{"+a", "+b", "+c", "+a", "-a", "clear"}));
}

TEST(Inventory, RemovingWhatIsNotThereStillAnnouncesIt) {
  ListFixture f;
  Pickup* a = f.Make("a");
  Pickup* stranger = f.Make("stranger");
  f.inventory->Add(a);
  // A listener cannot take the removal callback as proof that the item was in the list; the list
  // stays the same here and the callback still comes.
  f.inventory->Remove(stranger);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(f.events, (std::vector<std::string>{"+a", "-stranger"}));
}

TEST(Inventory, ADestroyedEntryReadsAsNoneAndRemovingNoneDropsTheFirstSuchEntry) {
  ListFixture f;
  Pickup* a = f.Make("a");
  Pickup* b = f.Make("b");
  Pickup* c = f.Make("c");
  for (Pickup* p : {a, b, c}) f.inventory->Add(p);
  f.world.Destroy(&b->gameObject());  // outside a frame: at once
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"c", "none", "a"}));
  // Destroyed entries read as null, so removing null finds the first of them. This is how a dead
  // entry can be dropped although its pointer is no longer of use.
  f.inventory->Remove(nullptr);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"c", "a"}));
  f.inventory->Remove(nullptr);  // nothing destroyed left: the list stays
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"c", "a"}));
}

TEST(CallbackList, ListenersMayRemoveThemselvesOrOthersWhileCalledAndAddedOnesWaitForTheNextCall) {
  CallbackList<int> list;
  std::vector<std::string> calls;
  // Declared ahead of the first callback, which captures it by reference, and given its value
  // later. It must be set before Invoke, since that is when the first callback removes it.
  CallbackList<int>::Callback second;
  CallbackList<int>::Callback late = CallbackList<int>::Callback::From([&](int v) { calls.push_back("late" + std::to_string(v)); });
  CallbackList<int>::Callback first = CallbackList<int>::Callback::From([&](int v) {
    calls.push_back("first" + std::to_string(v));
    list -= second;  // removed before its turn: skipped this time too
    list += late;
  });
  second = CallbackList<int>::Callback::From([&](int v) { calls.push_back("second" + std::to_string(v)); });
  list += first;
  list += second;
  // During this call the first listener removes the second before its turn and adds the late one,
  // so only "first1" is noted. After the first is removed too, the next call reaches the late
  // listener alone.
  list.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
  list -= first;
  list.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "late2"}));
  EXPECT_EQ(list.Count(), 1u);
}

// ---- Collecting (InventoryModifier) ----

TEST(InventoryModifier, TheAuthoredChildrenAreInjectedSoTheFirstChildEndsOnTop) {
  World world;
  auto* bus = world.CreateAsset<SignalBus>("bus");
  auto* inventory = world.CreateAsset<Inventory>("inv");
  world.BeginBatch();
  GameObject* root = world.CreateGameObject("Stack");
  for (const char* n : {"Top", "Pickle", "Onion"}) {
    GameObject* child = world.CreateGameObject(n, &root->transform());
    auto* p = child->AddComponent<Pickup>();
    p->_signalBus = bus;
    // Spin and a 40 degree turn give initialisation something to undo. Without them the checks for
    // no spin and no rotation would pass on untouched items.
    p->_rotate = true;
    child->transform().SetRotation(Quat::Euler(0, 40, 0));
  }
  auto* counter = root->AddComponent<DummyCounter>();
  counter->_signalBus = bus;
  counter->_inventory = inventory;
  auto* modifier = root->AddComponent<InventoryModifier>();
  modifier->_signalBus = bus;
  modifier->_inventory = inventory;
  modifier->_cashier = counter;
  world.EndBatch();
  std::vector<std::string> names;
  // Read straight after the batch closes, with no frame stepped, so the children are already in
  // the list by then. Each is put at the front in turn, which reverses Top, Pickle, Onion.
  for (Pickup* p : inventory->Value().ToVector()) {
    names.push_back(p->gameObject().name);
    EXPECT_FALSE(p->IsSpinning()) << "injected items are initialised";
    EXPECT_EQ(p->transform().rotation(), Quat::Identity());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Onion", "Pickle", "Top"}));
}

struct TasteCase {
  Taste taste;
  SFx sound;
  std::vector<std::string> signals;
  int64_t vibration;
};

TEST(InventoryModifier, ACollectedItemPlaysItsSoundAndVibratesByItsTaste) {
  // Trash differs in three ways: its own sound, a camera shake sent between sound and vibration,
  // and a vibration of 100 instead of 75. The order of the signals is part of the check.
  const TasteCase cases[] = {
      {Taste::Normal, SFx::PickupFood, {"SoundSignal", "VibrationSignal"}, 75},
      {Taste::Hot, SFx::PickupHot, {"SoundSignal", "VibrationSignal"}, 75},
      {Taste::Terrible, SFx::PickupTrash, {"SoundSignal", "CamShakeSignal", "VibrationSignal"}, 100},
  };
  for (const TasteCase& c : cases) {
    StackRig rig;
    Pickup* item = rig.Collect("Item", c.taste);
    EXPECT_EQ(rig.signals->Names(), c.signals) << ToString(c.taste);
    EXPECT_EQ(rig.signals->Last<SoundSignal>().Sfx, c.sound) << ToString(c.taste);
    EXPECT_EQ(rig.signals->Last<VibrationSignal>().Milliseconds, c.vibration) << ToString(c.taste);
    EXPECT_EQ(rig.List()[0], item) << "stacked directly on the burger base";
    EXPECT_EQ(&item->transform().parent()->gameObject(), rig.root) << "re-parented under the stack";
    EXPECT_FALSE(item->TriggerCollider()->enabled()) << "its contact volume is spent";
    EXPECT_FALSE(item->IsSpinning());
  }
}

TEST(InventoryModifier, ARejectedItemStillSoundsAndVibratesIsDestroyedAndLeavesTheListAlone) {
  // Nothing is ever shown: every pickup is counted but rejected.
  testing::StackRigOptions o;
  // The curve asks for 0 items at every count, and a stack showing 0 is not below 0, so no pickup
  // is accepted.
  o.curve = AnimationCurve::Constant(0, 100, 0);
  StackRig rig(o);
  // A Ref turns empty when its object is destroyed. A plain pointer would dangle after the trigger
  // and could not be tested.
  Ref<Pickup> item(rig.Lay("Rejected", Taste::Terrible));
  item->Trigger();
  EXPECT_EQ(rig.signals->Names(), (std::vector<std::string>{"SoundSignal", "CamShakeSignal", "VibrationSignal"}));
  EXPECT_FALSE(item) << "destroyed";
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Burger Top"}));
  EXPECT_EQ(rig.counter->Count(), 1) << "a rejected pickup is still counted";
}

TEST(InventoryModifier, TwoItemsStackNewestFirstUnderTheBurgerTop) {
  StackRig rig;
  rig.Collect("First");
  rig.Collect("Second");
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Second", "First", "Burger Top"}));
}

TEST(InventoryModifier, TheBaseJoinsAtTheFinishAndARefreshLeavesOnlyAFreshBurgerTop) {
  StackRig rig;
  rig.CollectFood(3);
  std::vector<Ref<Pickup>> food;
  // Held through Ref because the refresh destroys these items, and the test asks afterwards
  // whether they are gone.
  for (int i = 0; i < 3; ++i) food.emplace_back(rig.List()[i]);
  rig.bus->Fire(FinishLineSignal());
  // The base goes in front of the newest item: three food items, the top and the base make five
  // entries.
  EXPECT_EQ(rig.List()[0], rig.base);
  EXPECT_EQ(rig.Count(), 5);

  // The minigames leave marks the refresh undoes.
  rig.top->Capture();
  rig.top->HasBeenEaten = true;
  rig.top->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  rig.top->gameObject().AddComponent<SphereCollider>(0.5f, true);
  rig.top->gameObject().SetActive(false);
  // Noted before the base is moved, and in local space, because the base must return to its place
  // on its parent, wherever that stands.
  const Vec3 baseAt = rig.base->transform().localPosition();
  rig.base->transform().SetPosition({0, 2.2f, 7.8f});  // shot onto the head's table
  rig.base->transform().SetRotation(Quat::Euler({0, 0, 40}));
  rig.base->gameObject().SetActive(false);

  rig.bus->Fire(LevelRefreshSignal());
  // The base has left the list but not the world, and the top is the same object as before with
  // its marks cleared. That is why both pointers can still be used below.
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Burger Top"}));
  for (auto& f : food) EXPECT_FALSE(f) << "the level's food is destroyed";
  EXPECT_TRUE(rig.top->gameObject().activeSelf());
  EXPECT_TRUE(rig.base->gameObject().activeSelf());
  EXPECT_EQ(rig.base->transform().localPosition(), baseAt) << "the base is back on the player";
  EXPECT_EQ(rig.base->transform().localRotation(), Quat::Identity());
  EXPECT_FALSE(rig.top->CapturedByCannon());
  EXPECT_FALSE(rig.top->HasBeenEaten);
  EXPECT_EQ(rig.top->transform().localScale(), Vec3::One());
  EXPECT_EQ(rig.top->GetComponent<Collider>(), nullptr) << "the minigame's collider is removed";
  EXPECT_EQ(rig.counter->Count(), 0);
}

TEST(InventoryModifier, AnItemDestroyedElsewhereIsDroppedInTheNextFrameWithAnErrorLine) {
  StackRig rig;
  rig.CollectFood(3);
  Pickup* middle = rig.List()[1];
  rig.world.Destroy(&middle->gameObject());
  EXPECT_EQ(rig.Count(), 4) << "still listed, as none";
  CaptureSink log;
  // The dead entry goes within one frame. The items around it keep their order, and the error is
  // written once, not once per remaining item.
  rig.Frames(1);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Food 2", "Food 0", "Burger Top"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Null Item Found & Removed"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// ---- The item itself (Pickup) ----

TEST(Pickup, SpinsOnTheTrackUntilInitialisedAndInitClearsItsPose) {
  StackRig rig;
  Pickup* item = rig.Lay("Spinner");
  item->_speed = 90;
  rig.Seconds(1.0f);
  // At 90 degrees a second, one second gives about 90. The margin of 2 degrees allows for frames
  // that do not add up to exactly a second.
  EXPECT_NEAR(item->transform().eulerAngles().y, 90.0f, 2.0f);
  int pickedUp = 0;
  item->_onPickedUp.AddListener(Delegate<void()>::From([&] { ++pickedUp; }));
  item->Init();
  EXPECT_EQ(pickedUp, 1);
  EXPECT_EQ(item->transform().rotation(), Quat::Identity());
  // Half a second would turn a spinning item by 45 degrees, so an unchanged rotation shows that
  // the spin has stopped.
  rig.Seconds(0.5f);
  EXPECT_EQ(item->transform().rotation(), Quat::Identity()) << "no more spin";
}

TEST(Pickup, TheContactVolumeOnItsChildHandsTheTouchToTheItem) {
  StackRig rig;
  Pickup* item = rig.Lay("Touched");
  Collider* trigger = item->TriggerCollider();
  ASSERT_NE(trigger, nullptr);
  EXPECT_NE(&trigger->gameObject(), &item->gameObject()) << "the item's own object stays free for a minigame's collider";
  // The touch enters through the child that carries the volume and has to be passed on to the
  // item. Afterwards the volume is off and the item is in the stack, as with a direct trigger.
  trigger->gameObject().GetComponent<ITriggerable>()->Trigger();
  EXPECT_FALSE(trigger->enabled());
  EXPECT_EQ(rig.List()[0], item);
}

TEST(Pickup, RestOfTrashLeavesItsStenchBehindWhileTheItemHides) {
  StackRig rig;
  Pickup* trash = rig.Collect("Trash", Taste::Terrible);
  ASSERT_EQ(trash->_stenchFxs.size(), 1u);
  ParticleSystem* fx = trash->_stenchFxs[0];
  rig.Frames(10);
  ASSERT_TRUE(fx->isEmitting());
  // Taken before the item hides, because the effect is then cut loose from its parent and must
  // keep its place in the world.
  Vec3 where = fx->transform().position();
  trash->Digest();
  EXPECT_TRUE(trash->HasBeenEaten);
  EXPECT_FALSE(trash->gameObject().activeSelf());
  EXPECT_EQ(fx->transform().parent(), nullptr) << "detached";
  EXPECT_TRUE(ApproxEqual(fx->transform().position(), where)) << "stays where it was";
  // The effect stops emitting while its object stays active. Had it remained a child of the hidden
  // item, it would be inactive too and its particles would vanish at once.
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->gameObject().activeInHierarchy()) << "its live particles play out";
}

TEST(Pickup, JumpHopsToTheTargetWithItsScaleChangedAndCallsBack) {
  StackRig rig;
  Pickup* item = rig.Collect("Jumper");
  rig.Frames(30);
  item->Capture();  // a minigame takes it out of the stack's hands first
  Vec3 start = item->transform().position();
  int done = 0;
  float peak = -1e9f;
  item->Jump({3, 0, 20}, 2.0f, 0.5f, 360, 0.5f, true, [&] { ++done; });
  // Forty frames carry on past the landing, so the count of 1 also shows that the callback does
  // not repeat.
  for (int i = 0; i < 40; ++i) {
    rig.Frames(1);
    // The height is sampled only until the jump is done, so nothing that happens after the landing
    // can count as the peak.
    if (done == 0) peak = std::max(peak, item->transform().position().y);
  }
  EXPECT_EQ(done, 1);
  Vec3 end = item->transform().position();
  // The target asks for x = 3, but x is locked for this jump, so the item ends at its starting x
  // and only y and z reach the target.
  EXPECT_NEAR(end.x, start.x, 1e-4f) << "x locked to where it was";
  EXPECT_NEAR(end.y, 0.0f, 1e-4f);
  EXPECT_NEAR(end.z, 20.0f, 1e-4f);
  EXPECT_GT(peak, std::max(start.y, 0.0f) + 1.0f) << "the arc rises above the straight path";
  EXPECT_TRUE(ApproxEqual(item->transform().localScale(), Vec3{0.5f, 0.5f, 0.5f}));
}

TEST(Pickup, ACloneKeepsItsOwnContactVolumeAndStench) {
  StackRig rig;
  Pickup* trash = rig.Lay("Trash", Taste::Terrible);
  GameObject* copy = rig.world.Instantiate(trash->gameObject());
  auto* p = copy->GetComponent<Pickup>();
  ASSERT_NE(p->TriggerCollider(), nullptr);
  // The clone's references must point into the clone. If they still pointed at the original,
  // collecting one would switch off the volume of the other, and eating one would detach the
  // other's stench.
  EXPECT_TRUE(p->TriggerCollider()->gameObject().transform().IsChildOf(&copy->transform()));
  ASSERT_EQ(p->_stenchFxs.size(), 1u);
  EXPECT_TRUE(p->_stenchFxs[0]->transform().IsChildOf(&copy->transform()));
}

}  // namespace
}  // namespace gobble
