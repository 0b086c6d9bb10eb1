/*
 * Pins down what a ray query reports: the nearest volume ahead with its distance, point and
 * normal, and which volumes it passes over. Most tests build a RayWorld, a fixed row of volumes
 * under one parent, and fire rays through its Cast, which turns the answer into an object name and
 * keeps the full hit for the checks that follow. Casts made right after a transform change, with
 * no step between, show that queries work from the current poses. The last test steps a long
 * moving level and works out the expected wall by arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_test_util.h"

namespace gobble::testing {
namespace {

// Three volumes on the z axis at 5 (layer 3), 10 (layer 5, a trigger) and 15 (layer 5).
struct RayWorld : TriggerWorld {
  // The volumes share one parent, so moving, turning or switching off Level acts on the whole row.
  // Their front faces lie at z 4.5, 9.5 and 14.5, the distances the tests count on.
  RayWorld() {
    GameObject* level = Object("Level", {0, 0, 0});
    Box("Near", {0, 0, 5}, {1, 1, 1}, false, &level->transform())->layer = 3;
    Box("Mid", {0, 0, 10}, {1, 1, 1}, true, &level->transform())->layer = 5;
    Ball("Far", {0, 0, 15}, 0.5f, false, &level->transform())->layer = 5;
  }
  std::string Cast(Ray ray, float maxDistance = 1e30f, LayerMask mask = LayerMask::Everything()) {
    RaycastHit hit;
    if (!world.physics().Raycast(ray, maxDistance, mask, hit)) return "none";
    // Stored only on a hit: after "none", last still holds the result of an earlier cast.
    last = hit;
    return hit.gameObject->name;
  }
  RaycastHit last;
};

const Ray kDown{{0, 0, 0}, {0, 0, 1}};

TEST(Raycast, NearestHitWithPointNormalAndDistance) {
  RayWorld w;
  EXPECT_EQ(w.Cast(kDown), "Near");
  EXPECT_FLOAT_EQ(w.last.distance, 4.5f);
  EXPECT_TRUE(ApproxEqual(w.last.point, {0, 0, 4.5f}));
  EXPECT_TRUE(ApproxEqual(w.last.normal, {0, 0, -1}));
  EXPECT_EQ(w.last.collider, w.ColliderOf("Near"));
  // Coming from behind, the ray meets the back of the ball at 15 + 0.5 = 15.5, so it travels 30 -
  // 15.5 = 14.5.
  EXPECT_EQ(w.Cast(Ray({0, 0, 30}, {0, 0, -1})), "Far");
  EXPECT_NEAR(w.last.distance, 14.5f, 1e-5f);
  EXPECT_TRUE(ApproxEqual(w.last.normal, {0, 0, 1}));
}

TEST(Raycast, LayerMaskTriggersAndDistanceLimits) {
  struct Case {
    const char* what;
    Ray ray;
    float maxDistance;
    LayerMask mask;
    const char* hit;
  };
  // The distance limit is inclusive: 4.5 reaches the near face and 4.49 does not. With 9.6 on
  // layer 5 the trigger's face at 9.5 is in range but the ball at 14.5 is not. A volume that holds
  // the origin is passed over, so the ray from inside the ball goes back to Mid's rear face.
  const Case cases[] = {
      {"everything", kDown, 1e30f, LayerMask::Everything(), "Near"},
      {"layer 5 skips the near wall and hits the trigger", kDown, 1e30f, LayerMask::GetMask(5), "Mid"},
      {"layers 3 and 5", kDown, 1e30f, LayerMask::GetMask(3, 5), "Near"},
      {"no layer in the mask", kDown, 1e30f, LayerMask::GetMask(0, 1, 2), "none"},
      {"nothing", kDown, 1e30f, LayerMask::Nothing(), "none"},
      {"short of the near face", kDown, 4.49f, LayerMask::Everything(), "none"},
      {"exactly at the near face", kDown, 4.5f, LayerMask::Everything(), "Near"},
      {"limit reaches the trigger only", kDown, 9.6f, LayerMask::GetMask(5), "Mid"},
      {"pointing away", Ray({0, 0, 0}, {0, 0, -1}), 1e30f, LayerMask::Everything(), "none"},
      {"passing beside", Ray({0.6f, 0, 0}, {0, 0, 1}), 1e30f, LayerMask::Everything(), "none"},
      {"starting inside the near wall", Ray({0, 0, 5}, {0, 0, 1}), 1e30f, LayerMask::Everything(), "Mid"},
      {"starting inside the ball", Ray({0, 0, 15}, {0, 0, -1}), 1e30f, LayerMask::Everything(), "Mid"},
      {"slanted into the ball from the side", Ray({-5, 0, 15}, {1, 0, 0}), 1e30f, LayerMask::Everything(), "Far"},
  };
  RayWorld w;
  for (const Case& c : cases) EXPECT_EQ(w.Cast(c.ray, c.maxDistance, c.mask), c.hit) << c.what;
}

TEST(Raycast, SkipsDisabledInactiveAndDestroyedVolumes) {
  RayWorld w;
  // Each change takes away the volume nearest to the origin, so the next cast must uncover the one
  // behind it.
  w.ColliderOf("Near")->SetEnabled(false);
  EXPECT_EQ(w.Cast(kDown), "Mid");
  w.Named("Mid")->SetActive(false);
  EXPECT_EQ(w.Cast(kDown), "Far");
  w.Named("Level")->SetActive(false);
  EXPECT_EQ(w.Cast(kDown), "none");
  w.Named("Level")->SetActive(true);
  w.Named("Mid")->SetActive(true);
  w.ColliderOf("Near")->SetEnabled(true);
  EXPECT_EQ(w.Cast(kDown), "Near");
  // Destroyed during a frame: gone for rays at once, freed at the end of the frame.
  std::string seen;
  GameObject* probe = w.Object("Probe", {0, 0, 100});
  struct Caster : Component {
    GOBBLE_COMPONENT(Caster)
   public:
    std::string* out = nullptr;
    GameObject* victim = nullptr;
    void Update() override {
      // The ray is cast in the same Update as the Destroy, so a volume still waiting to be freed
      // must already be ignored.
      world().Destroy(victim);
      RaycastHit hit;
      *out = world().physics().Raycast(kDown, hit) ? hit.gameObject->name : "none";
    }
  };
  auto* caster = probe->AddComponent<Caster>();
  caster->out = &seen;
  caster->victim = w.Named("Near");
  w.world.Step(1.0f / 60);
  EXPECT_EQ(seen, "Mid");
}

TEST(Raycast, SeesTransformsAsTheyAreNowWithoutAStep) {
  RayWorld w;
  Transform& level = w.Named("Level")->transform();
  level.SetLocalPosition({0, 0, -5});
  EXPECT_EQ(w.Cast(kDown), "Mid");  // the near wall now holds the origin
  EXPECT_FLOAT_EQ(w.last.distance, 4.5f);
  level.SetLocalPosition({0, 0, 0});
  // A quarter turn swings the row from the z axis onto the x axis, out of the way of kDown.
  level.SetLocalRotation(Quat::Euler(0, 90, 0));
  EXPECT_EQ(w.Cast(kDown), "none");
  Vec3 along = level.rotation() * Vec3::Forward();
  EXPECT_EQ(w.Cast(Ray({0, 0, 0}, along)), "Near");
  EXPECT_NEAR(w.last.distance, 4.5f, 1e-4f);
  level.SetLocalScale({2, 2, 2});
  EXPECT_EQ(w.Cast(Ray({0, 0, 0}, along)), "Near");
  EXPECT_NEAR(w.last.distance, 9.0f, 1e-4f);  // centre at 10, half size 1
}

TEST(Raycast, OriginInsideAGroupOfVolumesAndTiesGoToTheOlderCollider) {
  TriggerWorld w;
  GameObject* a = w.Box("A", {0, 0, 3}, {1, 1, 1}, true);
  GameObject* b = w.Box("B", {0, 0, 3}, {1, 1, 1}, false);
  RaycastHit hit;
  ASSERT_TRUE(w.world.physics().Raycast(kDown, hit));
  EXPECT_EQ(hit.gameObject, a);
  // B wins the tie now although object A is older: the order follows the age of the collider, and
  // A's new one is younger than B's.
  w.world.Destroy(a->GetComponent<Collider>());
  a->AddComponent<BoxCollider>(Vec3{1, 1, 1});
  ASSERT_TRUE(w.world.physics().Raycast(kDown, hit));
  EXPECT_EQ(hit.gameObject, b);
}

TEST(Raycast, AllHitsNearestFirst) {
  RayWorld w;
  auto hits = w.world.physics().RaycastAll(kDown);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name, "Near");
  EXPECT_EQ(hits[1].gameObject->name, "Mid");
  EXPECT_EQ(hits[2].gameObject->name, "Far");
  EXPECT_NEAR(hits[2].distance, 14.5f, 1e-5f);
  // The mask drops Near and the limit of 12 drops Far at 14.5, which leaves Mid.
  EXPECT_EQ(w.world.physics().RaycastAll(kDown, 12, LayerMask::GetMask(5)).size(), 1u);
}

TEST(Raycast, ManyVolumesOnAMovingLevel) {
  // A long level: rays must find the right volume far from the level's origin, too.
  TriggerWorld w;
  GameObject* level = w.Object("Level", {0, 0, 0});
  for (int i = 0; i < 500; ++i) {
    // Five lanes at x -4, -2, 0, 2 and 4, with one wall every 4 units of z. Only walls with i % 5
    // == 2 stand in the path of kDown.
    GameObject* go = w.Box("W" + std::to_string(i), {static_cast<float>(i % 5) * 2 - 4, 0, 4.0f * i}, {1, 1, 1}, false,
                           &level->transform());
    go->layer = 7;
  }
  for (int frame = 0; frame < 60; ++frame) {
    float z = 30.0f * frame;
    level->transform().SetLocalPosition({0, 0, -z});
    w.Step();
    // Wall n has its front face at 4n - 0.5, so the first one not behind or around the origin is
    // ceil((z + 0.5) / 4). In frame 1, z is 30 and that gives 8; the lane search moves on to 12,
    // whose face is 48 - 30 - 0.5 = 17.5 away.
    int next = static_cast<int>(std::ceil((z + 0.5f) / 4.0f));
    // Find the first wall in lane 2 (x = 0) ahead of the origin.
    while (next % 5 != 2) ++next;
    RaycastHit hit;
    ASSERT_TRUE(w.world.physics().Raycast(kDown, 1e30f, LayerMask::GetMask(7), hit)) << frame;
    EXPECT_EQ(hit.gameObject->name, "W" + std::to_string(next)) << frame;
    EXPECT_NEAR(hit.distance, 4.0f * next - z - 0.5f, 1e-3f) << frame;
  }
}

}  // namespace
}  // namespace gobble::testing
