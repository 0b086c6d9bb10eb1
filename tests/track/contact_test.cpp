/*
 * Moves box volumes through a World one physics step at a time and counts the callbacks their
 * contacts cause. MakeThing builds a volume, Sweep carries it along z, and a Counter or a list of
 * strings records what was called. The last two tests need no movement: one fires a bound callback
 * directly, the other relies on a component's creation hook. Both wire their components between
 * BeginBatch and EndBatch.
 */
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "track/track_test_kit.h"
#include "track/triggers.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Trigger is the entry point a contact uses through ITriggerable, while Bump is a plain method to
// bind as a callback target. Both raise the same count.
class Counter : public Component, public ITriggerable {
  GOBBLE_COMPONENT(Counter)
 public:
  int count = 0;
  void Trigger() override { ++count; }
  void Bump() { ++count; }
};

GameObject* MakeThing(World& world, const std::string& name, Vec3 at) {
  GameObject* go = world.CreateGameObject(name);
  go->transform().SetPosition(at);
  go->AddComponent<BoxCollider>(Vec3{1, 1, 0.5f}, true, Vec3{0, 0.5f, 0});
  return go;
}

// Slides `go` along z from `from` to `to`, one physics step per frame.
void Sweep(World& world, GameObject& go, float from, float to, float step = 0.2f) {
  float dir = to > from ? 1.0f : -1.0f;
  // `dir` lets one condition serve both directions. The end is exclusive: 5 to -5 in steps of 0.2
  // stops near -4.8, so the object rests just short of `to`.
  for (float z = from; dir * (to - z) > 0; z += dir * step) {
    Vec3 p = go.transform().position();
    // Only z is replaced, so an object placed to one side keeps its lane. The default step is
    // smaller than the box's 0.5 along z, which keeps a volume from jumping over another between
    // two steps.
    go.transform().SetPosition({p.x, p.y, z});
    world.Step(kDt);
  }
}

TEST(Contact, ThePlayersVolumeTriggersWhatItRunsIntoOncePerEntry) {
  World world;
  testing::MakePlayerVolume(world);
  GameObject* thing = MakeThing(world, "Thing", {0, 0, 5});
  auto* counter = thing->AddComponent<Counter>();
  // A volume without anything to trigger is passed silently.
  MakeThing(world, "Bare", {0, 0, 8});
  world.Step(kDt);

  Sweep(world, *thing, 5, -5);
  EXPECT_EQ(counter->count, 1) << "one pass, one contact, however many frames it overlaps";
  // This sweep ends near z = -0.2, still overlapping the player, which is what the 30 idle steps
  // below depend on.
  Sweep(world, *thing, -5, 0);
  EXPECT_EQ(counter->count, 2) << "coming back is a new entry";
  world.Step(kDt, 30);
  EXPECT_EQ(counter->count, 2) << "staying inside is not";
}

TEST(Contact, TrackObjectsMeetingEachOtherDoNothing) {
  World world;
  GameObject* a = MakeThing(world, "A", {0, 0, 0});
  // Both sides carry a Counter, so a call in either direction would show.
  auto* ca = a->AddComponent<Counter>();
  GameObject* b = MakeThing(world, "B", {0, 0, 5});
  auto* cb = b->AddComponent<Counter>();
  world.Step(kDt);
  Sweep(world, *b, 5, -5);
  EXPECT_EQ(ca->count, 0);
  EXPECT_EQ(cb->count, 0) << "only the player's side carries the triggerer";
}

TEST(Contact, TriggerRunsOnlyTheFirstTargetWhoseTagMatches) {
  World world;
  GameObject* zone = MakeThing(world, "Zone", {0, 0, 0});
  auto* trigger = zone->AddComponent<Trigger>();
  std::vector<std::string> calls;
  auto add = [&](const char* tag, const char* name) {
    Trigger::Target t;
    t.Tag = tag;
    t.Action.AddBound(zone, name, [&calls, name](Object*, Collider& other) { calls.push_back(std::string(name) + ":" + other.attachedObject().name); });
    // Targets are kept in the order of the add calls, and that order decides which of two equal
    // tags wins.
    trigger->_targets.push_back(std::move(t));
  };
  add("Food", "food");
  add("Player", "first");
  add("Player", "second");

  GameObject* player = MakeThing(world, "Runner", {0, 0, 6});
  player->tag = "Player";
  GameObject* stranger = MakeThing(world, "Stranger", {3, 0, 6});  // tag "Untagged": no target
  world.Step(kDt);
  Sweep(world, *player, 6, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:Runner"}));
  GameObject* food = MakeThing(world, "Bun", {0, 0, 6});
  food->tag = "Food";
  // The runner still rests in the zone near z = 0.2. Because it has not entered again, the bun
  // adds the only new entry to `calls`.
  Sweep(world, *food, 6, 0);
  stranger->transform().SetPosition({0, 0, 0});
  world.Step(kDt);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:Runner", "food:Bun"}));
}

TEST(Contact, TriggerableCallsItsBoundTargetAndACloneCallsItsOwn) {
  World world;
  world.BeginBatch();
  GameObject* root = world.CreateGameObject("Ramp");
  auto* target = root->AddComponent<Counter>();
  GameObject* band = world.CreateGameObject("Band", &root->transform());
  auto* triggerable = band->AddComponent<Triggerable>();
  triggerable->_onTrigger.AddBound<&Counter::Bump>(target, "Counter.Bump");
  world.EndBatch();

  triggerable->Trigger();
  EXPECT_EQ(target->count, 1);

  GameObject* copy = world.Instantiate(*root);
  auto* copyTarget = copy->GetComponent<Counter>();
  // The baseline is read from the clone, so the check holds whether cloning carries over the count
  // of 1 or starts afresh.
  int copied = copyTarget->count;
  copy->transform().GetChild(0)->gameObject().GetComponent<Triggerable>()->Trigger();
  EXPECT_EQ(copyTarget->count, copied + 1) << "the clone's band calls the clone's ramp";
  EXPECT_EQ(target->count, 1) << "and leaves the original alone";

  // A target that is gone is skipped with a warning; the contact itself is harmless.
  CaptureSink log;
  // Only the Counter goes; the ramp and its band stay alive, so the triggerable can still be
  // called with its target missing. The flush completes the removal before that call.
  world.Destroy(root->GetComponent<Counter>());
  world.FlushDestroyed();
  triggerable->Trigger();
  bool warned = false;
  for (auto& e : log.Entries()) warned |= e.level == LogLevel::Warning && e.message.find("Counter.Bump") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(Contact, AnimatorAwakeTriggerStartsItsAnimationOnCreation) {
  World world;
  auto* controller = world.CreateAsset<AnimatorController>("Volcano");
  controller->AddTrigger("Erupt");
  controller->AddState("Idle", 1.0f, true);
  controller->AddState("Erupt", 1.0f, true);
  controller->AddTransition("Idle", "Erupt").If("Erupt");
  // The awake trigger reads _anim and _key in its creation hook, so both must be assigned before
  // EndBatch lets the hooks run.
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("Volcano");
  auto* anim = go->AddComponent<Animator>(controller);
  auto* awake = go->AddComponent<AnimatorAwakeTrigger>();
  awake->_anim = anim;
  awake->_key = "Erupt";
  world.EndBatch();
  EXPECT_TRUE(anim->IsTriggerSet(Animator::StringToHash("Erupt"))) << "set in the creation hook, before any frame";
  world.Step(kDt);
  EXPECT_EQ(anim->currentStateName(), "Erupt");
}

}  // namespace
}  // namespace gobble
