#include "core/routine_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"

namespace gobble {
namespace {

// Binary-exact step, so elapsed time adds up without rounding.
constexpr float kStep = 0.125f;

class RoutineRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = world.CreateGameObject("runner")->AddComponent<RoutineRunner>();
    world.Step(kStep);  // the first pass adds the step of the frame it starts in
  }
  std::function<void(float)> Record() {
    return [this](float p) {
      progress.push_back(p);
      frames.push_back(world.time().frameCount);
    };
  }
  std::function<void()> Done() {
    return [this] { ++done; };
  }
  void StepUntilDone(int maxFrames) {
    for (int i = 0; i < maxFrames && done == 0; ++i) world.Step(kStep);
  }

  World world;
  RoutineRunner* runner = nullptr;
  std::vector<float> progress;
  std::vector<int64_t> frames;
  int done = 0;
};

TEST_F(RoutineRunnerTest, ZeroDurationCallsActionWithOneThenTheCallbackWithoutWaiting) {
  std::vector<std::string> order;
  runner->RunRoutine([&](float p) { order.push_back("action " + std::to_string(p)); }, 0.0f, {},
                     [&] { order.push_back("callback"); });
  EXPECT_EQ(order, (std::vector<std::string>{"action " + std::to_string(1.0f), "callback"}));
  EXPECT_EQ(world.routines().RunningCount(), 0u);
  world.Step(kStep);
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(RoutineRunnerTest, ElapsedTimeGrowsByTheFrameStepNotByTheDelay) {
  runner->RunRoutine(Record(), 1.0f, WaitSeconds{0.5f}, Done());
  StepUntilDone(200);
  ASSERT_EQ(done, 1);
  // Eight passes of one step each, then the final 1; a half-second delay would have given 0, 0.5, 1.
  EXPECT_EQ(progress, (std::vector<float>{0, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1}));
  // Yet every pass did wait the delay: half a second is four steps.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i] - frames[i - 1], 4) << "pass " << i;
}

TEST_F(RoutineRunnerTest, WithoutADelayEachPassWaitsOneFrameOnScaledTime) {
  world.time().timeScale = 0.5f;
  world.Step(kStep);  // scaled step is now kStep / 2
  frames.clear();
  runner->RunRoutine(Record(), 0.25f, {}, Done());
  StepUntilDone(50);
  ASSERT_EQ(done, 1);
  EXPECT_EQ(progress, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 1) << "pass " << i;
}

TEST_F(RoutineRunnerTest, DisablingTheRunnerEndsTheRoutineWithoutItsCallback) {
  runner->RunRoutine(Record(), 1.0f, {}, Done());
  world.Step(kStep, 2);
  runner->SetEnabled(false);
  const size_t calls = progress.size();
  world.Step(kStep, 20);
  EXPECT_EQ(progress.size(), calls);
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace gobble
