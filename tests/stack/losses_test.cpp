/*
 * Exercises how stacked items are lost to obstacles and how trash is swapped for good food, using
 * a rig that holds a working stack. A test collects items, lets simulated time pass, fires a
 * signal on the rig's bus, then reads the list, the height, the recorded signals and the objects'
 * lifetimes. An obstacle hit changes list and height within the Fire call, while the flung objects
 * live on until their throw ends. A purification first asks for a rewarded ad, which the fixture
 * grants or declines, and reports progress through a shared container of Start and Complete
 * events. Setup produces signals too, so recordings are cleared just before the action wherever
 * signals are counted or compared in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stack_rig.h"

namespace gobble {
namespace {

using testing::StackRig;

// A settled stack of `n` food items `h` high each: item i's bottom is at 1.3 + i * h.
void Settle(StackRig& rig, int n, float h) {
  // A newly collected item goes in at the bottom, list index 0, so after eight calls F7 is index
  // 0, F0 is index 7 and the burger top follows at index 8.
  for (int i = 0; i < n; ++i) rig.Collect("F" + std::to_string(i), Taste::Normal, h);
  // Items lag behind their places, so the hit heights used by the tests hold only once this wait
  // has let them come to rest.
  rig.Seconds(2.0f);
}

struct HitCase {
  const char* name;
  std::function<void(SignalBus&)> hit;
  // Indices run from the bottom of the stack up and must be ascending, because they are compared
  // with a list built in that order.
  std::vector<int> knocked;  // list indices before the hit
};

TEST(ObstacleHitFaller, EachObstacleTakesItsItemsAndOnlyThose) {
  // Eight items 0.5 high: bottoms at 1.3, 1.8, ... 4.8; the top's at 5.3.
  const HitCase cases[] = {
      {"limbo below everything", [](SignalBus& b) { b.Fire(LimboSignal(0.0f)); }, {1, 2, 3, 4, 5, 6, 7}},
      {"limbo at mid height", [](SignalBus& b) { b.Fire(LimboSignal(3.0f)); }, {4, 5, 6, 7}},
      {"limbo above everything", [](SignalBus& b) { b.Fire(LimboSignal(100.0f)); }, {}},
      {"danda within one unit", [](SignalBus& b) { b.Fire(DandaSignal(3.35f)); }, {3, 4, 5, 6}},
      {"danda low spares the bottom item", [](SignalBus& b) { b.Fire(DandaSignal(1.2f)); }, {1}},
      {"boulder", [](SignalBus& b) { b.Fire(BoulderSignal()); }, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const HitCase& c : cases) {
    StackRig rig;
    Settle(rig, 8, 0.5f);
    std::vector<Pickup*> before = rig.List().ToVector();
    // Raw pointers would dangle once the knocked items are destroyed, while a Ref turns false,
    // which lets the later checks ask whether each object still exists.
    std::vector<Ref<Pickup>> refs(before.begin(), before.end());
    float height = rig.stackHeight->Value();
    // Collecting eight items may have recorded sounds, and the count below must cover the hit
    // alone.
    rig.signals->Clear();
    c.hit(*rig.bus);

    std::vector<Ref<Pickup>> gone;
    std::vector<int> knocked;
    for (size_t i = 0; i < before.size(); ++i) {
      // No time has passed since the hit, so knocked items have left the list but their objects
      // still exist and their pointers can be used.
      if (rig.List().Contains(before[i])) continue;
      gone.emplace_back(before[i]);
      knocked.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(knocked, c.knocked) << c.name;
    EXPECT_EQ(rig.List().Last(), rig.top) << c.name;
    EXPECT_FLOAT_EQ(rig.stackHeight->Value(), height - 0.5f * static_cast<float>(c.knocked.size())) << c.name << ": at once";
    // The sound comes once per hit, not per item: even the limbo that knocks nothing gives one.
    EXPECT_EQ(rig.signals->Count<SoundSignal>(), 1) << c.name << ": one sound for the whole batch";
    EXPECT_EQ(rig.signals->Last<SoundSignal>().Sfx, SFx::HitLimbo) << c.name;

    // Flung away, then destroyed when the throw ends.
    std::vector<Vec3> from;
    for (auto& g : gone) from.push_back(g->transform().position());
    // A quarter of a second falls inside the throw, so the objects must still exist here to have
    // their positions read. The next wait brings the total to 0.65 seconds, past its end.
    rig.Seconds(0.25f);
    for (size_t i = 0; i < gone.size(); ++i) EXPECT_GT(Distance(gone[i]->transform().position(), from[i]), 0.01f) << c.name;
    rig.Seconds(0.4f);
    for (auto& g : gone) EXPECT_FALSE(g) << c.name;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) {
      bool knocked = std::find(c.knocked.begin(), c.knocked.end(), i) != c.knocked.end();
      if (!knocked) {
        EXPECT_TRUE(refs[static_cast<size_t>(i)]) << c.name << ": item " << i << " stays";
      }
    }
  }
}

// The recorded names are compared as a whole sequence, so an extra signal or a changed order fails
// as surely as a missing one.
TEST(ObstacleHitFaller, ABoulderShakesTheCameraAndVibratesAfterTheSound) {
  StackRig rig;
  Settle(rig, 3, 0.2f);
  rig.signals->Clear();
  rig.bus->Fire(BoulderSignal());
  EXPECT_EQ(rig.signals->Names(), (std::vector<std::string>{"SoundSignal", "CamShakeSignal", "VibrationSignal"}));
  EXPECT_EQ(rig.signals->Last<VibrationSignal>().Milliseconds, 100);
  EXPECT_EQ(rig.Names(), (std::vector<std::string>{"Burger Top"}));
}

// A refresh clears what the list holds, and a flung item has already left it. The throw itself
// must therefore destroy the object, or it would stay in the world after the level restarts.
TEST(ObstacleHitFaller, AFlungItemLeftBehindByARefreshStillCleansItselfUp) {
  StackRig rig;
  Settle(rig, 4, 0.2f);
  Ref<Pickup> flying(rig.List()[2]);
  rig.bus->Fire(LimboSignal(0.0f));
  rig.bus->Fire(LevelRefreshSignal());
  EXPECT_TRUE(flying) << "no longer in the stack: the refresh does not know it";
  rig.Seconds(0.6f);
  EXPECT_FALSE(flying);
}

// ---- Purification ----

struct PurifyFixture {
  // Declared first and so destroyed last, which keeps the bus alive while the fixture's destructor
  // unsubscribes the ad listener.
  StackRig rig;
  std::vector<std::string> states;
  std::shared_ptr<EventContainer<PurificationState>> container = std::make_shared<EventContainer<PurificationState>>();
  bool pay = true;
  // Set to false by the test where the swap can't start, since Complete then arrives with the
  // trash still stacked.
  bool expectClean = true;  // no trash left when Complete arrives
  int adsAsked = 0;
  std::string placement;
  // Stands in for the ad placements: grants the reward at once, or declines.
  SignalListener<RewardedSignal> ads = SignalListener<RewardedSignal>::From([this](RewardedSignal s) {
    ++adsAsked;
    placement = s.Placement;
    // Running the action is what grants the reward. With pay false the request is still counted,
    // but the healer never gets to act.
    if (pay && s.Action) s.Action();
  });

  explicit PurifyFixture(const testing::StackRigOptions& o = {}) : rig(o) {
    rig.bus->Subscribe(ads);
    container->Subscribe(PurificationState::Start, [this] { states.push_back("Start"); });
    container->Subscribe(PurificationState::Complete, [this] {
      states.push_back("Complete");
      if (!expectClean) return;
      for (Pickup* p : rig.List().ToVector()) EXPECT_NE(p->Taste(), Taste::Terrible) << "every swap is done by then";
    });
  }
  ~PurifyFixture() { rig.bus->Unsubscribe(ads); }

  // Eight items; trash ends at list indices 2, 5 and 6.
  void StackWithTrash() {
    // Collected bottom-in, the order ends up reversed: F7, F6, T5, F4, F3, T2, T1, F0, then the
    // burger top. That puts T5 at 2, T2 at 5 and T1 at 6, covering both a lone piece of trash and
    // two neighbours.
    const char* order[] = {"F0", "T1", "T2", "F3", "F4", "T5", "F6", "F7"};
    for (const char* n : order) rig.Collect(n, n[0] == 'T' ? Taste::Terrible : Taste::Normal, 0.2f);
    rig.Seconds(1.0f);
  }
  void Purify() { rig.bus->Fire(PurifierSignal(container)); }
};

// The sequence has two stages: within the Fire call the ad is granted, Start is raised and the
// trash is hidden; the swaps then finish between 0.3 and 0.6 seconds later. Comparing pointers
// shows that the other items are the same objects, not equal replacements.
TEST(InventoryHealer, APaidPurificationSwapsExactlyTheTrashInPlaceAndCompletesOnce) {
  PurifyFixture f;
  f.StackWithTrash();
  std::vector<Pickup*> before = f.rig.List().ToVector();
  ASSERT_EQ(before[2]->Taste(), Taste::Terrible);
  ASSERT_EQ(before[5]->Taste(), Taste::Terrible);
  ASSERT_EQ(before[6]->Taste(), Taste::Terrible);
  f.rig.signals->Clear();

  f.Purify();
  EXPECT_EQ(f.adsAsked, 1);
  EXPECT_EQ(f.placement, "Purifier");
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start"}));
  EXPECT_EQ(f.rig.signals->Last<SoundSignal>().Sfx, SFx::Heal);
  EXPECT_EQ(f.rig.List().ToVector(), before) << "the trash stays in place, hidden, until its swap";
  EXPECT_FALSE(before[2]->gameObject().activeSelf());
  // Three pieces of trash with three temporary objects each make nine.
  EXPECT_EQ(f.rig.healer->TempObjects().size(), 9u) << "a copy, a new item and a vortex per trash item";

  f.rig.Seconds(0.3f);
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start"})) << "not done halfway";
  f.rig.Seconds(0.3f);
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start", "Complete"}));
  std::vector<Pickup*> after = f.rig.List().ToVector();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 2 || i == 5 || i == 6) {
      EXPECT_EQ(after[i]->gameObject().name, "Good") << i;
      EXPECT_EQ(after[i]->Taste(), Taste::Normal) << i;
      EXPECT_TRUE(after[i]->gameObject().activeSelf()) << i;
      EXPECT_TRUE(ApproxEqual(after[i]->transform().localScale(), Vec3::One())) << i;
    } else {
      EXPECT_EQ(after[i], before[i]) << i << ": every other item keeps its place";
    }
  }
  EXPECT_TRUE(f.rig.healer->TempObjects().empty());
  f.rig.Seconds(1.0f);
  EXPECT_EQ(f.states.size(), 2u) << "Complete came once";
}

// The copy moves 1.5 units towards the opposite side: with the burger at x 1 the offset is -1.5,
// at x -1 it is +1.5.
TEST(InventoryHealer, CopiesMoveOutAwayFromTheBurgersSideOfTheTrack) {
  for (float side : {-1.0f, 1.0f}) {
    PurifyFixture f;
    f.rig.player->transform().SetPosition({side, 0, 0});
    f.StackWithTrash();
    Pickup* trash = f.rig.List()[2];
    f.Purify();
    f.rig.Seconds(0.1f);  // the move-out has run
    GameObject* copy = nullptr;
    for (const auto& o : f.rig.healer->TempObjects())
      if (o && o->name == "T5" && o->activeSelf()) copy = o.Get();
    ASSERT_NE(copy, nullptr) << side;
    float dx = copy->transform().position().x - trash->transform().position().x;
    EXPECT_NEAR(dx, side > 0 ? -1.5f : 1.5f, 0.01f) << "burger at x " << side;
  }
}

// The template is built at scale 3, so a swap that ended at the template's own scale, or left it
// untouched, would fail here.
TEST(InventoryHealer, GoodItemsEndAtUnitScaleWhateverTheirTemplatesScale) {
  PurifyFixture f;
  f.rig.world.templates().Register("Food/Big", [&f](World& w) {
    GameObject* go = MakePickupObject(w, StackRig::Spec("Big", Taste::Normal, 0.2f), nullptr, f.rig.bus, false, 0);
    go->transform().SetLocalScale({3, 3, 3});
    return go;
  });
  f.rig.healer->_goodItems = {"Food/Big"};
  f.StackWithTrash();
  f.Purify();
  f.rig.Seconds(1.0f);
  for (int i : {2, 5, 6}) EXPECT_TRUE(ApproxEqual(f.rig.List()[i]->transform().localScale(), Vec3::One())) << i;
}

// Hiding, sound and Start all depend on the reward being granted, so a declined ad must leave no
// trace beyond the request itself.
TEST(InventoryHealer, AnUnpaidPurificationLeavesEverythingAlone) {
  PurifyFixture f;
  f.pay = false;
  f.StackWithTrash();
  std::vector<Pickup*> before = f.rig.List().ToVector();
  f.rig.signals->Clear();
  f.Purify();
  f.rig.Seconds(1.0f);
  EXPECT_EQ(f.adsAsked, 1);
  EXPECT_TRUE(f.states.empty());
  EXPECT_EQ(f.rig.List().ToVector(), before);
  for (Pickup* p : before) EXPECT_TRUE(p->gameObject().activeSelf());
  EXPECT_EQ(f.rig.signals->Count<SoundSignal>(), 0);
  EXPECT_TRUE(f.rig.healer->TempObjects().empty());
}

// With nothing to swap there is nothing to wait for, so both events arrive inside the Fire call
// and no time is advanced.
TEST(InventoryHealer, AStackWithoutTrashHealsAtOnce) {
  PurifyFixture f;
  f.rig.CollectFood(3);
  f.rig.signals->Clear();
  f.Purify();
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start", "Complete"}));
  EXPECT_EQ(f.rig.signals->Last<SoundSignal>().Sfx, SFx::Heal);
  EXPECT_TRUE(f.rig.healer->TempObjects().empty());
}

TEST(InventoryHealer, ARefreshMidwayRemovesWhatTheSwapsSpawnedAndNeverCompletes) {
  PurifyFixture f;
  f.StackWithTrash();
  f.Purify();
  f.rig.Seconds(0.15f);
  // The handles are copied because the refresh empties the healer's own list, and each object must
  // still be checked for destruction afterwards.
  std::vector<Ref<GameObject>> spawned = f.rig.healer->TempObjects();
  ASSERT_FALSE(spawned.empty());
  f.rig.bus->Fire(LevelRefreshSignal());
  for (auto& o : spawned) EXPECT_FALSE(o) << "copies, vortices and unswapped items are gone";
  EXPECT_TRUE(f.rig.healer->TempObjects().empty());
  // Runs well past the normal end of the swaps, so a leftover timer or tween would show up as a
  // late Complete.
  f.rig.Seconds(1.0f);
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start"}));
  EXPECT_EQ(f.rig.Names(), (std::vector<std::string>{"Burger Top"}));
}

// The vortex is optional: its absence is logged as an error, but the swaps go on without it.
TEST(InventoryHealer, WithoutAVortexTemplateTheSwapsStillRunAndComplete) {
  testing::StackRigOptions o;
  o.vortex = false;
  PurifyFixture f(o);
  f.StackWithTrash();
  // Must exist before the purification starts, since the error is logged while that runs.
  CaptureSink log;
  f.Purify();
  f.rig.Seconds(1.0f);
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start", "Complete"}));
  for (Pickup* p : f.rig.List().ToVector()) EXPECT_NE(p->Taste(), Taste::Terrible);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "InventoryHealer: no template \"VFx/Vortex\""));
}

// Unlike the vortex, a good item is essential. Without it no trash may be hidden or removed, yet
// Complete must still follow Start, because whoever waits for it would otherwise wait forever.
TEST(InventoryHealer, AMissingGoodItemTemplateEndsThePurificationAtOnceWithTheStackUntouched) {
  PurifyFixture f;
  f.rig.healer->_goodItems = {"Food/Nothing"};
  f.expectClean = false;
  f.StackWithTrash();
  std::vector<Pickup*> before = f.rig.List().ToVector();
  CaptureSink log;
  f.Purify();
  EXPECT_EQ(f.states, (std::vector<std::string>{"Start", "Complete"})) << "the level must not stay halted";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "InventoryHealer: no template \"Food/Nothing\""));
  f.rig.Seconds(1.0f);
  EXPECT_EQ(f.rig.List().ToVector(), before);
  for (Pickup* p : before) EXPECT_TRUE(p->gameObject().activeSelf());
}

}  // namespace
}  // namespace gobble
