/*
 * Checks when trigger hooks fire, for whom and in which order. Most of the behaviour is a table of
 * small scripts: a case builds its scene, then each frame runs an action and compares the lines
 * heard in that physics step with the expected list. A line "P<T" means that P heard T. The spies
 * in the scene write these lines into the world's shared list, and Step hands back what the frame
 * added. The separate tests after the table cover ordering, throwing hooks, and colliders that are
 * added, changed, cloned or destroyed while the world runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_test_util.h"

namespace gobble::testing {
namespace {

using Lines = std::vector<std::string>;
using Action = std::function<void(TriggerWorld&)>;

// One frame of a script. An empty list in heard is a real expectation: that frame must stay
// silent.
struct ScriptStep {
  Action before;  // runs between frames (may be empty)
  Lines heard;    // what the frame's physics step reports, in order
};

struct TriggerCase {
  // Also becomes part of the test's name, so it must be unique and use only characters that a
  // gtest name accepts.
  const char* name;
  Action setup;
  std::vector<ScriptStep> steps;
};

void Nothing(TriggerWorld&) {}
// Looks the object up when the action runs, not when it is made: the table is built before any
// world exists. The position is local, so for a child it counts from its parent.
Action MoveTo(const char* name, Vec3 p) {
  return [=](TriggerWorld& w) { w.Named(name)->transform().SetLocalPosition(p); };
}
Action EnableCollider(const char* name, bool on) {
  return [=](TriggerWorld& w) { w.ColliderOf(name)->SetEnabled(on); };
}
Action Activate(const char* name, bool on) {
  return [=](TriggerWorld& w) { w.Named(name)->SetActive(on); };
}
// When `listener` hears anything, runs `then`.
Action OnHear(const char* listener, Action then) {
  return [=](TriggerWorld& w) {
    // Replaces the spy's earlier callback and runs in the middle of the physics step, while later
    // pairs may still be waiting. The world is held by reference and must outlive the spy's use of
    // it.
    w.SpyOf(listener)->onEnter = [&w, then](Collider&) { then(w); };
  };
}
// Runs both actions in the same gap between frames, with no physics step in between.
Action Both(Action a, Action b) {
  return [=](TriggerWorld& w) {
    a(w);
    b(w);
  };
}

const Vec3 kUnit{1, 1, 1};

// One trigger in a pair is enough for both sides to hear. Pairs go by the creation order of their
// colliders and the older side hears first, so the order of the Box calls in a setup decides the
// order of the expected lines.
const TriggerCase kCases[] = {
    {"EnterFiresOnceWhileOverlapping",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0.5f, 0, 0}, kUnit, true);
     },
     {{Nothing, {"P<T", "T<P"}}, {Nothing, {}}, {Nothing, {}}}},
    {"ReentryAfterLeavingFiresAgain",
     [](TriggerWorld& w) {
       // T is solid, which is enough against a trigger. At 0.9 it enters again; at 0.95 it still
       // overlaps, as the unit boxes part only beyond 1, so the move is silent.
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0.5f, 0, 0}, kUnit, false);
     },
     {{Nothing, {"P<T", "T<P"}},
      {MoveTo("T", {5, 0, 0}), {}},
      {Nothing, {}},
      {MoveTo("T", {0, 0.9f, 0}), {"P<T", "T<P"}},
      {MoveTo("T", {0, 0.95f, 0}), {}}}},
    {"TouchingFacesCountAsOverlap",
     [](TriggerWorld& w) {
       // The centres are exactly 0.5 + 0.5 apart, so the faces meet without any depth.
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {1, 0, 0}, kUnit, true);
     },
     {{Nothing, {"P<T", "T<P"}}}},
    {"SolidAgainstSolidNeverFires",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, false);
       w.Box("T", {0, 0, 0}, kUnit, false);
     },
     {{Nothing, {}}, {MoveTo("T", {5, 0, 0}), {}}, {MoveTo("T", {0.2f, 0, 0}), {}}}},
    {"TwoCollidersOnOneObjectNeverPair",
     [](TriggerWorld& w) {
       GameObject* p = w.Box("P", {0, 0, 0}, kUnit, true);
       p->AddComponent<SphereCollider>(0.4f, true);
     },
     {{Nothing, {}}}},
    {"EnablingWhileOverlappingFiresNextStep",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       // T never moves in this case. Enabling its collider has to be enough to bring the pair up
       // for testing.
       w.Box("T", {0, 0, 0}, kUnit, true)->GetComponent<Collider>()->SetEnabled(false);
     },
     {{Nothing, {}}, {EnableCollider("T", true), {"P<T", "T<P"}}, {Nothing, {}}}},
    {"ActivatingWhileOverlappingFiresNextStep",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0, 0, 0}, kUnit, false)->SetActive(false);
     },
     {{Nothing, {}}, {Activate("T", true), {"P<T", "T<P"}}, {Nothing, {}}}},
    {"ActivatingAParentWhileOverlappingFiresNextStep",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       GameObject* zone = w.Object("Zone", {0, 0, 0});
       w.Box("T", {0, 0, 0}, kUnit, true, &zone->transform());
       // T itself is never switched off. Its volume comes and goes with the state of its parent.
       zone->SetActive(false);
     },
     {{Nothing, {}}, {Activate("Zone", true), {"P<T", "T<P"}}}},
    {"DisableAndReenableWhileOverlappingFiresAgain",
     [](TriggerWorld& w) {
       // The last frame disables and enables T within one gap. The overlap is the same before and
       // after, yet the pair fires again, so disabling has to end the contact itself rather than
       // leave it to a comparison at the next step.
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0, 0, 0}, kUnit, true);
     },
     {{Nothing, {"P<T", "T<P"}},
      {EnableCollider("T", false), {}},
      {EnableCollider("T", true), {"P<T", "T<P"}},
      {Both(EnableCollider("T", false), EnableCollider("T", true)), {"P<T", "T<P"}}}},
    {"DeactivatedObjectEndsContact",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0, 0, 0}, kUnit, true);
     },
     {{Nothing, {"P<T", "T<P"}}, {Activate("P", false), {}}, {Activate("P", true), {"P<T", "T<P"}}}},
    {"GateDisablingItsTwinInItsOwnHookCountsOnce",
     // Both gates overlap the player in the same step; the first to hear disables the other.
     [](TriggerWorld& w) {
       // The gates are 0.6 apart, so they overlap each other as well as the player. P meets G1
       // first, and once G1 has disabled G2, both the pair of P and G2 and that of the two gates
       // must be dropped.
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("G1", {-0.3f, 0, 0}, kUnit, true);
       w.Box("G2", {0.3f, 0, 0}, kUnit, true);
       OnHear("G1", EnableCollider("G2", false))(w);
       OnHear("G2", EnableCollider("G1", false))(w);
     },
     {{Nothing, {"P<G1", "G1<P"}}, {Nothing, {}}}},
    {"PlayerSideDisablingTheOtherGateSuppressesItsPair",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("G1", {-0.3f, 0, 0}, kUnit, true);
       w.Box("G2", {0.3f, 0, 0}, kUnit, true);
       // P disables G2 on hearing G1. G1 is still enabled and gets its own call, but nothing that
       // involves G2 follows.
       OnHear("P", EnableCollider("G2", false))(w);
     },
     {{Nothing, {"P<G1", "G1<P"}}}},
    {"DisablingThePartnerMidPairStopsItsSide",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("T", {0, 0, 0}, kUnit, true);
       // T is switched off between the two calls of one pair, so T does not hear P. Enabling it
       // later starts a new contact, and the hook cuts that one short in the same way.
       OnHear("P", EnableCollider("T", false))(w);
     },
     {{Nothing, {"P<T"}}, {EnableCollider("T", true), {"P<T"}}}},
    {"DeactivatingOwnObjectInHookSuppressesLaterPairs",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("A", {-0.6f, 0, 0}, kUnit, true);
       w.Box("B", {0.6f, 0, 0}, kUnit, true);
       // P goes inactive after its first call, which silences the other half of that pair and the
       // pair with B. A and B are 1.2 apart and do not meet.
       OnHear("P", Activate("P", false))(w);
     },
     {{Nothing, {"P<A"}}}},
    {"DestroyingAnObjectInHookSuppressesItsLaterPairs",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Box("A", {-0.3f, 0, 0}, kUnit, true);
       GameObject* holder = w.Object("Holder", {0.3f, 0, 0});
       w.Box("B", {0, 0, 0}, kUnit, true, &holder->transform());
       // Destroying Holder takes its child B along, so neither P nor A hears B although both
       // overlapped it when the step began.
       OnHear("A", [](TriggerWorld& tw) { tw.world.Destroy(tw.Named("Holder")); })(w);
     },
     {{Nothing, {"P<A", "A<P"}}, {Nothing, {}}}},
    {"MovingParentCarriesChildVolumes",
     // The level root moves under a player who stays put.
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       GameObject* level = w.Object("Level", {0, 0, 0});
       // With Level at -9.6, T1 stands at 0.4 and enters; at -9.4 it stands at 0.6 and stays in
       // contact. At -15 the two volumes are 5 away on either side of the player, and at -20 T2 is
       // at the centre.
       w.Box("T1", {0, 0, 10}, kUnit, true, &level->transform());
       w.Box("T2", {0, 0, 20}, kUnit, true, &level->transform());
     },
     {{Nothing, {}},
      {MoveTo("Level", {0, 0, -9.6f}), {"P<T1", "T1<P"}},
      {MoveTo("Level", {0, 0, -9.4f}), {}},
      {MoveTo("Level", {0, 0, -15}), {}},
      {MoveTo("Level", {0, 0, -20}), {"P<T2", "T2<P"}},
      {MoveTo("Level", {0, 0, -10}), {"P<T1", "T1<P"}}}},
    {"RotatedParentTurnsChildVolumes",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       GameObject* arm = w.Object("Arm", {0, 0, 0});
       // The turn only swings T around P at a distance of 5. The scale then shortens the arm to
       // 0.5 and T's depth to 0.1, so its near face at 0.45 is inside P's 0.5.
       w.Box("T", {5, 0, 0}, kUnit, true, &arm->transform());
     },
     {{Nothing, {}},
      {[](TriggerWorld& w) { w.Named("Arm")->transform().SetLocalEulerAngles({0, 90, 0}); }, {}},
      {[](TriggerWorld& w) { w.Named("Arm")->transform().SetLocalScale({0.1f, 1, 1}); }, {"P<T", "T<P"}}}},
    {"OrientedBoxesRespectRotation",
     // A thin diagonal plank whose world box covers P but whose volume misses it.
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
       // The plank's centre is 2.121 from the origin and its half length is 2. Pointed at P, its
       // end stops 0.121 short of the centre, within the 0.141 that P's corner reaches. Turned the
       // other way it passes P broadside, well clear.
       GameObject* plank = w.Box("Plank", {1.5f, 0, 1.5f}, {4, 1, 0.2f}, true);
       plank->transform().SetLocalEulerAngles({0, 45, 0});
     },
     {{Nothing, {}},
      {[](TriggerWorld& w) { w.Named("Plank")->transform().SetLocalEulerAngles({0, -45, 0}); }, {"P<Plank", "Plank<P"}}}},
    {"MemberMovingInsideItsGroupEntersASibling",
     [](TriggerWorld& w) {
       // Moving the group changes no distance inside it, so only B's own moves may start or end
       // the contact, wherever the level stands by then.
       GameObject* level = w.Object("Level", {0, 0, 0});
       w.Box("A", {0, 0, 0}, kUnit, true, &level->transform());
       w.Box("B", {5, 0, 0}, kUnit, false, &level->transform());
     },
     {{Nothing, {}},
      {MoveTo("Level", {3, 0, 7}), {}},
      {MoveTo("B", {0.5f, 0, 0}), {"A<B", "B<A"}},
      {MoveTo("Level", {-3, 2, 1}), {}},
      {MoveTo("B", {5, 0, 0}), {}},
      {MoveTo("B", {0, 0.5f, 0}), {"A<B", "B<A"}}}},
    {"SpinningInPlaceReachesANeighbour",
     // A plank turning about its centre inside the level, after a neighbour came close.
     [](TriggerWorld& w) {
       // The centre of A stays put, so its turn alone must bring the pair up for testing. B spans
       // x 0.75 to 1.25 and z 0.33 to 0.83. At 60 degrees the plank's tip is at (0.866, 0.5),
       // inside B; at 30 degrees it is at (0.5, 0.866), too far left.
       GameObject* level = w.Object("Level", {0, 0, 0});
       w.Box("A", {0, 0, 0}, {0.2f, 0.2f, 2}, true, &level->transform());
       w.Box("B", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &level->transform());
     },
     {{Nothing, {}},
      {[](TriggerWorld& w) { w.Named("A")->transform().SetLocalEulerAngles({0, 10, 0}); }, {}},
      {MoveTo("B", {1.0f, 0, 0.58f}), {}},
      {[](TriggerWorld& w) { w.Named("A")->transform().SetLocalEulerAngles({0, 30, 0}); }, {}},
      {[](TriggerWorld& w) { w.Named("A")->transform().SetLocalEulerAngles({0, 60, 0}); }, {"A<B", "B<A"}},
      {[](TriggerWorld& w) { w.Named("A")->transform().SetLocalEulerAngles({0, 0, 0}); }, {}},
      {[](TriggerWorld& w) { w.Named("A")->transform().SetLocalEulerAngles({0, 60, 0}); }, {"A<B", "B<A"}}}},
    {"ReparentingIntoAMovingLevel",
     [](TriggerWorld& w) {
       w.Box("P", {0, 0, 0}, kUnit, true);
       w.Object("Level", {0, 0, 50});
       // SetParent with false keeps the local position, so T jumps from 3 to 50 + 3 = 53. With
       // Level at -3 it then lands on the player at 0.
       w.Box("T", {0, 0, 3}, kUnit, true);
     },
     {{Nothing, {}},
      {[](TriggerWorld& w) { w.Named("T")->transform().SetParent(&w.Named("Level")->transform(), false); }, {}},
      {MoveTo("Level", {0, 0, -3}), {"P<T", "T<P"}}}},
};

class TriggerCases : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerCases, HearsExactlyTheScriptedEnters) {
  const TriggerCase& c = GetParam();
  // A new world for each case, so no contact or collider order carries over.
  TriggerWorld w;
  c.setup(w);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    // Calling an empty std::function throws, hence the check.
    if (c.steps[i].before) c.steps[i].before(w);
    // Compares the whole list, so an extra, missing or swapped call fails the frame.
    EXPECT_EQ(w.Step(), c.steps[i].heard) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST(TriggerOrder, SeveralEntersInOneStepGoInColliderCreationOrder) {
  TriggerWorld w;
  // Creation order B, C, A; space order A, B, C; A's collider is re-made last so that it takes
  // the freed slot of an older one.
  w.Box("P", {0, 0, 0}, {10, 1, 1}, true);
  w.Box("A", {-3, 0, 20}, {1, 1, 1}, true);
  w.Box("B", {0, 0, 20}, {1, 1, 1}, true);
  w.Box("C", {3, 0, 20}, {1, 1, 1}, true);
  GameObject* a = w.Named("A");
  // Only the collider is replaced. The object and its spy stay, but A now counts as the youngest
  // volume and must be heard last.
  w.world.Destroy(a->GetComponent<BoxCollider>());
  a->AddComponent<BoxCollider>(Vec3{1, 1, 1}, true);
  EXPECT_EQ(w.Step(), Lines{});
  // The volumes are moved in by name order and keep their x, 3 apart, so they meet P but not each
  // other. Neither the order of the moves nor their place in space may show in the result.
  for (const char* n : {"A", "B", "C"}) {
    Vec3 p = w.Named(n)->transform().localPosition();
    w.Named(n)->transform().SetLocalPosition({p.x, 0, 0});
  }
  EXPECT_EQ(w.Step(), (Lines{"P<B", "B<P", "P<C", "C<P", "P<A", "A<P"}));
}

TEST(TriggerOrder, EveryActiveEnabledComponentOfBothObjectsHearsInComponentOrder) {
  TriggerWorld w;
  GameObject* p = w.Box("P", {0, 0, 0}, kUnit, true);
  // Sits between two enabled spies and must stay silent, so P's line appears twice and not three
  // times.
  p->AddComponent<EnterSpy>(&w.lines)->SetEnabled(false);
  p->AddComponent<EnterSpy>(&w.lines);
  GameObject* t = w.Box("T", {0, 0, 0}, kUnit, false);
  auto* second = t->AddComponent<EnterSpy>(&w.lines);
  // The added line follows T's second "T<P" because a spy notes what it heard before it calls
  // onEnter.
  second->onEnter = [&](Collider& other) { w.lines.push_back("second heard " + other.gameObject().name); };
  EXPECT_EQ(w.Step(), (Lines{"P<T", "P<T", "T<P", "T<P", "second heard P"}));
}

TEST(TriggerOrder, TwoOverlappingVolumesInOneLevelFireOnceNotEveryTimeTheLevelMoves) {
  TriggerWorld w;
  GameObject* level = w.Object("Level", {0, 0, 0});
  w.Box("Coin", {0, 0, 5}, kUnit, true, &level->transform());
  w.Box("Wall", {0.5f, 0, 5}, kUnit, false, &level->transform());
  EXPECT_EQ(w.Step(), (Lines{"Coin<Wall", "Wall<Coin"}));
  for (int i = 1; i <= 30; ++i) {
    // Level moves and turns each frame while the poses inside it stay the same. Rounding in the
    // world poses must not end the contact and start it again.
    level->transform().SetLocalPosition({0, 0, -0.5f * i});
    level->transform().SetLocalRotation(Quat::Euler(0, 3.0f * i, 0));
    EXPECT_EQ(w.Step(), Lines{}) << "frame " << i;
  }
}

TEST(TriggerOrder, AThrowingHookDoesNotStopTheOthers) {
  TriggerWorld w;
  w.Box("P", {0, 0, 0}, kUnit, true);
  w.Box("A", {0, 0, 0}, kUnit, true);
  w.Box("B", {0, 0, 0}, kUnit, true);
  // The spy writes its line before this throws, so P's calls still show in the list. P hears two
  // volumes, which makes two logged errors.
  w.SpyOf("P")->onEnter = [](Collider&) { throw std::runtime_error("boom"); };
  CaptureSink log;
  // Keeps the expected errors off the console. The sink still receives them, and output is turned
  // back on after the step.
  Log::SetStderrEnabled(false);
  // P hears A and B; A and B also meet each other.
  EXPECT_EQ(w.Step(), (Lines{"P<A", "A<P", "P<B", "B<P", "A<B", "B<A"}));
  Log::SetStderrEnabled(true);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in EnterSpy.OnTriggerEnter: boom"));
}

TEST(RuntimeColliders, AddedSphereTriggerAndDestroyedColliderComponent) {
  TriggerWorld w;
  GameObject* mouth = w.Box("Mouth", {0, 1, 0}, {0.6f, 0.4f, 0.4f}, true);
  GameObject* item = w.Object("Item", {0, 1.6f, 0});
  item->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  // Object gives no spy of its own, so Item needs one in order to be heard.
  item->AddComponent<EnterSpy>(&w.lines);
  EXPECT_EQ(w.Step(), Lines{});
  // A ball added without a size: radius 0.5 before the item's scale.
  auto* ball = item->AddComponent<SphereCollider>();
  ball->SetIsTrigger(true);
  EXPECT_FLOAT_EQ(ball->ComputeWorldShape().radius, 0.15f);
  EXPECT_EQ(w.Step(), Lines{});
  // The mouth's top is at 1.2. The ball's lowest point was 1.6 - 0.15 = 1.45 and is now 1.15, so
  // it dips in.
  item->transform().SetLocalPosition({0, 1.3f, 0});  // 0.1 above the mouth box, minus 0.15 radius
  EXPECT_EQ(w.Step(), (Lines{"Mouth<Item", "Item<Mouth"}));
  // Destroying the collider component ends the contact.
  w.world.Destroy(ball);
  EXPECT_EQ(w.Step(), Lines{});
  EXPECT_EQ(w.world.physics().ContactCount(), 0u);
  // The new ball is not made a trigger. The pair fires because Mouth is one.
  item->AddComponent<SphereCollider>();
  EXPECT_EQ(w.Step(), (Lines{"Mouth<Item", "Item<Mouth"}));
  (void)mouth;
}

TEST(RuntimeColliders, DestroyingAnObjectRemovesItsColliders) {
  TriggerWorld w;
  w.Box("P", {0, 0, 0}, kUnit, true);
  GameObject* level = w.Object("Level", {0, 0, 0});
  // The boxes stand 3 apart, so they do not touch each other, and moving Level by -10 brings only
  // T0 to the player.
  for (int i = 0; i < 40; ++i) w.Box("T" + std::to_string(i), {0, 0, 3.0f * i + 10}, kUnit, true, &level->transform());
  EXPECT_EQ(w.world.physics().ColliderCount(), 41u);
  EXPECT_EQ(w.Step(), Lines{});
  level->transform().SetLocalPosition({0, 0, -10});
  EXPECT_EQ(w.Step(), (Lines{"P<T0", "T0<P"}));
  w.world.Destroy(level);
  // The counts are read before the next step: destroying the parent must take its 40 colliders and
  // the open contact out at once.
  EXPECT_EQ(w.world.physics().ColliderCount(), 1u);
  EXPECT_EQ(w.world.physics().ContactCount(), 0u);
  EXPECT_EQ(w.Step(), Lines{});
}

TEST(RuntimeColliders, ClonedVolumesRegisterOnTheirOwn) {
  TriggerWorld w;
  w.Box("P", {0, 0, 0}, kUnit, true);
  GameObject* original = w.Box("T", {0, 0, 10}, kUnit, true);
  EXPECT_EQ(w.Step(), Lines{});
  GameObject* clone = w.world.Instantiate(*original, {0, 0, 0}, Quat::Identity());
  // Renamed before the step, since the clone would otherwise be heard under the name it was given
  // when copied.
  clone->name = "Clone";
  EXPECT_EQ(w.world.physics().ColliderCount(), 3u);
  EXPECT_EQ(w.Step(), (Lines{"P<Clone", "Clone<P"}));
}

TEST(RuntimeColliders, ChangingSizeOrTriggerFlagIsSeenAtTheNextStep) {
  TriggerWorld w;
  w.Box("P", {0, 0, 0}, kUnit, false);
  GameObject* t = w.Box("T", {3, 0, 0}, kUnit, false);
  auto* box = t->GetComponent<BoxCollider>();
  EXPECT_EQ(w.Step(), Lines{});
  // At x 3 a width of 5 puts T's face at 0.5, exactly on P's. That counts as contact but stays
  // silent until one of the two is a trigger.
  box->SetSize({5, 1, 1});
  EXPECT_EQ(w.Step(), Lines{});  // two solids
  box->SetIsTrigger(true);
  EXPECT_EQ(w.Step(), (Lines{"P<T", "T<P"}));
  // Moves only the volume, not the object: it now spans 3.5 to 8.5, which ends the contact, so
  // moving it back fires again.
  box->SetCenter({3, 0, 0});
  EXPECT_EQ(w.Step(), Lines{});
  box->SetCenter({0, 0, 0});
  EXPECT_EQ(w.Step(), (Lines{"P<T", "T<P"}));
}

TEST(RuntimeColliders, StepFromInsideAHookIsRefused) {
  TriggerWorld w;
  w.Box("P", {0, 0, 0}, kUnit, true);
  w.Box("T", {0, 0, 0}, kUnit, true);
  int nested = 0;
  w.SpyOf("P")->onEnter = [&](Collider&) {
    ++nested;
    // The nested call must return without doing anything. The outer step then goes on with its
    // pair, so T still hears P and the hook runs just once.
    w.world.physics().Step(1.0f / 60);
  };
  CaptureSink log;
  Log::SetStderrEnabled(false);
  EXPECT_EQ(w.Step(), (Lines{"P<T", "T<P"}));
  Log::SetStderrEnabled(true);
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PhysicsWorld::Step called from inside a trigger hook; ignored"));
}

}  // namespace
}  // namespace gobble::testing
