// Sequences: placement of tweens, intervals and callbacks on the timeline, start values taken
// when the sequence reaches a tween, loops, kill and complete, and nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "tween_test.h"

namespace gobble {
namespace {

using tween_test::kDt;
using tween_test::Near;

// Frames(n) moves time on by n quarter seconds, a step that floats hold exactly, so most values
// can be worked out by hand: a linear 0..10 tween over one second stands at 2.5 after Frames(1).
// Tweens are made by the same manager that makes the sequence, and the sequence takes over driving
// them when they are added.
class SequenceTest : public tween_test::TweenFixture {
 protected:
  // A linear 0..`to` tween on a float, as sequences are usually built from.
  TweenHandle Lin(float* v, float to, float duration) { return tweens.To(v, to, duration).SetEase(Ease::Linear); }
  // Log that callbacks append to, for checking the order in which they ran.
  std::vector<std::string> events;
};

// Both tweens write the same float. The second reads its start when the sequence gets to it, at
// 10, so the fifth frame gives 12.5. Had it read the start when it was built, at 0, that frame
// would give 5.
TEST_F(SequenceTest, AppendPlaysAfterAndTakesItsStartWhenReached) {
  float v = 0;
  SequenceHandle s = tweens.Sequence().Append(Lin(&v, 10, 1)).Append(Lin(&v, 20, 1));
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  const float expected[] = {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20};
  for (float e : expected) {
    Frames(1);
    EXPECT_FLOAT_EQ(v, e);
  }
  EXPECT_FALSE(s.IsActive());
}

// Join starts b together with a, at 0, and b lasts until 2. The next Append goes after the longer
// of the two, so c runs from 2 to 3 and is halfway at 2.5.
TEST_F(SequenceTest, JoinRunsAlongsideTheLastAppended) {
  float a = 0, b = 0, c = 0;
  SequenceHandle s = tweens.Sequence().Append(Lin(&a, 1, 1)).Join(Lin(&b, 2, 2)).Append(Lin(&c, 1, 1));
  EXPECT_FLOAT_EQ(s.Duration(), 3);  // the next appended tween follows the end of everything so far
  Frames(2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(4);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 1.5f);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(4);
  EXPECT_FLOAT_EQ(c, 0.5f);
}

// Before the last call a runs 0..1, c 0.5..1 and b 2..3, with the interval between a and b.
// PrependInterval shifts all of them, inserted ones included, so a runs 0.5..1.5, c 1..1.5 and b
// 2.5..3.5. Insert places c by absolute time and does not move the end.
TEST_F(SequenceTest, InsertAndIntervalsPlaceTweensInTime) {
  float a = 0, b = 0, c = 0;
  SequenceHandle s = tweens.Sequence()
                         .Append(Lin(&a, 1, 1))
                         .AppendInterval(1)
                         .Append(Lin(&b, 1, 1))
                         .Insert(0.5f, Lin(&c, 1, 0.5f))
                         .PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 3.5f);
  Frames(2);  // 0.5: everything was pushed back by half a second
  EXPECT_FLOAT_EQ(a, 0);
  Frames(2);  // 1.0
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(2);  // 1.5
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FLOAT_EQ(b, 0);
  Frames(4);  // 2.5: through the interval
  EXPECT_FLOAT_EQ(b, 0);
  Frames(2);  // 3.0
  EXPECT_FLOAT_EQ(b, 0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FALSE(s.IsActive());
}

// The callbacks are added out of order and must still run by their time. Times are inclusive: the
// frame that ends at 0.25 runs the callback at 0.25, and the one that ends at 0.5 finishes a, runs
// the callback and starts b.
TEST_F(SequenceTest, CallbacksRunOnceWhenTheirTimeIsReachedInTimelineOrder) {
  float a = 0, b = 0;
  std::vector<std::string>& log = events;
  SequenceHandle s = tweens.Sequence();
  s.Append(Lin(&a, 1, 0.5f).OnComplete([&] { log.push_back("a done"); }))
      .AppendCallback([&] { log.push_back("callback at 0.5"); })
      .Append(Lin(&b, 1, 0.5f).OnUpdate([&] {
        // Logs a run of updates only once, which is why the size stays at 5 in the third frame.
        // Calling back() is fine here because the callback at time 0 has already filled the log.
        if (log.back() != "b moving") log.push_back("b moving");
      }))
      .InsertCallback(0.25f, [&] { log.push_back("callback at 0.25"); })
      .InsertCallback(0, [&] { log.push_back("callback at 0"); })
      .OnComplete([&] { log.push_back("sequence done"); });
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"callback at 0", "callback at 0.25"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"callback at 0", "callback at 0.25", "a done", "callback at 0.5", "b moving"}));
  Frames(1);
  EXPECT_EQ(log.size(), 5u);
  Frames(1);
  EXPECT_EQ(log.back(), "sequence done");
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(SequenceTest, OneFrameCrossingSeveralStepsKeepsTheirOrder) {
  float v = 0;
  float seenAtCallback = -1;
  // The steps end at 0.1 and 0.2, both inside one frame. The first tween has to be put on its end
  // value before the callback reads v, and only then may the second take 10 as its start.
  tweens.Sequence().Append(Lin(&v, 10, 0.1f)).AppendCallback([&] { seenAtCallback = v; }).Append(Lin(&v, 20, 0.1f));
  Frames(1);  // 0.25 s covers all of it
  EXPECT_FLOAT_EQ(seenAtCallback, 10);
  EXPECT_FLOAT_EQ(v, 20);
}

TEST_F(SequenceTest, InnerTweensAreDrivenOnlyByTheSequence) {
  float v = 0;
  // Once inside the sequence, the tween's own scale of 4 no longer counts. Two frames of play give
  // 0.5, whereas the scale would have finished it. The sequence's own scale does count, so at 2 a
  // single frame covers the other half.
  TweenHandle inner = Lin(&v, 1, 1).SetTimeScale(4);
  SequenceHandle s = tweens.Sequence().Append(inner).Pause();
  Frames(2);
  EXPECT_FLOAT_EQ(v, 0);  // the sequence is paused, so is its tween
  EXPECT_TRUE(inner.IsActive());
  EXPECT_FALSE(inner.IsPlaying());
  s.Play();
  Frames(2);
  EXPECT_FLOAT_EQ(v, 0.5f);  // the inner time scale does not apply
  s.SetTimeScale(2);
  Frames(1);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FALSE(inner.IsActive());  // ended with its sequence
}

// At 0.75 the second tween is halfway from 1.25 to 1, which is 1.125. The second pass must reuse
// the start values captured in the first: at 1.25 the first tween is halfway from 0, at 0.625,
// whereas a fresh start from 1 would give 1.125. OnComplete waits for the last loop.
TEST_F(SequenceTest, RestartLoopsReplayFromTheStartValues) {
  float v = 0;
  int done = 0;
  tweens.Sequence().Append(Lin(&v, 1.25f, 0.5f)).Append(Lin(&v, 1, 0.5f)).SetLoops(2).OnComplete([&] { ++done; });
  Frames(3);
  EXPECT_FLOAT_EQ(v, 1.125f);
  Frames(2);  // 1.25: second pass, first tween again from its original start
  EXPECT_FLOAT_EQ(v, 0.625f);
  EXPECT_EQ(done, 0);
  Frames(3);
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_EQ(done, 1);
}

// Each pass lasts one second. At 1.25 the timeline has run back to 0.75, where b is halfway and a
// still done. The third pass goes forward again, so the values end at 1 and the callback runs in
// passes 1 and 3.
TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  float a = 0, b = 0;
  int callbacks = 0;
  SequenceHandle s = tweens.Sequence()
                         .Append(Lin(&a, 1, 0.5f))
                         .AppendCallback([&] { ++callbacks; })
                         .Append(Lin(&b, 1, 0.5f))
                         .SetLoops(3, LoopType::Yoyo);
  Frames(4);  // end of the first pass
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 1);
  Frames(1);  // 0.25 into the backward pass: b comes back first
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 0);
  Frames(4);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_EQ(callbacks, 2);  // forward passes only
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletionStopsEverythingWhereItIs) {
  float a = 0, b = 0;
  int calls = 0;
  SequenceHandle s = tweens.Sequence()
                         .Append(Lin(&a, 1, 1).OnComplete([&] { ++calls; }))
                         .AppendCallback([&] { ++calls; })
                         .Append(Lin(&b, 1, 1))
                         .OnComplete([&] { ++calls; });
  Frames(2);
  s.Kill();
  // Eight more frames would carry the sequence past its end, so unchanged values and no calls show
  // that it is gone. The active count of 0 covers the inner tweens as well.
  Frames(8);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Both Kill(true) and Complete(true) jump to the final state and run the sequence's own OnComplete
// once. Only Complete(true) also runs what lies inside, here the first tween's OnComplete and the
// timeline callback, hence 2. With two yoyo loops the final state is the start, so both values
// return to 0.
TEST_F(SequenceTest, KillWithCompletionJumpsToTheEndState) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    bool innerCallbacks;
    float a, b;
    int innerCalls;
  };
  const Case cases[] = {
      {"plain", 1, LoopType::Restart, false, 1, 1, 0},
      {"yoyo pair ends at the start", 2, LoopType::Yoyo, false, 0, 0, 0},
      {"with inner callbacks", 1, LoopType::Restart, true, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    float a = 0, b = 0;
    int inner = 0, done = 0;
    SequenceHandle s = w.tweens().Sequence();
    s.Append(w.tweens().To(&a, 1.0f, 1.0f).OnComplete([&] { ++inner; }))
        .AppendCallback([&] { ++inner; })
        .Append(w.tweens().To(&b, 1.0f, 1.0f))
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++done; });
    // One frame puts the first tween partway, so the jump starts from a sequence in motion and not
    // from an untouched one.
    w.Step(kDt);
    if (c.innerCallbacks) s.Complete(true);
    else s.Kill(true);
    EXPECT_FLOAT_EQ(a, c.a);
    EXPECT_FLOAT_EQ(b, c.b);
    EXPECT_EQ(inner, c.innerCalls);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s.IsActive());
  }
}

TEST_F(SequenceTest, SequenceKeptInATweenHandle) {
  float inner = 0, outer = 0;
  // A sequence can be held as a plain tween handle and still be controlled as a whole. After one
  // frame inner is at 0.5, and with a time scale of 0 it stays there for the next two.
  TweenHandle range = tweens.Sequence().Append(Lin(&inner, 1, 0.5f)).Join(Lin(&outer, 1, 1));
  Frames(1);
  range.SetTimeScale(0);  // frozen through the plain handle
  Frames(2);
  EXPECT_FLOAT_EQ(inner, 0.5f);
  range.Kill();
  EXPECT_FALSE(range.IsActive());
}

TEST_F(SequenceTest, NestedSequencePlaysAsOneStep) {
  float a = 0, b = 0, c = 0;
  SequenceHandle inner = tweens.Sequence().Append(Lin(&a, 1, 0.5f)).Append(Lin(&b, 1, 0.5f));
  // The inner sequence counts as one step of length 1, and c follows it from 1 to 1.5. When the
  // outer one loops, the nested values go back too: at 1.75 a is halfway again, while b and c are
  // back at 0. Both handles end after 12 frames, two passes of 1.5 seconds.
  SequenceHandle outer = tweens.Sequence().Append(inner).Append(Lin(&c, 1, 0.5f)).SetLoops(2);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(4);  // 1.75: second pass, a again from 0
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_FLOAT_EQ(c, 0);
  Frames(5);
  EXPECT_FLOAT_EQ(c, 1);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, InnerTweenWhoseTargetDiesStopsAndTheRestGoesOn) {
  GameObject* oldHead = world.CreateGameObject("OldHead");
  GameObject* newHead = world.CreateGameObject("NewHead");
  int done = 0;
  // The callback at 0.5 destroys oldHead just as its own tween ends, with half of the sequence
  // still to play. The pointer must not be used after that, so the check looks the object up by
  // name. The other head still has to reach scale 2, and OnComplete has to run once.
  tweens.Sequence()
      .Append(tweens.Scale(oldHead->transform(), 0.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { world.Destroy(oldHead); })
      .Append(tweens.Scale(newHead->transform(), 2.0f, 0.5f).SetEase(Ease::Linear).From(0.0f))
      .OnComplete([&] { ++done; });
  Frames(2);
  EXPECT_EQ(world.Find("OldHead"), nullptr);
  Frames(2);
  EXPECT_TRUE(Near(newHead->transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, KillByTargetReachesInsideSequences) {
  GameObject* go = world.CreateGameObject("Face");
  float other = 0;
  SequenceHandle s = tweens.Sequence().Append(tweens.Scale(go->transform(), 2.0f, 1.0f)).Join(Lin(&other, 1, 1));
  Frames(1);
  EXPECT_TRUE(tweens.IsTweening(go));
  // The count of 1 is the scale tween inside the sequence; the sequence itself is not tied to the
  // object and is not counted. Its scale is then compared exactly over two more frames, while the
  // joined tween reaches 0.75 on the sequence's clock.
  EXPECT_EQ(tweens.KillAll(go), 1);
  Vec3 frozen = go->transform().localScale();
  Frames(2);
  EXPECT_EQ(go->transform().localScale(), frozen);
  EXPECT_FLOAT_EQ(other, 0.75f);  // the sequence plays on without it
  EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, CallbackCanKillItsSequence) {
  float v = 0;
  // Declared before it is assigned, so the callback can capture it by reference and find the
  // finished handle when it runs. The callback sits at time 0, ahead of the tween, and kills the
  // sequence while it is working through its steps, so v is never moved.
  SequenceHandle s;
  s = tweens.Sequence().AppendCallback([&] { s.Kill(); }).Append(Lin(&v, 1, 1));
  Frames(3);
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KeptSequenceRewindsAndRestarts) {
  float a = 0, b = 5;
  // Without auto kill the sequence outlives its end and can be used again. Rewind puts back both
  // start values, b's 5 included, and leaves it stopped, as the idle frame after it shows. Restart
  // plays from the beginning, so at 0.75 a is done and b is halfway down.
  SequenceHandle s = tweens.Sequence().Append(Lin(&a, 1, 0.5f)).Append(Lin(&b, 0, 0.5f)).SetAutoKill(false);
  Frames(4);
  EXPECT_TRUE(s.IsComplete());
  s.Rewind();
  EXPECT_FLOAT_EQ(a, 0);
  EXPECT_FLOAT_EQ(b, 5);
  Frames(1);
  EXPECT_FLOAT_EQ(a, 0);
  s.Restart();
  Frames(3);
  EXPECT_FLOAT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 2.5f);
}

TEST_F(SequenceTest, EndlessSequenceRunsItsCallbacksEveryPass) {
  int beats = 0;
  // The interval gives each pass its length of 0.5. The frame that ends at 1.0 closes the second
  // pass and already runs the callback at the start of the third.
  tweens.Sequence().AppendCallback([&] { ++beats; }).AppendInterval(0.5f).SetLoops(-1);
  Frames(4);  // passes start at 0, 0.5 and 1.0
  EXPECT_EQ(beats, 3);
}

TEST_F(SequenceTest, MisuseIsRefusedWithAWarning) {
  CaptureSink log;
  float a = 0, b = 0;
  SequenceHandle s = tweens.Sequence().Append(Lin(&a, 1, 1));
  Frames(1);
  TweenHandle late = Lin(&b, 1, 1);
  // Here it is the sequence that has started, while the tween has not. Refusing leaves the tween
  // with the manager, so it moves by itself to 0.25 in the next frame.
  s.Append(late);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: cannot add a tween: the sequence has already started"));
  Frames(1);
  EXPECT_FLOAT_EQ(b, 0.25f);  // refused, so it plays on its own
  s.Append(s);
  SequenceHandle other = tweens.Sequence();
  // Now the roles are swapped: the sequence is new, but the tween has already moved, so it is
  // refused for a different reason.
  other.Append(late);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: cannot add a tween: the tween has already started"));
  TweenHandle endless = Lin(&b, 1, 1).SetLoops(-1);
  other.Append(endless);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sequence: endless loops inside a sequence play once"));
  // The endless tween is accepted but counted as a single pass of 1 second. A total of 1 also
  // shows that the refused tween added nothing.
  EXPECT_FLOAT_EQ(other.Duration(), 1);
}

}  // namespace
}  // namespace gobble
