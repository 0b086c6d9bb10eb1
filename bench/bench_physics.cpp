// One moving player volume against N trigger volumes laid along a 2,000-unit track under one
// moving level root: our physics step against a plain scan that tests every trigger against
// the player with the same narrow test and no broadphase.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace {

using namespace gobble;

class Counter : public Component {
  GOBBLE_COMPONENT(Counter)
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

struct Track {
  static constexpr float kLength = 2000;
  World world;
  GameObject* level = nullptr;
  GameObject* player = nullptr;
  Collider* playerVolume = nullptr;
  Counter* counter = nullptr;
  std::vector<Collider*> triggers;
  int frame = 0;

  // underHolder: the level hangs below a still holder object, so no marker or root tells the
  // physics which object moves as a whole.
  explicit Track(int n, bool underHolder = false) {
    GameObject* holder = underHolder ? world.CreateGameObject("Holder") : nullptr;
    level = world.CreateGameObject("Level", holder ? &holder->transform() : nullptr);
    for (int i = 0; i < n; ++i) {
      GameObject* t = world.CreateGameObject("Pickup", &level->transform());
      float z = kLength * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
      t->transform().SetLocalPosition({2.0f * static_cast<float>(i % 3 - 1), 0.5f, z});
      if (i % 4 == 0) t->transform().SetLocalEulerAngles({0, 30, 0});
      if (i % 5 == 0)
        triggers.push_back(t->AddComponent<SphereCollider>(0.4f, true));
      else
        triggers.push_back(t->AddComponent<BoxCollider>(Vec3{1, 1, 0.5f}, true));
    }
    player = world.CreateGameObject("Player");
    GameObject* volume = world.CreateGameObject("PlayerVolume", &player->transform());
    volume->transform().SetLocalPosition({0, 0.8f, 0});
    playerVolume = volume->AddComponent<BoxCollider>(Vec3{0.8f, 1.6f, 0.8f}, true);
    counter = volume->AddComponent<Counter>();
  }

  // The level runs towards the player, who swerves between the lanes.
  void Move() {
    ++frame;
    float z = std::fmod(static_cast<float>(frame) * 0.25f, kLength);
    level->transform().SetLocalPosition({0, 0, -z});
    player->transform().SetLocalPosition({2.2f * std::sin(static_cast<float>(frame) * 0.05f), 0, 0});
  }
};

void StepTrack(benchmark::State& state, bool underHolder) {
  Track track(static_cast<int>(state.range(0)), underHolder);
  PhysicsWorld& physics = track.world.physics();
  physics.Step(1.0f / 60);
  GOBBLE_COUNT_ALLOCS(state, {
    for (auto _ : state) {
      track.Move();
      physics.Step(1.0f / 60);
    }
  });
  benchmark::DoNotOptimize(track.counter->enters);
  state.counters["enters/frame"] =
      benchmark::Counter(static_cast<double>(track.counter->enters) / static_cast<double>(track.frame));
}

void BM_TriggerStep(benchmark::State& state) { StepTrack(state, false); }
void BM_TriggerStepUnderHolder(benchmark::State& state) { StepTrack(state, true); }

void BM_TriggerScan(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  int overlaps = 0;
  for (auto _ : state) {
    track.Move();
    WorldShape player = track.playerVolume->ComputeWorldShape();
    for (Collider* c : track.triggers)
      if (c->isActiveAndEnabled() && Overlap(player, c->ComputeWorldShape())) ++overlaps;
    benchmark::DoNotOptimize(overlaps);
  }
  state.counters["overlaps/frame"] = benchmark::Counter(static_cast<double>(overlaps) / static_cast<double>(track.frame));
}

BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TriggerStepUnderHolder)->Arg(10000);
BENCHMARK(BM_TriggerScan)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
