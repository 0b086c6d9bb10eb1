// Value tweens and the rules every tween follows: stepping, start values, options, loops,
// killing, time scales, targets, handles and callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/routine/routine.h"
#include "tween_test.h"

namespace gobble {
namespace {

using tween_test::kDt;
using tween_test::Near;
using tween_test::SameRotation;

// Pins down the rules shared by tweens of any value type, mostly with plain local variables in
// place of scene objects. A test creates a tween with To, sets options on the returned handle,
// steps quarter-second frames and checks the value, the callbacks and the handle. Options that
// shape the start, such as From and SetRelative, have to come before the first step, because that
// is when the start value is read. The tweens write to the test's locals through pointers or
// captured references, so these must live as long as the tween can still step.
class ValueTweenTest : public tween_test::TweenFixture {};

// ---------------------------------------------------------------------------------------
// Stepping and values

TEST_F(ValueTweenTest, SetterRunsEveryStepAndTheLastStepLandsOnTheEnd) {
  float value = 2;
  std::vector<float> written;
  int completions = 0;
  // From 2 to 10 in four steps of a quarter: 2 + 8 * 0.25 = 4, then 6, 8 and 10. The start value
  // itself is not written.
  TweenHandle h = tweens.To([&] { return value; }, [&](float v) { value = v, written.push_back(v); }, 10.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .OnComplete([&] { ++completions; });
  EXPECT_TRUE(h.IsActive());
  // Two frames more than the tween needs, to show that it neither writes nor completes again.
  Frames(6);
  EXPECT_EQ(written, (std::vector<float>{4, 6, 8, 10}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(ValueTweenTest, StartValueIsReadAtTheFirstStep) {
  float value = 0;
  tweens.To(&value, 10.0f, 1.0f).SetEase(Ease::Linear);
  value = 6;  // moved by someone else before the tween phase
  // 6 + (10 - 6) * 0.5 = 8, where a start value read at creation would give 5.
  Frames(2);
  EXPECT_FLOAT_EQ(value, 8);  // half way from 6, not from 0
}

TEST_F(ValueTweenTest, TweensWithoutAnEaseUseTheDefault) {
  float value = 0;
  tweens.To(&value, 1.0f, 1.0f);
  Frames(2);
  // Going from 0 to 1 makes the value equal to the ease's own output.
  EXPECT_FLOAT_EQ(value, EaseValue(kDefaultEase, 0.5f));
}

TEST_F(ValueTweenTest, CurveAsEase) {
  // The middle key gives 0.9 at half time. The check falls exactly on that key, so the shape
  // between the keys does not matter: 10 * 0.9 = 9.
  AnimationCurve curve{{0, 0, 0, 0}, {0.5f, 0.9f, 0, 0}, {1, 1, 0, 0}};
  float value = 0;
  tweens.To(&value, 10.0f, 1.0f).SetEase(curve);
  curve.Clear();  // the tween keeps its own copy
  Frames(2);
  EXPECT_FLOAT_EQ(value, 9.0f);
}

TEST_F(ValueTweenTest, IntegerCounterRoundsHalfToEven) {
  int shown = 0;
  std::vector<int> seen;
  // The two exact halves tell the rounding rules apart: 2.5 goes to 2 and 7.5 goes to 8, where
  // rounding halves up would give 3 and 8. The tween works on the unrounded value, so the rounding
  // does not add up over the steps.
  tweens.To([&] { return shown; }, [&](int v) { shown = v, seen.push_back(v); }, 10, 2.0f).SetEase(Ease::Linear);
  Frames(8);
  // 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75, 10
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10}));
}

TEST_F(ValueTweenTest, VectorColourAndRotationValues) {
  Vec2 v2{0, 0};
  Vec3 v3{1, 1, 1};
  Color col = Color::Black();
  // From 170 to -170 is 20 degrees through 180 and 340 through 0, so the half-way point shows
  // which way was taken.
  Quat q = Quat::Euler(0, 170, 0);
  tweens.To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{4, -2}, 1.0f).SetEase(Ease::Linear);
  tweens.To([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 5, -1}, 1.0f).SetEase(Ease::Linear);
  tweens.To([&] { return col; }, [&](Color c) { col = c; }, Color{1, 0.5f, 0, 0}, 1.0f).SetEase(Ease::Linear);
  tweens.To([&] { return q; }, [&](Quat r) { q = r; }, Quat::Euler(0, -170, 0), 1.0f).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(v2, (Vec2{2, -1}));
  EXPECT_TRUE(Near(v3, {2, 3, 0}));
  EXPECT_EQ(col, (Color{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_TRUE(SameRotation(q, Quat::Euler(0, 180, 0)));  // the short way round, through 180
}

TEST_F(ValueTweenTest, PointerTweens) {
  float f = 0;
  Vec3 v{0, 0, 0};
  // This form reads and writes through the pointer, so the variable must stay alive while the
  // tween does.
  tweens.To(&f, 4.0f, 1.0f).SetEase(Ease::Linear);
  tweens.To(&v, Vec3{0, 8, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(1);
  EXPECT_FLOAT_EQ(f, 1);
  EXPECT_TRUE(Near(v, {0, 2, 0}));
  Frames(3);
  EXPECT_FLOAT_EQ(f, 4);
  EXPECT_TRUE(Near(v, {0, 8, 0}));
}

TEST_F(ValueTweenTest, ZeroDurationEndsOnItsFirstStep) {
  float value = 0;
  int done = 0;
  // Even with no duration the work is done by a frame, so the callback can still be attached after
  // To returns.
  tweens.To(&value, 3.0f, 0.0f).OnComplete([&] { ++done; });
  Frames(1);
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_EQ(done, 1);
}

// ---------------------------------------------------------------------------------------
// Loops

struct LoopCase {
  const char* name;
  // A count of -1 repeats without end.
  int loops;
  LoopType type;
  int frames;
  float expected;
  bool active;
  // Loops finished while the tween runs. Rows that have ended expect 0, because the handle no
  // longer refers to a tween.
  int completedLoops;
};

// Five frames are 1.25 s, a quarter into the second loop: restart gives 2.5, yoyo comes back from
// 10 to 7.5, and incremental adds the finished loop, 10 + 2.5 = 12.5. After 13 frames, or 3.25 s,
// the endless yoyo is in its fourth loop, which runs backwards, so it is at 7.5 again.
TEST_F(ValueTweenTest, Loops) {
  // 0 to 10 over one second, linear, quarter-second frames.
  const LoopCase cases[] = {
      {"restart, second loop", 2, LoopType::Restart, 5, 2.5f, true, 1},
      {"restart, done", 2, LoopType::Restart, 8, 10, false, 0},
      {"yoyo, coming back", 2, LoopType::Yoyo, 5, 7.5f, true, 1},
      {"yoyo, done: back at the start", 2, LoopType::Yoyo, 8, 0, false, 0},
      {"yoyo, odd count ends at the end", 3, LoopType::Yoyo, 12, 10, false, 0},
      {"incremental, second loop", 3, LoopType::Incremental, 5, 12.5f, true, 1},
      {"incremental, done", 3, LoopType::Incremental, 12, 30, false, 0},
      {"endless restart", -1, LoopType::Restart, 41, 2.5f, true, 10},
      {"endless yoyo", -1, LoopType::Yoyo, 13, 7.5f, true, 3},
      {"endless incremental", -1, LoopType::Incremental, 21, 52.5f, true, 5},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so that tweens still running from one case do not carry over into
    // the next.
    World w;
    float value = 0;
    int done = 0;
    TweenHandle h = w.tweens().To(&value, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
    w.Step(kDt, c.frames);
    EXPECT_FLOAT_EQ(value, c.expected);
    EXPECT_EQ(h.IsActive(), c.active);
    // OnComplete belongs to the whole tween, not to a loop: it has not run while loops remain and
    // runs once at the end.
    EXPECT_EQ(done, c.active ? 0 : 1);
    EXPECT_EQ(h.CompletedLoops(), c.completedLoops);
  }
}

TEST_F(ValueTweenTest, LoopDurationsAndElapsed) {
  float value = 0;
  TweenHandle h = tweens.To(&value, 1.0f, 0.5f).SetLoops(3);
  // 0.75 s is half way through the second loop. Elapsed counts across loops instead of starting
  // again at 0.
  Frames(3);
  EXPECT_FLOAT_EQ(h.Duration(), 0.5f);
  // With true the loops are included, 3 * 0.5 = 1.5, and an endless tween gives infinity.
  EXPECT_FLOAT_EQ(h.Duration(true), 1.5f);
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.75f);
  EXPECT_TRUE(std::isinf(tweens.To(&value, 1.0f, 0.5f).SetLoops(-1).Duration(true)));
}

// ---------------------------------------------------------------------------------------
// Kill and complete

TEST_F(ValueTweenTest, KillWithoutCompletionLeavesTheValueAndSkipsTheCallback) {
  float value = 0;
  int done = 0;
  TweenHandle h = tweens.To(&value, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Frames(1);
  h.Kill();
  // Enough frames to finish the tween had it lived. The value stays at the 2.5 written by the one
  // step before the kill.
  Frames(4);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(h.IsActive());
}

// One row for a kill with completion: how far the tween has run, how it is set up, and the value
// it must leave behind.
struct CompleteCase {
  const char* name;
  // Zero kills the tween before its start value has been read.
  int framesBefore;
  int loops;
  LoopType type;
  bool relative;
  float expected;
};

// The value starts at 3. Relative adds the 10 to it for 13, a yoyo pair returns to 3, and three
// incremental loops add the distance of 7 three times: 3 + 21 = 24.
TEST_F(ValueTweenTest, KillWithCompletionJumpsToTheEndAndRunsTheCallbackOnce) {
  const CompleteCase cases[] = {
      {"running", 1, 1, LoopType::Restart, false, 10},
      {"before its first step", 0, 1, LoopType::Restart, false, 10},
      {"relative before its first step", 0, 1, LoopType::Restart, true, 13},
      {"yoyo pair ends where it began", 1, 2, LoopType::Yoyo, false, 3},
      {"incremental ends after every loop", 1, 3, LoopType::Incremental, false, 24},
  };
  for (const CompleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    float value = 3;
    int done = 0;
    TweenHandle h = w.tweens().To(&value, 10.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
    // Still allowed here, because no step has run yet.
    if (c.relative) h.SetRelative();
    w.Step(kDt, c.framesBefore);
    // In the rows with no frames before, the kill itself has to read the start value, or the
    // relative end could not come out as 13.
    h.Kill(true);
    EXPECT_FLOAT_EQ(value, c.expected);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.IsActive());
    // The handle is stale by now, so another kill, a Complete and more frames must neither run the
    // callback again nor change the value.
    h.Kill(true);
    h.Complete();
    w.Step(kDt, 4);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(value, c.expected);
  }
}

TEST_F(ValueTweenTest, KeptTweenCanBeRewoundAndRestarted) {
  float value = 0;
  int done = 0;
  // Without auto-kill the tween stays in the manager after completing: it is active and complete
  // but no longer playing.
  TweenHandle h = tweens.To(&value, 8.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++done; });
  Frames(4);
  EXPECT_FLOAT_EQ(value, 8);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(h.IsPlaying());

  // Rewind writes the start value at once, without waiting for a frame.
  h.Rewind();
  EXPECT_FLOAT_EQ(value, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0);  // rewound means stopped
  EXPECT_FALSE(h.IsComplete());

  // Restart also sets the tween playing again, and its completion callback runs once for each run,
  // which makes two.
  h.Restart();
  Frames(2);
  EXPECT_FLOAT_EQ(value, 4);
  Frames(2);
  EXPECT_EQ(done, 2);
  // A kept tween has to be ended by hand.
  h.Kill();
  EXPECT_FALSE(h.IsActive());
}

// ---------------------------------------------------------------------------------------
// Options

TEST_F(ValueTweenTest, SpeedBasedDurationComesFromTheDistance) {
  float value = 2;
  Vec3 point{0, 0, 0};
  // SetSpeedBased turns the third argument into a speed, and the duration becomes distance over
  // speed. For vectors the distance is the length: 3, 4, 0 gives 5.
  TweenHandle a = tweens.To(&value, 12.0f, 5.0f).SetSpeedBased().SetEase(Ease::Linear);  // 10 units at 5/s
  TweenHandle b = tweens.To(&point, Vec3{3, 4, 0}, 2.5f).SetSpeedBased();                 // 5 units at 2.5/s
  EXPECT_FLOAT_EQ(a.Duration(), 0);  // unknown until the start value is
  Frames(1);
  EXPECT_FLOAT_EQ(a.Duration(), 2);
  EXPECT_FLOAT_EQ(b.Duration(), 2);
  // One frame of the 2 s: 2 + 10 * 0.25 / 2 = 3.25.
  EXPECT_FLOAT_EQ(value, 3.25f);
  // Seven frames make 1.75 s, so the tween is still running; the eighth ends it.
  Frames(6);
  EXPECT_TRUE(a.IsActive());
  Frames(1);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FLOAT_EQ(value, 12);
  EXPECT_TRUE(Near(point, {3, 4, 0}));
}

TEST_F(ValueTweenTest, RelativeEndIsAnOffsetFromTheStart) {
  float value = 5;
  // The first loop goes from 5 to 8, and the incremental second one adds the same 3 again, to 11.
  tweens.To(&value, 3.0f, 1.0f).SetRelative().SetLoops(2, LoopType::Incremental);
  Frames(8);
  EXPECT_FLOAT_EQ(value, 11);
}

TEST_F(ValueTweenTest, FromSetsAndWritesTheStartValue) {
  float value = 7;
  tweens.To(&value, 0.0f, 1.0f).From(100.0f).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(value, 100);  // at once, not at the first step
  // Half way from 100 to 0. The 7 that the variable held plays no part.
  Frames(2);
  EXPECT_FLOAT_EQ(value, 50);
}

TEST_F(ValueTweenTest, StartOptionsAfterTheStartAreIgnoredWithAWarning) {
  // Created before the calls that warn, so that it is there to catch their messages.
  CaptureSink log;
  float value = 0;
  TweenHandle h = tweens.To(&value, 10.0f, 1.0f).SetEase(Ease::Linear);
  Frames(1);
  h.From(50.0f).SetRelative();
  Frames(1);
  // 10 * 0.5 = 5, the value of the tween as it was set up at first. Applying either late option
  // would change it.
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Tween.From: the tween has already started; ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Tween.SetRelative: the tween has already started; ignored"));
}

TEST_F(ValueTweenTest, MismatchedFromIsRejected) {
  CaptureSink log;
  float value = 1;
  tweens.To(&value, 2.0f, 1.0f).From(Color::White());
  // A From that fits would have written its value by now, so the unchanged 1 shows that the call
  // had no effect.
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Tween.From: the start value's type does not fit this tween; ignored"));
}

// ---------------------------------------------------------------------------------------
// Clocks

TEST_F(ValueTweenTest, PerTweenTimeScale) {
  // One scale and the tween time that should pass in two frames, which is 0.5 times the scale.
  struct Case {
    float scale;
    float elapsedAfterHalfASecond;
  };
  for (Case c : {Case{0, 0}, Case{2, 1}, Case{0.5f, 0.25f}}) {
    SCOPED_TRACE(c.scale);
    float scaled = 0, other = 0;
    // Four seconds is long enough that even at double speed the tween is still active and Elapsed
    // can be read.
    TweenHandle h = tweens.To(&scaled, 1.0f, 4.0f).SetTimeScale(c.scale);
    TweenHandle o = tweens.To(&other, 1.0f, 4.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(h.Elapsed(), c.elapsedAfterHalfASecond);
    EXPECT_FLOAT_EQ(o.Elapsed(), 0.5f);  // only that tween is affected
    // The fixture's manager outlives this pass of the loop, but scaled and other do not. Left
    // running, the tweens would write through dangling pointers.
    h.Kill();
    o.Kill();
  }
}

TEST_F(ValueTweenTest, TimeScaleCanBeRewrittenEveryFrame) {
  float value = 0;
  TweenHandle h = tweens.To(&value, 1.0f, 10.0f);
  const float scales[] = {1, 0, 2, 0.5f};
  for (float s : scales) {
    h.SetTimeScale(s);
    Frames(1);
  }
  // Each frame's time is scaled as it is added: 0.25 * 3.5 = 0.875. Scaling the total by the
  // latest value would give 1 * 0.5 instead.
  EXPECT_FLOAT_EQ(h.Elapsed(), 0.25f * (1 + 0 + 2 + 0.5f));
  EXPECT_FLOAT_EQ(h.TimeScale(), 0.5f);
}

TEST_F(ValueTweenTest, GlobalTimeScaleZeroPausesScaledTweensOnly) {
  float scaled = 0, real = 0;
  tweens.To(&scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
  tweens.To(&real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdateUnscaled();
  Frames(1);
  world.time().timeScale = 0;
  // The paused frames add nothing to the scaled tween, which holds at 0.25, while the unscaled one
  // goes on to 0.75.
  Frames(2);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.75f);
  world.time().timeScale = 1;
  Frames(1);
  // It goes on from 0.25 by one frame and does not catch up on the paused time.
  EXPECT_FLOAT_EQ(scaled, 0.5f);
}

TEST_F(ValueTweenTest, ZeroDurationTweenWaitsWhileTheGameIsPaused) {
  world.time().timeScale = 0;
  float value = 0;
  int done = 0;
  tweens.To(&value, 1.0f, 0.0f).OnComplete([&] { ++done; });
  // These frames pass no scaled time, so even a tween with nothing left to wait for does not
  // complete in them.
  Frames(3);
  EXPECT_EQ(done, 0);
  world.time().timeScale = 1;
  Frames(1);
  EXPECT_EQ(done, 1);
}

TEST_F(ValueTweenTest, PauseAndPlay) {
  float value = 0;
  TweenHandle h = tweens.To(&value, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(1);
  // A paused tween stays active, so its handle can start it again.
  h.Pause();
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  Frames(2);
  EXPECT_FLOAT_EQ(value, 0.25f);
  h.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

// ---------------------------------------------------------------------------------------
// Targets

TEST_F(ValueTweenTest, DestroyedTargetStopsTheTweenSilently) {
  GameObject* go = world.CreateGameObject("Glow");
  float alpha = 1;
  int done = 0, writes = 0;
  TweenHandle h = tweens.To([&] { return alpha; }, [&](float a) { alpha = a, ++writes; }, 0.0f, 1.0f)
                      .SetTarget(go)
                      .OnComplete([&] { ++done; });
  Frames(2);
  world.Destroy(go);  // between frames: at once
  // More than the two frames the tween had left, so a missed stop would show as extra writes or a
  // completion.
  Frames(4);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // still harmless
  EXPECT_EQ(done, 0);
}

// Destroys its own object in the update numbered by at.
struct DestroyAtFrame : Component {
  GOBBLE_COMPONENT(DestroyAtFrame)
 public:
  int frame = 0;
  int at = 0;
  void Update() override {
    // The count goes up before the comparison, so the first update is 1 and the default at of 0
    // does not match.
    if (++frame == at) world().Destroy(&gameObject());
  }
};

TEST_F(ValueTweenTest, TargetDestroyedDuringAFrameStopsFromTheNextFrame) {
  GameObject* go = world.CreateGameObject("Item");
  // Update asks for the destruction during frame 2, but the object lasts until that frame ends, so
  // the tween still gets its second step.
  go->AddComponent<DestroyAtFrame>()->at = 2;
  float value = 0;
  int done = 0;
  tweens.To(&value, 1.0f, 1.0f).SetEase(Ease::Linear).SetTarget(go).OnComplete([&] { ++done; });
  Frames(6);
  EXPECT_FLOAT_EQ(value, 0.5f);  // stepped in frames 1 and 2; the object was gone before frame 3
  EXPECT_EQ(done, 0);
}

TEST_F(ValueTweenTest, KillAllByTargetIdAndEverything) {
  GameObject* head = world.CreateGameObject("Head");
  GameObject* other = world.CreateGameObject("Other");
  // With at left at 0 this serves as a plain component that leaves its object alone.
  auto* part = head->AddComponent<DestroyAtFrame>();
  float a = 0, b = 0, c = 0, d = 0;
  TweenHandle onGo = tweens.To(&a, 1.0f, 1.0f).SetTarget(head);
  TweenHandle onPart = tweens.To(&b, 1.0f, 1.0f).SetTarget(part);
  TweenHandle onOther = tweens.To(&c, 1.0f, 1.0f).SetTarget(other).SetId("float");
  TweenHandle loose = tweens.To(&d, 1.0f, 1.0f).SetId("float");
  EXPECT_TRUE(tweens.IsTweening(head));
  EXPECT_TRUE(tweens.IsTweening(&head->transform()));  // the transform stands for the object

  EXPECT_EQ(tweens.KillAll(part), 1);  // a component matches only itself
  EXPECT_FALSE(onPart.IsActive());
  // The tween is bound to the object, so killing by one of its components passes it over.
  EXPECT_TRUE(onGo.IsActive());
  // Only onGo is left on this object, since onPart was killed above.
  EXPECT_EQ(tweens.KillAll(&head->transform()), 1);
  EXPECT_FALSE(tweens.IsTweening(head));
  EXPECT_TRUE(onOther.IsActive());

  // Spelling out the string_view makes this a lookup by id and not by target.
  EXPECT_TRUE(tweens.IsTweening(std::string_view("float")));
  // The id finds tweens with or without a target. True completes them, so c and d reach their end
  // value of 1.
  EXPECT_EQ(tweens.KillById("float", true), 2);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FLOAT_EQ(d, 1);
  EXPECT_FALSE(loose.IsActive());

  tweens.To(&a, 1.0f, 1.0f);
  tweens.To(&b, 1.0f, 1.0f);
  EXPECT_EQ(tweens.KillEverything(), 2);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Handles

TEST_F(ValueTweenTest, StaleHandleDoesNothingToTheTweenThatReusedItsSlot) {
  float first = 0, second = 0;
  int secondDone = 0;
  TweenHandle old = tweens.To(&first, 1.0f, 1.0f);
  old.Kill();
  Frames(1);  // the slot goes back to the pool
  // Noted after the frame that frees the slot, so an unchanged capacity shows that the new tween
  // needed no more room.
  size_t capacity = tweens.PoolCapacity();
  TweenHandle fresh = tweens.To(&second, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++secondDone; });
  EXPECT_EQ(tweens.PoolCapacity(), capacity);
  EXPECT_FALSE(old == fresh);

  // Calls on a stale handle can still be chained. If one reached the new tween, it would freeze
  // it, loop it or make its completion fail the test.
  old.SetTimeScale(0).SetLoops(5).SetEase(Ease::OutBounce).OnComplete([] { FAIL(); });
  old.Pause();
  old.Kill(true);
  old.Complete();
  old.Rewind();
  EXPECT_FALSE(old.IsActive());
  EXPECT_FLOAT_EQ(old.Elapsed(), 0);
  // A Kill(true) or Complete that hit the new tween would have written 1 here.
  EXPECT_FLOAT_EQ(second, 0);

  Frames(2);
  EXPECT_FLOAT_EQ(second, 0.5f);
  Frames(2);
  EXPECT_EQ(secondDone, 1);

  // A handle that was not given a tween behaves like a stale one: calls on it do nothing.
  TweenHandle none;
  none.Kill(true);
  EXPECT_FALSE(none.IsActive());
}

TEST_F(ValueTweenTest, ManyTweensReuseThePool) {
  float v = 0;
  for (int round = 0; round < 5; ++round) {
    // Zero duration lets the 300 tweens of a round end in one frame. The five rounds start 1500 in
    // all, so a capacity within 512 means that slots are used again.
    for (int i = 0; i < 300; ++i) tweens.To(&v, 1.0f, 0.0f);
    Frames(1);
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_LE(tweens.PoolCapacity(), 512u);
}

// ---------------------------------------------------------------------------------------
// Callbacks

TEST_F(ValueTweenTest, TweenStartedFromACallbackStepsFromTheNextFrame) {
  float a = 0, b = 0;
  TweenHandle second;
  // The first tween lasts one frame, so the second is created while the manager is stepping. It
  // must not be stepped in that same pass.
  tweens.To(&a, 1.0f, 0.25f).OnComplete([&] { second = tweens.To(&b, 1.0f, 1.0f).SetEase(Ease::Linear); });
  Frames(1);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FLOAT_EQ(b, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(ValueTweenTest, CallbackCanKillItsOwnTween) {
  float value = 0;
  int updates = 0, done = 0;
  TweenHandle h;
  // The closure captures h by reference because it is created before h has its value. The callback
  // first runs in a frame, when h is already assigned.
  h = tweens.To(&value, 1.0f, 1.0f)
          .OnUpdate([&] {
            // The kill comes from inside the tween's own step, and the manager must neither step
            // it again nor complete it.
            if (++updates == 2) h.Kill();
          })
          .OnComplete([&] { ++done; });
  Frames(6);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(done, 0);

  // From inside its completion, the tween is already over.
  bool activeInside = true;
  TweenHandle g;
  // The handle goes inactive before the callback runs. That keeps Kill(true) in here from running
  // the completion a second time.
  g = tweens.To(&value, 1.0f, 0.25f).OnComplete([&] {
    activeInside = g.IsActive();
    g.Kill(true);
    ++done;
  });
  Frames(2);
  EXPECT_FALSE(activeInside);
  EXPECT_EQ(done, 1);
}

TEST_F(ValueTweenTest, CallbackCanKillOtherTweensAndDestroyTheTarget) {
  GameObject* item = world.CreateGameObject("Item");
  float a = 0, b = 0;
  TweenHandle later;
  tweens.To(&a, 1.0f, 0.25f).SetTarget(item).OnComplete([&] {
    // Kills a tween that the manager has yet to reach in the pass now running.
    later.Kill();
    world.Destroy(item);
    EXPECT_NE(world.Find("Item"), nullptr);  // destruction waits for the end of the frame
  });
  // Created second, so its turn in the frame comes after the callback that kills it.
  later = tweens.To(&b, 1.0f, 1.0f);
  Frames(1);
  EXPECT_FALSE(later.IsActive());
  EXPECT_FLOAT_EQ(b, 0);  // killed before its turn in the same frame
  EXPECT_EQ(world.Find("Item"), nullptr);
}

TEST_F(ValueTweenTest, TweensStepInCreationOrder) {
  float shared = 0;
  std::vector<int> order;
  tweens.To(&shared, 10.0f, 1.0f).OnUpdate([&] { order.push_back(1); });
  // At a quarter of its time the first tween has written 4.375. From there to -10 is -14.375, and
  // a quarter of that leaves 0.78125.
  tweens.To(&shared, -10.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { order.push_back(2); });
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The later tween read what the earlier one wrote this frame (4.375) as its start, and
  // wrote last; the other order would leave 4.375.
  EXPECT_FLOAT_EQ(shared, 4.375f - 14.375f * 0.25f);
}

TEST_F(ValueTweenTest, ThrowingUserCodeIsLoggedAndTheFrameGoesOn) {
  CaptureSink log;
  float ok = 0;
  int calls = 0;
  // The second write throws. This tween lasts a second, so it is not due to end by itself within
  // the three frames below.
  tweens.To([] { return 0.0f; },
             [&](float) {
               if (++calls == 2) throw std::runtime_error("bad setter");
             },
             1.0f, 1.0f);
  // This one throws from its completion, after the end value was written, so ok still reaches 1.
  tweens.To(&ok, 1.0f, 0.25f).OnComplete([] { throw std::runtime_error("bad callback"); });
  Frames(3);
  EXPECT_EQ(calls, 2);  // a throwing setter ends its tween
  EXPECT_FLOAT_EQ(ok, 1);
  // Neither tween has a target, so a question mark stands in its place.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in ?.TweenSetter: bad setter"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in ?.OnTweenComplete: bad callback"));
  EXPECT_EQ(tweens.ActiveCount(), 0u);

  // With a live target the line names it.
  GameObject* go = world.CreateGameObject("Coin");
  // Scale makes the transform the target, so its type name appears in the message.
  tweens.Scale(go->transform(), 2.0f, 0.25f).OnComplete([] { throw std::runtime_error("boom"); });
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Transform.OnTweenComplete: boom"));
}

TEST_F(ValueTweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
  float value = 0;
  int done = 0;
  // An endless tween has no final value, so Complete has to take the end of the loop it is in. The
  // first incremental loop ends at 10 and the second at 20.
  TweenHandle h = tweens.To(&value, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental).OnComplete([&] { ++done; });
  Frames(5);  // in the second loop
  h.Complete();
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(h.IsActive());
}

// Starts a tween from a routine and notes the frame in which the wait for it ends.
struct TweenWaiter : Component {
  GOBBLE_COMPONENT(TweenWaiter)
 public:
  float value = 0;
  // Stays at -1 until the routine gets past its wait.
  int64_t resumedAt = -1;
  Routine Run() {
    TweenHandle h = world().tweens().To(&value, 1.0f, 0.5f);
    // The condition keeps its own copy of the handle. It becomes true when the tween completes and
    // also when it is killed, so a killed tween cannot leave the routine waiting.
    co_await WaitUntil{[h] { return !h.IsActive(); }};
    resumedAt = world().time().frameCount;
  }
};

TEST_F(ValueTweenTest, RoutineWaitsForATweenToEnd) {
  auto* waiter = world.CreateGameObject("Loader")->AddComponent<TweenWaiter>();
  waiter->StartRoutine(waiter->Run());
  Frames(1);
  EXPECT_EQ(waiter->resumedAt, -1);
  // The tween's 0.5 s end in this second frame.
  Frames(1);
  EXPECT_EQ(waiter->resumedAt, 2);  // tweens step before routines: the same frame
  EXPECT_FLOAT_EQ(waiter->value, 1);
}

TEST(SmallFunctionTest, SmallClosuresStayInlineLargeOnesGoToTheHeap) {
  int hits = 0;
  SmallFunction<void()> small([&hits] { ++hits; });
  // Big enough not to fit the function's inline storage.
  struct Big {
    char bytes[200];
  } big{};
  // big is zero-filled, so a call adds 0 + 1. Reading the captured bytes makes the call depend on
  // the closure having survived the move.
  SmallFunction<void()> large([&hits, big] { hits += big.bytes[0] + 1; });
  EXPECT_FALSE(small.OnHeap());
  EXPECT_TRUE(large.OnHeap());
  // Moving hands the closure over and leaves the source empty.
  SmallFunction<void()> moved = std::move(large);
  EXPECT_FALSE(static_cast<bool>(large));
  small();
  moved();
  EXPECT_EQ(hits, 2);
}

}  // namespace
}  // namespace gobble
