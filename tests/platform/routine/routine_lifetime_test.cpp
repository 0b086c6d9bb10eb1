// Starting, stopping, ownership, ordering and errors of timed routines.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "routine_test_util.h"

namespace gobble::routine_test {
namespace {

// Records the frame of every step until ended from outside.
Routine Ticker(World& w, Frames& steps, int& alive) {
  // The loop never ends by itself, so alive drops only when the coroutine frame is destroyed. That
  // destruction runs only the guard's destructor and never touches steps, so steps may already be
  // gone by then, but alive must not be.
  Alive a(alive);
  for (;;) {
    steps.push_back(FrameOf(w));
    co_await NextFrame{};
  }
}

// The name is taken by value so that it lives in the coroutine frame. A reference to a temporary
// string would dangle after the first wait. The world and lines are references and must stay valid
// for as long as the routine is stepped.
Routine Named(World& w, Lines& lines, std::string name) {
  for (;;) {
    lines.push_back(name + "@" + std::to_string(FrameOf(w)));
    co_await NextFrame{};
  }
}

// ---------------------------------------------------------------------------------------
// Starting

TEST_F(RoutineTest, StartRunsTheBodyUpToItsFirstWait) {
  Lines lines;
  // A coroutine lambda reaches its captures through the closure object, not through copies in its
  // own frame. The closure therefore needs a name that outlives the routine's last step; calling a
  // temporary lambda here would leave the second step reading a dead object.
  auto body = [&]() -> Routine {
    lines.push_back("before wait");
    co_await NextFrame{};
    lines.push_back("after wait");
  };
  RoutineHandle h = host->StartRoutine(body());
  EXPECT_EQ(lines, Lines{"before wait"});
  EXPECT_TRUE(h);
  EXPECT_TRUE(routines().IsRunning(h));
  Run(1);
  // One frame is enough to resume and finish the body, after which the handle no longer names a
  // running routine and the owner's count is back to zero.
  EXPECT_EQ(lines, (Lines{"before wait", "after wait"}));
  EXPECT_FALSE(routines().IsRunning(h));
  EXPECT_EQ(routines().RunningCount(host), 0u);
}

TEST_F(RoutineTest, RoutineThatNeverWaitsFinishesInsideStart) {
  bool ran = false;
  auto body = [&]() -> Routine {
    Alive a(alive);
    ran = true;
    co_return;
  };
  RoutineHandle h = host->StartRoutine(body());
  EXPECT_TRUE(ran);
  // The routine is over before StartRoutine returns, so there is nothing left to refer to and the
  // handle comes back empty. The guard shows that its frame is destroyed by then too.
  EXPECT_FALSE(h);
  EXPECT_FALSE(routines().IsRunning(h));
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedInUpdateTakesItsFirstStepThereAndTheNextOneNextFrame) {
  Lines lines;
  Host* later = Spawn("later");
  later->onUpdate = [&] { lines.push_back("later update@" + std::to_string(Frame())); };
  // The hook fires on every frame, so the check limits the start to frame 1; without it each
  // Update would add another routine.
  host->onUpdate = [&] {
    if (Frame() != 1) return;
    lines.push_back("start");
    host->StartRoutine(Named(world, lines, "routine"));
    lines.push_back("started");
  };
  Run(2);
  // In frame 1 the first step runs nested inside StartRoutine, hence between "start" and
  // "started", and the routine is not stepped again after the updates. In frame 2 it takes its
  // normal place, after the update of every component, so "later update@2" comes before
  // "routine@2".
  EXPECT_EQ(lines, (Lines{"start", "routine@1", "started", "later update@1", "later update@2", "routine@2"}));
}

TEST_F(RoutineTest, ComponentThatCannotOwnRoutinesRefusesToStartThem) {
  struct Case {
    const char* name;
    std::function<void(Host&)> makeUnable;
  };
  std::vector<Case> cases = {
      {"disabled", [](Host& h) { h.SetEnabled(false); }},
      {"object inactive", [](Host& h) { h.gameObject().SetActive(false); }},
      {"parent inactive",
       [](Host& h) { h.gameObject().transform().parent()->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must log its own refusal; an entry left by the previous case would satisfy the
    // check below.
    log.Clear();
    Host* parent = Spawn("parent");
    Host* h = Spawn("child", &parent->transform());
    c.makeUnable(*h);
    bool ran = false;
    // Calling body() only creates the coroutine. A refused start must drop it without running a
    // single statement, which is why ran has to stay false.
    auto body = [&]() -> Routine {
      ran = true;
      co_await NextFrame{};
    };
    RoutineHandle handle = h->StartRoutine(body());
    EXPECT_FALSE(handle);
    EXPECT_FALSE(ran);
    EXPECT_EQ(routines().RunningCount(h), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine not started: Host is disabled, inactive or destroyed"));
  }
}

// ---------------------------------------------------------------------------------------
// Stopping

TEST_F(RoutineTest, StopByHandleEndsTheRoutineAtOnceAndStaleHandlesAreHarmless) {
  Frames steps, otherSteps;
  RoutineHandle h = host->StartRoutine(Ticker(world, steps, alive));
  Run(2);
  host->StopRoutine(h);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(routines().IsRunning(h));
  Run(3);
  // The start gives 0 and the two frames give 1 and 2. The three frames run after the stop add
  // nothing.
  EXPECT_EQ(steps, (Frames{0, 1, 2}));

  // The freed slot is reused: the old handle must not reach the new routine.
  RoutineHandle next = host->StartRoutine(Ticker(world, otherSteps, alive));
  host->StopRoutine(h);
  // Stop reports whether it ended something, so a stale handle gives false, while StopRoutine on
  // the same handle is silently ignored.
  EXPECT_FALSE(routines().Stop(h));
  EXPECT_NE(next, h);
  EXPECT_TRUE(routines().IsRunning(next));
  host->StopRoutine(RoutineHandle{});
  // The first ticker had already brought the count back to 0, so the 1 is the new routine,
  // untouched by the stale and the empty handle.
  EXPECT_EQ(alive, 1);
}

TEST_F(RoutineTest, ManyStartsAndStopsBetweenFramesKeepHandlesAndOrder) {
  Lines lines, expected;
  Frames sink;
  std::vector<RoutineHandle> kept, dropped;
  // Every 50th start is kept, giving 10 routines (kept0 to kept450) among 490 that are stopped at
  // once. The kept ones have to step in start order even though the routines between them have
  // come and gone.
  for (int i = 0; i < 500; ++i) {
    if (i % 50 == 0) {
      std::string name = "kept" + std::to_string(i);
      kept.push_back(host->StartRoutine(Named(world, lines, name)));
      expected.push_back(name + "@1");
      continue;
    }
    RoutineHandle h = host->StartRoutine(Ticker(world, sink, alive));
    host->StopRoutine(h);
    dropped.push_back(h);
  }
  for (RoutineHandle h : kept) EXPECT_TRUE(routines().IsRunning(h));
  for (RoutineHandle h : dropped) EXPECT_FALSE(routines().Stop(h));
  // Each kept routine already wrote an "@0" line inside its start. Only the lines of frame 1 are
  // compared.
  lines.clear();
  Run(1);
  EXPECT_EQ(lines, expected);
  for (RoutineHandle h : kept) EXPECT_TRUE(routines().Stop(h));
  EXPECT_EQ(routines().RunningCount(), 0u);
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, StopRoutineOnAnotherComponentLeavesTheRoutineRunning) {
  Frames steps;
  Host* other = Spawn("other");
  RoutineHandle h = host->StartRoutine(Ticker(world, steps, alive));
  // Stopping goes by owner: a valid handle passed to the wrong component does nothing, and
  // StopAllRoutines reaches only that component's own routines.
  other->StopRoutine(h);
  other->StopAllRoutines();
  Run(1);
  EXPECT_TRUE(routines().IsRunning(h));
  EXPECT_EQ(steps, (Frames{0, 1}));
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsOnToItsNextAwaitAndEndsThere) {
  Lines lines;
  auto child = [&]() -> Routine {
    lines.push_back("child ran");
    co_await NextFrame{};
  };
  // Neither an already satisfied wait nor a nested routine lets it go past the await.
  RoutineHandle self[2];
  auto satisfied = [&]() -> Routine {
    Alive a(alive);
    // The handle is assigned only when StartRoutine returns. Without this wait the body would read
    // self[0] while it is still empty and would stop nothing.
    co_await NextFrame{};
    host->StopRoutine(self[0]);
    lines.push_back("after stop");
    // In a running routine a condition that is already true goes on without suspending. After the
    // stop even this await has to be the end, so "after wait" must not appear.
    co_await WaitUntil{[] { return true; }};
    lines.push_back("after wait");
  };
  auto nested = [&]() -> Routine {
    Alive a(alive);
    co_await NextFrame{};
    host->StopRoutine(self[1]);
    lines.push_back("after stop");
    // The nested body must not start either: "child ran" is missing from the expected lines.
    co_await child();
    lines.push_back("after child");
  };
  self[0] = host->StartRoutine(satisfied());
  self[1] = host->StartRoutine(nested());
  Run(1);
  EXPECT_EQ(lines, (Lines{"after stop", "after stop"}));
  // Both frames are destroyed in frame 1 itself, as the awaits are reached, and do not linger
  // until the next frame.
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(routines().IsRunning(self[0]));
  EXPECT_FALSE(routines().IsRunning(self[1]));
  Run(3);
  EXPECT_EQ(lines, (Lines{"after stop", "after stop"}));
}

TEST_F(RoutineTest, RoutinesStopEachOtherWithinAFrame) {
  Frames a, b, c;
  RoutineHandle ha, hc;
  // The victim is taken by reference because hc is still empty when the first stopper starts. The
  // handle is read only in the frame given by when, and by then it has been assigned.
  auto stopper = [&](Frames& mine, RoutineHandle& victim, int64_t when) -> Routine {
    for (;;) {
      mine.push_back(Frame());
      if (Frame() == when) host->StopRoutine(victim);
      co_await NextFrame{};
    }
  };
  ha = host->StartRoutine(stopper(a, hc, 2));  // stops c before c steps in frame 2
  host->StartRoutine(stopper(b, ha, 3));       // stops a after a stepped in frame 3
  hc = host->StartRoutine(Ticker(world, c, alive));
  Run(4);
  // Routines step in start order. In frame 2 the first one records 2 and stops the third before
  // its turn, so c ends at 1. In frame 3 the first has already recorded 3 when the second stops
  // it, so a ends at 3 while b goes on to 4.
  EXPECT_EQ(a, (Frames{0, 1, 2, 3}));
  EXPECT_EQ(b, (Frames{0, 1, 2, 3, 4}));
  EXPECT_EQ(c, (Frames{0, 1}));
  // Only the ticker carries this guard. The second stopper is still running here.
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, PredicateStoppingItsOwnRoutineEndsIt) {
  RoutineHandle self;
  bool resumed = false;
  auto body = [&]() -> Routine {
    Alive a(alive);
    co_await WaitUntil{[&] {
      // The predicate is first evaluated inside StartRoutine, before self is assigned, so the stop
      // has to wait for a later frame. In frame 2 it stops the routine and returns true in the
      // same call; the stop wins and the body is not resumed.
      if (Frame() == 2) host->StopRoutine(self);
      return Frame() >= 2;
    }};
    resumed = true;
  };
  self = host->StartRoutine(body());
  Run(4);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, StoppingAParentInsideANestedRoutineDestroysBoth) {
  bool parentWentOn = false;
  auto child = [&]() -> Routine {
    Alive a(alive2);
    for (;;) co_await NextFrame{};
  };
  auto parent = [&]() -> Routine {
    Alive a(alive);
    co_await child();
    parentWentOn = true;
  };
  RoutineHandle h = host->StartRoutine(parent());
  Run(2);
  // The two guards use separate counters, and a sum of 2 shows that parent and child frames are
  // both alive before the stop. Stopping the one handle must then destroy both at once.
  EXPECT_EQ(alive + alive2, 2);
  host->StopRoutine(h);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(alive2, 0);
  Run(2);
  EXPECT_FALSE(parentWentOn);
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfTheComponentOnly) {
  Frames s1, s2, s3, others;
  Host* other = Spawn("other");
  host->StartRoutine(Ticker(world, s1, alive));
  host->StartRoutine(Ticker(world, s2, alive));
  // The other component's routine is started between those of host, so ending host's routines must
  // skip over one in the middle of the start order.
  other->StartRoutine(Ticker(world, others, alive2));
  host->StartRoutine(Ticker(world, s3, alive));
  Run(1);
  host->StopAllRoutines();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(routines().RunningCount(host), 0u);
  Run(2);
  EXPECT_EQ(s1, (Frames{0, 1}));
  EXPECT_EQ(s3, (Frames{0, 1}));
  // It steps through all three frames: 0 at its start, 1 before the stop, then 2 and 3.
  EXPECT_EQ(others, (Frames{0, 1, 2, 3}));
  EXPECT_EQ(alive2, 1);
}

TEST_F(RoutineTest, StopAllFromInsideOneOfTheRoutines) {
  Frames before, after;
  Lines lines;
  host->StartRoutine(Ticker(world, before, alive));
  auto stopper = [&]() -> Routine {
    Alive a(alive);
    co_await NextFrame{};
    // The calling routine is among those being ended, but its frame cannot be destroyed while its
    // code is running. It runs on to its next await, so "after stop all" is recorded and "resumed"
    // is not.
    host->StopAllRoutines();
    lines.push_back("after stop all");
    co_await NextFrame{};
    lines.push_back("resumed");
  };
  host->StartRoutine(stopper());
  host->StartRoutine(Ticker(world, after, alive));
  Run(3);
  EXPECT_EQ(before, (Frames{0, 1}));  // stepped before the stopper in frame 1
  EXPECT_EQ(after, (Frames{0}));      // ended before its frame 1 step
  EXPECT_EQ(lines, Lines{"after stop all"});
  EXPECT_EQ(alive, 0);
}

// ---------------------------------------------------------------------------------------
// Ownership

struct LifecycleCase {
  const char* name;
  // Takes the owner out of action, either directly or through its object or its parent's object.
  std::function<void(World&, Host&)> end;
  std::function<void(World&, Host&)> revive;  // empty when the owner is gone
};

// RoutineTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OwnerLifecycle : public RoutineTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(OwnerLifecycle, EndsTheRoutinesForGood) {
  const LifecycleCase& c = GetParam();
  Host* parent = Spawn("parent");
  Host* owner = Spawn("owner", &parent->transform());
  Frames steps, nestedSteps;
  auto nested = [&]() -> Routine {
    Alive a(alive);
    co_await Ticker(world, nestedSteps, alive);
  };
  owner->StartRoutine(Ticker(world, steps, alive));
  owner->StartRoutine(nested());
  Run(2);
  // The three frames are the plain ticker, the outer nested routine and the ticker it awaits.
  ASSERT_EQ(alive, 3);

  c.end(world, *owner);
  // Checked before another frame is run: outside a frame each of these ways of ending the owner,
  // destruction included, takes effect at once.
  EXPECT_EQ(alive, 0);
  Run(3);
  // The cases that destroy the owner leave revive empty, which also keeps the owner pointer from
  // being used after its component is gone.
  if (c.revive) {
    c.revive(world, *owner);
    Run(3);
    // Enabling or activating the owner again does not bring the ended routines back, even after
    // three more frames.
    EXPECT_EQ(routines().RunningCount(owner), 0u);
    // It can own new routines again.
    Frames fresh;
    // The routine holds a reference to fresh, which goes out of scope with this block, so the
    // world must not be stepped after it.
    owner->StartRoutine(Ticker(world, fresh, alive2));
    Run(1);
    // Frames passed so far: 2 before the end, 3 after it and 3 after the revival. The new routine
    // therefore starts in frame 8 and steps once more in frame 9.
    EXPECT_EQ(fresh, (Frames{8, 9}));
  }
  EXPECT_EQ(steps, (Frames{0, 1, 2}));
  EXPECT_EQ(nestedSteps, (Frames{0, 1, 2}));
  // The one routine still counted in the revived cases is the new ticker; it is destroyed with the
  // world.
  EXPECT_EQ(routines().RunningCount(), 0u + (c.revive ? 1u : 0u));
}

INSTANTIATE_TEST_SUITE_P(
    Routines, OwnerLifecycle,
    ::testing::Values(
        LifecycleCase{"DisableComponent", [](World&, Host& h) { h.SetEnabled(false); },
                      [](World&, Host& h) { h.SetEnabled(true); }},
        LifecycleCase{"DeactivateObject", [](World&, Host& h) { h.gameObject().SetActive(false); },
                      [](World&, Host& h) { h.gameObject().SetActive(true); }},
        LifecycleCase{"DeactivateParent",
                      [](World&, Host& h) { h.transform().parent()->gameObject().SetActive(false); },
                      [](World&, Host& h) { h.transform().parent()->gameObject().SetActive(true); }},
        LifecycleCase{"DestroyComponent", [](World& w, Host& h) { w.Destroy(&h); }, nullptr},
        LifecycleCase{"DestroyObject", [](World& w, Host& h) { w.Destroy(&h.gameObject()); }, nullptr},
        LifecycleCase{"DestroyParent", [](World& w, Host& h) { w.Destroy(&h.transform().parent()->gameObject()); },
                      nullptr}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, RoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
  Lines lines;
  auto body = [&]() -> Routine {
    Alive a(alive);
    co_await NextFrame{};
    // This ends the routine from inside its own step. As with a direct stop, the code runs on to
    // the next await, and the frame is gone before the step is over.
    host->gameObject().SetActive(false);
    lines.push_back("after deactivate");
    co_await NextFrame{};
    lines.push_back("resumed");
  };
  host->StartRoutine(body());
  Run(1);
  EXPECT_EQ(alive, 0);
  // Activating the object again must not revive the routine, so "resumed" stays out of the lines
  // for three more frames.
  host->gameObject().SetActive(true);
  Run(3);
  EXPECT_EQ(lines, Lines{"after deactivate"});
}

// Starts a routine in Awake, before the enabled state exists, then disables itself: the world
// has nothing to end on that disable.
class EagerHost : public Component {
  GOBBLE_COMPONENT(EagerHost)

 public:
  // Both pointers are borrowed and are dereferenced when Awake starts the routine, so they must be
  // valid when the component is added.
  EagerHost(Frames* steps, int* alive) : steps_(steps), alive_(alive) {}
  void Awake() override {
    // The first step runs right here and records the current frame, which is the only entry the
    // test expects.
    StartRoutine(Ticker(world(), *steps_, *alive_));
    SetEnabled(false);
  }

 private:
  Frames* steps_;
  int* alive_;
};

TEST_F(RoutineTest, ComponentDisabledInsideAwakeDoesNotKeepTheRoutineItStarted) {
  Frames steps;
  EagerHost* e = world.CreateGameObject("eager")->AddComponent<EagerHost>(&steps, &alive);
  Run(1);
  // Checked after one frame rather than straight after AddComponent. That frame must drop the
  // routine without stepping it, since steps still holds only 0 at the end.
  EXPECT_EQ(alive, 0);
  e->SetEnabled(true);
  Run(2);
  EXPECT_EQ(steps, Frames{0});
}

TEST_F(RoutineTest, DestroyRequestedDuringAFrameLetsTheRoutineStepThatFrame) {
  Frames steps;
  host->StartRoutine(Ticker(world, steps, alive));
  Host* killer = Spawn("killer");
  // The request comes from another component's Update, which runs before the routines step, so
  // host's routine still has its step of frame 2 ahead of it.
  killer->onUpdate = [&] {
    if (Frame() == 2) world.Destroy(&host->gameObject());
  };
  Run(2);
  EXPECT_EQ(steps, (Frames{0, 1, 2}));  // destruction waits for the end of the frame
  EXPECT_EQ(alive, 0);
  Run(2);
  EXPECT_EQ(steps, (Frames{0, 1, 2}));
}

// ---------------------------------------------------------------------------------------
// Order

TEST_F(RoutineTest, RoutinesStepOncePerFrameInStartOrderAcrossComponents) {
  Lines lines;
  Host* other = Spawn("other");
  bool spawned = false;
  auto spawner = [&]() -> Routine {
    for (;;) {
      lines.push_back("a1@" + std::to_string(Frame()));
      if (Frame() == 1 && !spawned) {
        spawned = true;
        other->StartRoutine(Named(world, lines, "late"));
      }
      co_await NextFrame{};
    }
  };
  host->StartRoutine(spawner());
  // The owners alternate (host, other, host), which tells start order across the world apart from
  // an order grouped by component.
  other->StartRoutine(Named(world, lines, "b1"));
  host->StartRoutine(Named(world, lines, "a2"));
  // Drops the three "@0" lines written by the first steps inside StartRoutine.
  lines.clear();
  Run(2);
  // "late" takes its first step inside a1 and is not stepped again in that frame.
  EXPECT_EQ(lines, (Lines{"a1@1", "late@1", "b1@1", "a2@1", "a1@2", "b1@2", "a2@2", "late@2"}));
}

// ---------------------------------------------------------------------------------------
// Errors

TEST_F(RoutineTest, ErrorInAStepIsLoggedAndEndsOnlyThatRoutine) {
  Frames before, after, late;
  host->StartRoutine(Ticker(world, before, alive));
  auto thrower = [&]() -> Routine {
    Alive a(alive2);
    // Two waits put the throw in frame 2, with one ticker stepping before it and one after it.
    // Both must still record frame 2 and go on to frame 4.
    co_await NextFrame{};
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  RoutineHandle h = host->StartRoutine(thrower());
  host->StartRoutine(Ticker(world, after, alive));
  // Shows that the error does not cut the frame short: LateUpdate still runs in frame 2.
  host->onLateUpdate = [&] { late.push_back(Frame()); };
  Run(4);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
  // logged.
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_EQ(log.Entries().back().message, "Exception in Host.Routine: boom");
  EXPECT_EQ(log.Entries().back().context, "host");
  EXPECT_FALSE(routines().IsRunning(h));
  EXPECT_EQ(alive2, 0);
  EXPECT_EQ(before, (Frames{0, 1, 2, 3, 4}));
  EXPECT_EQ(after, (Frames{0, 1, 2, 3, 4}));
  EXPECT_EQ(late, (Frames{1, 2, 3, 4}));
}

TEST_F(RoutineTest, ErrorBeforeTheFirstWaitIsLoggedByStart) {
  auto thrower = []() -> Routine {
    throw std::runtime_error("at once");
    // Never reached, but its presence makes the lambda a coroutine. Without it the throw would
    // leave the call to thrower() itself, before StartRoutine is entered.
    co_return;
  };
  auto unknown = []() -> Routine {
    co_await NextFrame{};
    // An int is not a std::exception and has no what(), so the log can only report an unknown
    // exception.
    throw 42;
  };
  EXPECT_FALSE(host->StartRoutine(thrower()));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Host.Routine: at once"));
  host->StartRoutine(unknown());
  Run(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown exception in Host.Routine"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(RoutineTest, ErrorInANestedRoutineComesOutOfItsAwait) {
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("inner");
  };
  Lines lines;
  auto catching = [&]() -> Routine {
    try {
      co_await failing();
    } catch (const std::exception& e) {
      lines.push_back(std::string("caught ") + e.what() + "@" + std::to_string(Frame()));
    }
    // This wait stands after the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame{};
    lines.push_back("went on@" + std::to_string(Frame()));
  };
  auto passing = [&]() -> Routine {
    co_await failing();
    lines.push_back("never");
  };
  host->StartRoutine(catching());
  RoutineHandle uncaught = host->StartRoutine(passing());
  Run(3);
  // The nested routine throws in frame 1 and the handler runs in that same frame; the wait after
  // it then ends in frame 2.
  EXPECT_EQ(lines, (Lines{"caught inner@1", "went on@2"}));
  EXPECT_FALSE(routines().IsRunning(uncaught));
  // Only the uncaught error reaches the log. The one caught inside the first routine leaves no
  // entry.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Host.Routine: inner"));
}

TEST_F(RoutineTest, ErrorInAConditionEndsTheRoutine) {
  bool resumed = false;
  Frames others;
  auto body = [&]() -> Routine {
    Alive a(alive);
    co_await WaitUntil{[&]() -> bool {
      // The throw comes from evaluating the condition, while the body is suspended. It ends the
      // routine as an error in the body would, and is logged once, so the condition is not
      // evaluated again in frames 4 and 5.
      if (Frame() == 3) throw std::runtime_error("bad condition");
      return false;
    }};
    resumed = true;
  };
  host->StartRoutine(body());
  host->StartRoutine(Ticker(world, others, alive2));
  Run(5);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Host.Routine: bad condition"));
  // One step at the start and one in each of the 5 frames.
  EXPECT_EQ(others.size(), 6u);
}

// ---------------------------------------------------------------------------------------
// Teardown

TEST(RoutineTeardown, WorldTeardownDestroysEveryParkedFrame) {
  // Declared outside the block because the guards lower it while the world is being destroyed, and
  // it is read after that.
  int alive = 0;
  {
    World world;
    Host* a = world.CreateGameObject("a")->AddComponent<Host>();
    Host* b = world.CreateGameObject("b")->AddComponent<Host>();
    // The wait is a by-value parameter and so lives in the coroutine frame, where the loop awaits
    // it again whenever it ends. The routine is thus parked at an await whenever the world goes
    // away.
    auto park = [&alive](Wait wait) -> Routine {
      Alive guard(alive);
      for (;;) co_await wait;
    };
    auto nest = [&alive, park]() -> Routine {
      Alive guard(alive);
      co_await park(WaitSeconds{100});
    };
    a->StartRoutine(park(Wait{}));
    a->StartRoutine(park(WaitSeconds{100}));
    a->StartRoutine(park(WaitRealSeconds{100}));
    b->StartRoutine(park(WaitUntil{[] { return false; }}));
    b->StartRoutine(park(WaitWhile{[] { return true; }}));
    b->StartRoutine(park(WaitForEndOfFrame{}));
    b->StartRoutine(nest());
    world.Step(kDt, 3);
    // Seven routines are started, and the last one also holds the frame of the routine it awaits,
    // which makes 8 guards. RunningCount does not count the nested one separately, hence 7.
    EXPECT_EQ(alive, 8);
    EXPECT_EQ(world.routines().RunningCount(), 7u);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace gobble::routine_test
