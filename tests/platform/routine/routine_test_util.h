#pragma once
// Shared by the routine tests: a component with pluggable hooks, a counter of live coroutine
// frames, and a world fixture stepped at 60 frames per second.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/routine/routine.h"

namespace gobble::routine_test {

constexpr float kDt = 1.0f / 60.0f;

using Frames = std::vector<int64_t>;
using Lines = std::vector<std::string>;

inline int64_t FrameOf(const World& w) { return w.time().frameCount; }

class Host : public Component {
  GOBBLE_COMPONENT(Host)

 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};

// Lives in a routine's frame: the count drops when the frame is destroyed.
class Alive {
 public:
  explicit Alive(int& count) : count_(count) { ++count_; }
  ~Alive() { --count_; }
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;

 private:
  int& count_;
};

class RoutineTest : public ::testing::Test {
 protected:
  Host* Spawn(const std::string& name, Transform* parent = nullptr) {
    return world.CreateGameObject(name, parent)->AddComponent<Host>();
  }
  int64_t Frame() const { return FrameOf(world); }
  void Run(int n) { world.Step(kDt, n); }
  RoutineScheduler& routines() { return world.routines(); }

  // Frame counters outlive the world: routines still running at the end of a test are
  // destroyed with it.
  int alive = 0;
  int alive2 = 0;
  World world;
  CaptureSink log;
  Host* host = Spawn("host");
};

}  // namespace gobble::routine_test
