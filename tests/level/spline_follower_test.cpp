/*
 * Runs a follower along short splines at a speed read from a shared asset and checks distance,
 * position, heading and completion. The fixture wires the speed and both callbacks before it hands
 * the follower its path, so the tests mostly just step the world. Completion destroys the
 * follower's object, so anything about the end has to be read through the callbacks or the Ref.
 */
#include <gtest/gtest.h>

#include "core/global_values.h"
#include "level/spline_follower.h"
#include "platform/engine/world.h"
#include "platform/spline/spline_container.h"

namespace gobble {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct FollowerFixture {
  World world;
  GlobalFloat* speed = world.CreateAsset<GlobalFloat>("speed");
  SplineContainer* path = nullptr;
  SplineFollower* follower = nullptr;
  // Turns false once the object is destroyed, whereas the raw follower pointer would dangle.
  Ref<GameObject> followerObject;
  int completes = 0;
  float moved = 0;

  explicit FollowerFixture(std::vector<Vec3> knots, float levelSpeed) {
    speed->SetValue(levelSpeed);
    path = world.CreateGameObject("Path")->AddComponent<SplineContainer>();
    path->spline() = Spline::Through(knots);
    world.BeginBatch();
    GameObject* go = world.CreateGameObject("Follower");
    follower = go->AddComponent<SplineFollower>();
    follower->_levelSpeed = speed;
    world.EndBatch();
    followerObject = go;
    follower->SetOnComplete([this] { ++completes; });
    follower->SetOnMove([this](float d) { moved += d; });
    follower->Init(path);
  }
};

TEST(SplineFollower, WalksAtTheLevelSpeedAndFacesAlongThePath) {
  FollowerFixture f({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, 6);
  f.world.Step(kDt, 60);
  EXPECT_NEAR(f.follower->Travelled(), 6.0f, 1e-3f);
  EXPECT_NEAR(f.moved, 6.0f, 1e-3f);
  EXPECT_NEAR(f.follower->Position().z, 6.0f, 0.05f);
  EXPECT_NEAR((f.follower->Rotation() * Vec3::Forward()).z, 1.0f, 1e-3f);
  EXPECT_EQ(f.completes, 0);
}

TEST(SplineFollower, ZeroSpeedStaysInPlaceAndNeverCompletes) {
  FollowerFixture f({{0, 0, 0}, {0, 0, 10}}, 0);
  f.world.Step(kDt, 300);
  EXPECT_EQ(f.follower->Travelled(), 0.0f);
  EXPECT_EQ(f.completes, 0);
  EXPECT_TRUE(f.followerObject);
}

TEST(SplineFollower, PathShorterThanOneFrameCompletesAtOnceAtTheEnd) {
  FollowerFixture f({{0, 0, 0}, {0, 0, 0.1f}}, 60);  // one frame travels 1 unit
  // The follower is gone after the frame: look at it from its last move.
  float travelled = -1, length = -2, z = -1;
  SplineFollower* follower = f.follower;
  // Replaces the fixture's move callback, so it has to add to moved itself; the readings are taken
  // while the follower still exists.
  f.follower->SetOnMove([&, follower](float d) {
    f.moved += d;
    travelled = follower->Travelled();
    length = follower->PathLength();
    z = follower->Position().z;
  });
  f.world.Step(kDt);
  EXPECT_EQ(f.completes, 1);
  // Travelled is capped at the path length of 0.1, while the callback's distance stays at 60 / 60
  // = 1 unit.
  EXPECT_NEAR(travelled, length, 1e-6f);
  EXPECT_NEAR(f.moved, 1.0f, 1e-4f) << "OnMove gets the full frame distance";
  EXPECT_NEAR(z, 0.1f, 1e-3f);
  EXPECT_FALSE(f.followerObject) << "the follower removes itself at the end of the frame";
}

TEST(SplineFollower, CurvedPathReportsTheTangentDirection) {
  FollowerFixture f({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 0);
  // Set after construction because the path length is known only then; until here the follower has
  // speed 0.
  f.speed->SetValue(f.follower->PathLength() / 2.0f);  // halfway after one second
  f.world.Step(kDt, 60);
  Vec3 fwd = f.follower->Rotation() * Vec3::Forward();
  EXPECT_GT(fwd.x, 0.1f) << "turning right along the bend";
  EXPECT_GT(fwd.z, 0.1f);
}

}  // namespace
}  // namespace gobble
