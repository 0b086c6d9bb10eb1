/*
 * Steps a small world in exact frames and compares states, parameters and the frame numbers of
 * fired events with values worked out by hand. Most tests start from CannonRig, which joins one
 * controller, an animator and a recording receiver; the others build a smaller controller of their
 * own. Parameters are set first and take effect on the next step, whereas Play, a controller swap
 * and re-enabling show at once. Throughout, the default state already advances in frame 1, while a
 * state entered by a transition in that frame begins at time 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble::testing {
namespace {

// Binary fractions keep every clip time exact, so the frames below are exact.
constexpr float kDt = 1.0f / 64.0f;

// Records the frame of every "ShootCallback" on its object.
struct CannonAnimator : Component, AnimationEventReceiver {
  GOBBLE_COMPONENT(CannonAnimator)
 public:
  // Holds one entry per call, so a frame number repeats when a long step passes several events.
  std::vector<int64_t> shots;
  // The handler captures this, so it has to be registered by each instance for itself; a cloned
  // object then records its own shots.
  void Awake() override {
    RegisterAnimationEvent("ShootCallback", [this] { shots.push_back(world().time().frameCount); });
  }
};

// Idle (1 s, loops) -Load-> Load (0.25 s, once) -end-> Idle
// Idle -Shoot-> Fire (0.5 s, loops, shot at 0.25 s) -!Shoot, end of loop-> Idle
struct CannonRig {
  World world;
  // Members initialise in declaration order: the controller needs the world, and the two parameter
  // ids need the controller. Moving these lines would break that.
  AnimatorController* controller = world.CreateAsset<AnimatorController>("Cannon");
  int shoot = controller->AddBool("Shoot");
  int load = controller->AddTrigger("Load");
  GameObject* go = nullptr;
  Animator* animator = nullptr;
  CannonAnimator* receiver = nullptr;

  CannonRig() {
    // Idle is added first, which makes it the state the animator starts in.
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Load", 0.25f, false);
    controller->AddState("Fire", 0.5f, true);
    controller->AddEvent("Fire", 0.25f, "ShootCallback");
    // The order of these four calls gives the transitions their indices, 0 to 3. The cross-fade
    // test changes Idle -> Fire as index 2, so a transition inserted earlier would move it.
    controller->AddTransition("Idle", "Load").If(load);
    controller->AddTransition("Load", "Idle").ExitTime(1);
    controller->AddTransition("Idle", "Fire").If(shoot);
    // Both conditions must hold: Shoot is off and the running loop has reached its end.
    controller->AddTransition("Fire", "Idle").IfNot(shoot).ExitTime(1);
    go = world.CreateGameObject("cannon");
    animator = go->AddComponent<Animator>(controller);
    receiver = go->AddComponent<CannonAnimator>();
  }
  std::string State() const { return animator->currentStateName(); }
};

// ---------------------------------------------------------------------------------------
// Triggers

TEST(AnimatorTrigger, IsConsumedOnceByTheTransitionThatTestsIt) {
  CannonRig rig;
  rig.animator->SetTrigger(rig.load);
  rig.animator->SetTrigger("Load");  // setting it again does not queue a second one
  EXPECT_TRUE(rig.animator->IsTriggerSet(rig.load));
  // Frame 1 takes the transition, and Load begins at time 0. After frame k its time is (k - 1) /
  // 64 s.
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Load");
  // The two calls above set a single flag, which the transition has cleared.
  EXPECT_FALSE(rig.animator->IsTriggerSet(rig.load));
  // Frame 16 puts Load at 15/64 s, one frame short of its end.
  rig.world.Step(kDt, 15);
  EXPECT_EQ(rig.State(), "Load");
  rig.world.Step(kDt);  // frame 17: the 0.25 s clip has played
  EXPECT_EQ(rig.State(), "Idle");
  rig.world.Step(kDt, 100);
  EXPECT_EQ(rig.State(), "Idle");
}

TEST(AnimatorTrigger, StaysSetUntilATransitionCanConsumeIt) {
  CannonRig rig;
  rig.animator->SetBool(rig.shoot, true);
  rig.world.Step(kDt);
  ASSERT_EQ(rig.State(), "Fire");
  rig.animator->SetTrigger(rig.load);  // nothing leaves Fire on Load
  // Now frame 41: Fire is at 40/64 s, which is 0.625 s of a 0.5 s loop.
  rig.world.Step(kDt, 40);
  EXPECT_EQ(rig.State(), "Fire");
  EXPECT_TRUE(rig.animator->IsTriggerSet(rig.load));
  rig.animator->SetBool(rig.shoot, false);
  // Fire (begun in frame 1) is 1.25 loops in; it finishes its second loop at 1.0 s, in frame
  // 65, and Idle takes the trigger on its first update.
  rig.world.Step(kDt, 23);
  EXPECT_EQ(rig.State(), "Fire");
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Idle");
  // Fire -> Idle and Idle -> Load do not both happen in frame 65. The trigger waits one frame
  // more, until Idle is the current state during an update.
  EXPECT_TRUE(rig.animator->IsTriggerSet(rig.load));
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Load");
  EXPECT_FALSE(rig.animator->IsTriggerSet(rig.load));
}

TEST(AnimatorTrigger, ResetClearsOnlyTheNamedPendingTriggers) {
  CannonRig rig;
  // Parameters, states and transitions are added after the animator was attached; it uses the
  // controller live, so they work without attaching it again.
  int smile = rig.controller->AddTrigger("Smile");
  int bite = rig.controller->AddTrigger("Bite");
  rig.controller->AddState("Smiling", 1, false);
  rig.controller->AddState("Biting", 1, false);
  rig.controller->AddTransition("Idle", "Smiling").If(smile);
  rig.controller->AddTransition("Idle", "Biting").If(bite);
  rig.animator->SetTrigger(smile);
  rig.animator->SetTrigger(bite);
  rig.animator->SetTrigger(rig.load);
  // Three transitions out of Idle are pending at this point. Clearing Smile and Load, once by id
  // and once by name, leaves Bite as the only one that can fire.
  rig.animator->ResetTrigger(smile);
  rig.animator->ResetTrigger("Load");
  EXPECT_FALSE(rig.animator->IsTriggerSet(smile));
  EXPECT_TRUE(rig.animator->IsTriggerSet(bite));
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Biting");
}

// ---------------------------------------------------------------------------------------
// Looping states and events

TEST(AnimatorEvents, BoolLoopsTheFiringStateWithOneShotPerLoopAtTheAuthoredTime) {
  CannonRig rig;
  rig.animator->SetBool("Shoot", true);
  rig.world.Step(kDt, 100);
  // Fire starts in frame 1; its time after frame k is (k - 1) / 64 s: 0.25, 0.75, 1.25 s.
  EXPECT_EQ(rig.receiver->shots, (std::vector<int64_t>{17, 49, 81}));
  EXPECT_EQ(rig.State(), "Fire");

  rig.animator->SetBool("Shoot", false);  // the loop in progress finishes (2.0 s, frame 129)
  // Frame 128 has Fire at 127/64 s, just inside its fourth loop.
  rig.world.Step(kDt, 28);
  EXPECT_EQ(rig.State(), "Fire");
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Idle");
  // The fourth loop began at 1.5 s and was already running when Shoot was cleared, so its shot at
  // 1.75 s still comes: 1.75 * 64 + 1 is frame 113.
  EXPECT_EQ(rig.receiver->shots, (std::vector<int64_t>{17, 49, 81, 113}));
  rig.world.Step(kDt, 100);
  EXPECT_EQ(rig.receiver->shots.size(), 4u);
}

TEST(AnimatorEvents, FollowScaledTime) {
  struct Case {
    float timeScale;
    int frames;
    std::vector<int64_t> shots;
  };
  // Fire's time after frame k is (k - 1) * scale / 64 s. At half speed 0.25 s falls in frame 33;
  // at double speed it falls in frame 9. The frame number itself counts steps and ignores the
  // scale. Scales that are powers of two keep the sums exact.
  const Case cases[] = {
      {1.0f, 100, {17, 49, 81}},
      {0.5f, 100, {33, 97}},
      {2.0f, 64, {9, 25, 41, 57}},
  };
  for (const Case& c : cases) {
    CannonRig rig;
    rig.world.time().timeScale = c.timeScale;
    rig.animator->SetBool(rig.shoot, true);
    rig.world.Step(kDt, c.frames);
    EXPECT_EQ(rig.receiver->shots, c.shots) << "time scale " << c.timeScale;
  }
}

TEST(AnimatorEvents, TimeScaleZeroFreezesTimeEventsAndTransitions) {
  CannonRig rig;
  rig.animator->SetBool(rig.shoot, true);
  // Fire stands at 9/64 s, before its first shot at 16/64 s.
  rig.world.Step(kDt, 10);
  float t = rig.animator->normalizedTime();
  rig.world.time().timeScale = 0;
  // Both changes would matter to a running animator: a pending trigger, and a release that lets
  // Fire end. Neither may act while time stands still.
  rig.animator->SetTrigger(rig.load);
  rig.animator->SetBool(rig.shoot, false);
  rig.world.Step(kDt, 200);
  // Exact equality is intended, since a frozen animator adds nothing to its time.
  EXPECT_EQ(rig.animator->normalizedTime(), t);
  EXPECT_TRUE(rig.receiver->shots.empty());
  EXPECT_EQ(rig.State(), "Fire");
  EXPECT_TRUE(rig.animator->IsTriggerSet(rig.load));

  // Real-time animators keep going.
  rig.animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  // Ten real-time frames carry Fire from 9/64 s to 19/64 s, past the one shot at 0.25 s. The 200
  // frozen frames are not made up for; that would have fired more.
  rig.animator->SetBool(rig.shoot, true);
  rig.world.Step(kDt, 10);
  EXPECT_EQ(rig.receiver->shots.size(), 1u);
}

TEST(AnimatorEvents, ALongStepFiresEveryLoopItPasses) {
  World world;
  auto* c = world.CreateAsset<AnimatorController>("Spin");
  c->AddState("Spin", 0.0625f, true);
  c->AddEvent("Spin", 0.03125f, "ShootCallback");
  GameObject* go = world.CreateGameObject("spinner");
  go->AddComponent<Animator>(c);
  auto* rec = go->AddComponent<CannonAnimator>();
  // The clip lasts 1/16 s, so a step of 0.25 s passes the event at 1/32, 3/32, 5/32 and 7/32 s.
  // Spin is the default state and gets the whole first step, which puts four shots in frame 1
  // already.
  world.Step(0.25f, 2);  // four loops per step
  EXPECT_EQ(rec->shots, (std::vector<int64_t>{1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(AnimatorEvents, NonLoopingClipFiresEachEventOnceAndEventsAtTimeZeroFireOnEntry) {
  World world;
  auto* c = world.CreateAsset<AnimatorController>("Head");
  // As the default state, Chew is at k / 64 s after frame k. Its end at 0.5 s is therefore frame
  // 32, not 33 as it would be after a transition in frame 1.
  c->AddState("Chew", 0.5f, false);
  c->AddEvent("Chew", 0.0f, "ShootCallback");
  c->AddEvent("Chew", 0.5f, "ShootCallback");  // at the very end
  GameObject* go = world.CreateGameObject("head");
  go->AddComponent<Animator>(c);
  auto* rec = go->AddComponent<CannonAnimator>();
  // Runs far beyond the clip's end: a finished clip that does not loop must not fire its last
  // event again.
  world.Step(kDt, 200);
  EXPECT_EQ(rec->shots, (std::vector<int64_t>{1, 32}));
}

TEST(AnimatorEvents, HandlersRunInComponentOrderAndFailuresAreContained) {
  CannonRig rig;
  // Takes the event as an argument, unlike the recorder's handler, and puts its time in the
  // exception. std::to_string prints six decimals, hence 0.250000 in the expected log.
  struct Jammed : Component, AnimationEventReceiver {
    GOBBLE_COMPONENT(Jammed)
   public:
    void Awake() override {
      RegisterAnimationEvent("ShootCallback", [](const AnimationEvent& e) { throw std::runtime_error("jam at " + std::to_string(e.time)); });
    }
  };
  // The throwing component sits between two recorders on the same object. The second one still
  // gets its shot, so the exception ends only the handler that threw it.
  rig.go->AddComponent<Jammed>();
  auto* second = rig.go->AddComponent<CannonAnimator>();
  // This object has no animator, and events from the cannon's animator stay on the cannon.
  auto* elsewhere = rig.world.CreateGameObject("other")->AddComponent<CannonAnimator>();
  CaptureSink log;
  rig.animator->SetBool(rig.shoot, true);
  rig.world.Step(kDt, 17);
  EXPECT_EQ(rig.receiver->shots, std::vector<int64_t>{17});
  EXPECT_EQ(second->shots, std::vector<int64_t>{17});
  EXPECT_TRUE(elsewhere->shots.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Jammed.ShootCallback: jam at 0.250000"));
}

TEST(AnimatorEvents, AnEventNobodyHandlesIsAnError) {
  World world;
  auto* c = world.CreateAsset<AnimatorController>("Hand");
  c->AddState("Tap", 0.5f, false);
  c->AddEvent("Tap", 0.25f, "TapSound");
  world.CreateGameObject("hand")->AddComponent<Animator>(c);
  CaptureSink log;
  // The event is passed in frame 16 and the clip ends in frame 32. Running to frame 40 shows that
  // the error is logged once, not once per frame.
  world.Step(kDt, 40);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AnimationEvent 'TapSound' in state 'Tap' of the animator on 'hand' has no receiver"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST(AnimatorEvents, AClonedObjectsReceiverGetsItsOwnEvents) {
  CannonRig rig;
  GameObject* copy = rig.world.Instantiate(*rig.go);
  auto* copyRec = copy->GetComponent<CannonAnimator>();
  auto* copyAnim = copy->GetComponent<Animator>();
  // The copy shares the controller asset, but parameter values and the current state belong to
  // each animator. Setting Shoot on the copy leaves the original in Idle.
  EXPECT_EQ(copyAnim->runtimeAnimatorController(), rig.controller);
  copyAnim->SetBool(rig.shoot, true);
  rig.world.Step(kDt, 20);
  EXPECT_EQ(copyRec->shots, std::vector<int64_t>{17});
  EXPECT_TRUE(rig.receiver->shots.empty());
  EXPECT_EQ(rig.State(), "Idle");
}

// ---------------------------------------------------------------------------------------
// Transitions

TEST(AnimatorTransition, CrossFadeKeepsTheSourceCurrentUntilItEnds) {
  CannonRig rig;
  // The fade lasts 0.25 s, or 16 frames. It starts at 0 in frame 1, is at 15/64 s in frame 16 and
  // ends in frame 17.
  rig.controller->transition(2).duration = 0.25f;  // Idle -> Fire
  rig.animator->SetBool(rig.shoot, true);
  rig.world.Step(kDt);
  EXPECT_TRUE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.State(), "Idle");
  EXPECT_EQ(rig.animator->GetNextAnimatorStateInfo().name, "Fire");
  rig.world.Step(kDt, 15);
  EXPECT_TRUE(rig.animator->IsInTransition());
  rig.world.Step(kDt);  // frame 17: 0.25 s of fade
  EXPECT_FALSE(rig.animator->IsInTransition());
  EXPECT_EQ(rig.State(), "Fire");
  // Fire has been playing since the fade began, not since it became current: 0.25 s of a 0.5 s
  // clip is half.
  EXPECT_FLOAT_EQ(rig.animator->normalizedTime(), 0.5f);
  // The destination's events fire during the fade, at the same frames as without one.
  EXPECT_EQ(rig.receiver->shots, std::vector<int64_t>{17});
  // With no transition running there is no next state, which shows as an empty name.
  EXPECT_TRUE(rig.animator->GetNextAnimatorStateInfo().name.empty());
}

TEST(AnimatorTransition, AnyStateComesFirstAndDoesNotReenterItselfUnlessAllowed) {
  CannonRig rig;
  int hit = rig.controller->AddTrigger("Hit");
  rig.controller->AddState("Hurt", 0.25f, false);
  rig.controller->AddAnyStateTransition("Hurt").If(hit);
  rig.controller->AddTransition("Hurt", "Idle").ExitTime(1);
  // Both Idle -> Fire and the any-state transition are ready in the same frame, so the result
  // shows which is tried first.
  rig.animator->SetBool(rig.shoot, true);
  rig.animator->SetTrigger(hit);
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Hurt");  // beat Idle -> Fire
  rig.animator->SetTrigger(hit);
  // Hurt is now at 8/64 s of its 0.25 s clip, a normalised time of 0.5. It has not reached its
  // exit to Idle, and the second Hit is still waiting.
  rig.world.Step(kDt, 8);
  EXPECT_EQ(rig.State(), "Hurt");
  EXPECT_TRUE(rig.animator->IsTriggerSet(hit));
  EXPECT_GT(rig.animator->normalizedTime(), 0.4f);  // not restarted

  // Allow self re-entry.
  for (size_t i = 0; i < rig.controller->transitions().size(); ++i)
    if (rig.controller->transitions()[i].source == AnimatorTransition::kAnyState) rig.controller->transition(i).canTransitionToSelf = true;
  // The waiting trigger is taken now and restarts the state at 0. Without re-entry the time would
  // have gone on to 9/16.
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Hurt");
  EXPECT_FALSE(rig.animator->IsTriggerSet(hit));
  EXPECT_LT(rig.animator->normalizedTime(), 0.01f);
}

// Threshold and value are floats for both parameter kinds and are cast to int for whole-number
// ones; the whole values used convert exactly.
TEST(AnimatorTransition, NumberConditions) {
  struct Case {
    AnimatorConditionMode mode;
    bool isFloat;
    float threshold;
    float value;
    bool moves;
  };
  // Greater and Less are strict, which the rows with equal numbers check: 0.5 against 0.5 and 3
  // against 3 stay in A.
  const Case cases[] = {
      {AnimatorConditionMode::Greater, true, 0.5f, 0.6f, true},
      {AnimatorConditionMode::Greater, true, 0.5f, 0.5f, false},
      {AnimatorConditionMode::Less, true, 0.5f, 0.4f, true},
      {AnimatorConditionMode::Less, false, 3, 3, false},
      {AnimatorConditionMode::Greater, false, 3, 4, true},
      {AnimatorConditionMode::Equals, false, 2, 2, true},
      {AnimatorConditionMode::Equals, false, 2, 1, false},
      {AnimatorConditionMode::NotEqual, false, 2, 1, true},
  };
  for (const Case& c : cases) {
    World world;
    auto* ctl = world.CreateAsset<AnimatorController>("Numbers");
    int p = c.isFloat ? ctl->AddFloat("Speed") : ctl->AddInt("Count");
    ctl->AddState("A", 1, true);
    ctl->AddState("B", 1, true);
    // The transition is already in the controller here. The returned builder adds its condition to
    // that one, so the switch below needs no final call.
    auto t = ctl->AddTransition("A", "B");
    switch (c.mode) {
      case AnimatorConditionMode::Greater: t.Greater(p, c.threshold); break;
      case AnimatorConditionMode::Less: t.Less(p, c.threshold); break;
      case AnimatorConditionMode::Equals: t.Equals(p, static_cast<int>(c.threshold)); break;
      case AnimatorConditionMode::NotEqual: t.NotEqual(p, static_cast<int>(c.threshold)); break;
      default: break;
    }
    auto* anim = world.CreateGameObject("a")->AddComponent<Animator>(ctl);
    if (c.isFloat)
      anim->SetFloat(p, c.value);
    else
      anim->SetInteger(p, static_cast<int>(c.value));
    world.Step(kDt);
    EXPECT_EQ(anim->currentStateName(), c.moves ? "B" : "A") << static_cast<int>(c.mode) << " " << c.value;
  }
}

// ---------------------------------------------------------------------------------------
// Controller swap, Play, enable

TEST(AnimatorController, SwappingAtRunTimeRestartsAtTheNewDefaultState) {
  CannonRig rig;
  auto* head = rig.world.CreateAsset<AnimatorController>("Head");
  // True is the default value. After the swap it lets Neutral -> Open fire without a setter call.
  int open = head->AddBool("Open", true);
  head->AddState("Neutral", 1, true);
  head->AddState("Open", 1, true);
  head->AddTransition("Neutral", "Open").If(open);
  rig.animator->SetBool(rig.shoot, true);
  rig.world.Step(kDt, 10);
  ASSERT_EQ(rig.State(), "Fire");

  rig.animator->SetRuntimeAnimatorController(head);
  EXPECT_EQ(rig.animator->runtimeAnimatorController(), head);
  // The swap takes effect inside the call; no step is needed before the new default state shows.
  EXPECT_EQ(rig.State(), "Neutral");
  EXPECT_EQ(rig.animator->normalizedTime(), 0.0f);
  EXPECT_TRUE(rig.animator->GetBool(open));  // the new controller's default
  CaptureSink log;
  // The id comes from the other controller. The call logs one warning and does not throw.
  rig.animator->SetBool(rig.shoot, true);  // not a parameter of this controller
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  rig.world.Step(kDt);
  EXPECT_EQ(rig.State(), "Open");

  rig.animator->SetRuntimeAnimatorController(rig.controller);
  EXPECT_EQ(rig.State(), "Idle");
  // Shoot was true on this controller before the first swap. Swapping back doesn't restore it, so
  // the animator stays in Idle for the frames below.
  EXPECT_FALSE(rig.animator->GetBool(rig.shoot));  // parameters start over too
  rig.world.Step(kDt, 5);
  float t = rig.animator->normalizedTime();
  // Idle is at 5/64 s. A restart would put it back to 0, so equal times show that assigning the
  // current controller is ignored.
  rig.animator->SetRuntimeAnimatorController(rig.controller);  // the same one: nothing changes
  EXPECT_EQ(rig.animator->normalizedTime(), t);
}

TEST(AnimatorController, PlayJumpsToAStateAtANormalisedTime) {
  CannonRig rig;
  // Normalised time is a fraction of the clip: 0.5 of 0.5 s is 0.25 s. The jump happens inside the
  // call.
  rig.animator->Play("Fire", 0.5f);  // exactly at the shot
  EXPECT_EQ(rig.State(), "Fire");
  EXPECT_FLOAT_EQ(rig.animator->normalizedTime(), 0.5f);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Fire"));
  rig.animator->SetBool(rig.shoot, true);
  // An event lying exactly on the time jumped to counts as not yet passed and fires in the first
  // step, like an event at time zero.
  rig.world.Step(kDt);
  EXPECT_EQ(rig.receiver->shots, std::vector<int64_t>{1});

  CaptureSink log;
  // An unknown name logs a warning and leaves the current state running.
  rig.animator->Play("Missing");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.Play: state 'Missing' could not be found"));
  EXPECT_EQ(rig.State(), "Fire");
  // Play also takes the hash of a state name, made by the same function as parameter ids.
  rig.animator->Play(Animator::StringToHash("Idle"));
  EXPECT_EQ(rig.State(), "Idle");
}

TEST(AnimatorController, ReenablingResetsUnlessStateIsKept) {
  // The two runs differ only in the keep flag. Without it, disabling costs both the current state
  // and the parameter values.
  for (bool keep : {false, true}) {
    CannonRig rig;
    rig.animator->keepAnimatorStateOnDisable = keep;
    rig.animator->SetBool(rig.shoot, true);
    rig.world.Step(kDt, 5);
    rig.go->SetActive(false);
    rig.world.Step(kDt, 5);  // inactive: nothing advances
    rig.go->SetActive(true);
    // No step lies between re-enabling and this check, so a reset must be complete when SetActive
    // returns.
    EXPECT_EQ(rig.State(), keep ? "Fire" : "Idle");
    EXPECT_EQ(rig.animator->GetBool(rig.shoot), keep);
  }
}

TEST(AnimatorController, ParameterIdsAreStableHashesOfTheNames) {
  CannonRig rig;
  // An id follows from the name alone, not from the controller or the order of adding. It can be
  // computed once and used with any controller that has the parameter.
  EXPECT_EQ(Animator::StringToHash("Shoot"), rig.shoot);
  EXPECT_EQ(Animator::StringToHash("Load"), rig.load);
  // The hash can be evaluated at compile time, so a clash between these two names would stop the
  // build.
  static_assert(NameHash("Shoot") != NameHash("Load"));
  EXPECT_TRUE(rig.animator->HasParameter(rig.shoot));
  EXPECT_FALSE(rig.animator->HasParameter(Animator::StringToHash("Bite")));
  CaptureSink log;
  // A setter of the wrong type is refused with a warning, and the trigger stays unset.
  rig.animator->SetBool(rig.load, true);  // a trigger, not a bool
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.SetBool: parameter 'Load' of controller 'Cannon' is of another type"));
  EXPECT_FALSE(rig.animator->IsTriggerSet(rig.load));
  rig.animator->SetTrigger("Bite");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.SetTrigger: controller 'Cannon' has no parameter 'Bite'"));
  // Given only an id, the warning can't tell the name and prints the number instead.
  rig.animator->SetInteger(Animator::StringToHash("Bite"), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.SetInteger: controller 'Cannon' has no parameter with id " +
                                                  std::to_string(Animator::StringToHash("Bite"))));
}

// Mistakes are reported by the building call itself as std::invalid_argument, before an animator
// uses the controller.
TEST(AnimatorController, BuildingErrorsNameTheControllerAndTheField) {
  struct Case {
    std::function<void(AnimatorController&)> build;
    std::string message;
  };
  // Messages are compared in full, so numbers appear with the six decimals of std::to_string.
  // Parameter names are unique across types, as the bool and trigger called "Open" show. A trigger
  // accepts If but not IfNot. "Ghost" is reported by id because conditions look parameters up by
  // hash.
  const Case cases[] = {
      {[](AnimatorController& c) { c.AddState("", 1, true); }, "State name in animator controller 'Bad': is empty"},
      {[](AnimatorController& c) { c.AddState("Idle", 0, true); },
       "State 'Idle' length in animator controller 'Bad': must be above 0 seconds, got 0.000000"},
      {[](AnimatorController& c) {
         c.AddState("Idle", 1, true);
         c.AddState("Idle", 1, true);
       },
       "State 'Idle' in animator controller 'Bad': is defined twice"},
      {[](AnimatorController& c) {
         c.AddState("Idle", 1, true);
         c.AddEvent("Idle", 1.5f, "Chew");
       },
       "Animation event 'Chew' time in animator controller 'Bad': must lie within the clip (0..1.000000 s), got 1.500000"},
      {[](AnimatorController& c) {
         c.AddState("Idle", 1, true);
         c.AddTransition("Idle", "Nope");
       },
       "Transition destination in animator controller 'Bad': no state is named 'Nope'"},
      {[](AnimatorController& c) {
         c.AddState("Idle", 1, true);
         c.AddTransition("Idle", "Idle").If("Ghost");
       },
       "Transition condition in animator controller 'Bad': no parameter has id " + std::to_string(NameHash("Ghost"))},
      {[](AnimatorController& c) {
         int load = c.AddTrigger("Load");
         c.AddState("Idle", 1, true);
         c.AddTransition("Idle", "Idle").IfNot(load);
       },
       "Transition condition in animator controller 'Bad': the test does not fit parameter 'Load'"},
      {[](AnimatorController& c) {
         c.AddBool("Open");
         c.AddTrigger("Open");
       },
       "Parameter 'Open' in animator controller 'Bad': is defined twice"},
      {[](AnimatorController& c) {
         c.AddState("Idle", 1, true);
         c.AddTransition("Idle", "Idle").Duration(-1);
       },
       "Transition duration in animator controller 'Bad': must be 0 or more, got -1.000000"},
  };
  for (const Case& k : cases) {
    // A fresh world for each case keeps one half-built controller from affecting the next.
    World world;
    auto* c = world.CreateAsset<AnimatorController>("Bad");
    try {
      k.build(*c);
      // Reached only if the build did not throw. An exception of another type passes the catch and
      // fails the test through gtest.
      ADD_FAILURE() << "no error for: " << k.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), k.message);
    }
  }
}

}  // namespace
}  // namespace gobble::testing
