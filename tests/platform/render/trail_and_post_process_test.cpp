/*
 * Checks trails, which record where their object has been, and post-processing, which turns a
 * camera's effects into a list of blit commands. The trail tests move an object, step the world
 * and count the points that were added or have expired. The post-process tests need no stepping:
 * they call RunPostProcess with a source and a destination and look at the commands it returns.
 * Effects take part by calling Blit from OnRenderImage, and that works only while such a pass is
 * running.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace gobble::testing {
namespace {

// A power of two, so frame times add up without rounding and points expire in a predictable frame.
constexpr float kDt = 1.0f / 64.0f;

// Moves its object one unit along z per frame.
struct Mover : Component {
  GOBBLE_COMPONENT(Mover)
 public:
  // A full unit per frame is well beyond the trail's minimum distance, so every frame adds a
  // point.
  void Update() override { transform().Translate({0, 0, 1}, Transform::Space::World); }
};

TrailRenderer* MovingTrail(World& world) {
  GameObject* coin = world.CreateGameObject("coin");
  coin->AddComponent<Mover>();
  auto* trail = coin->AddComponent<TrailRenderer>();
  trail->time = 8 * kDt;
  return trail;
}

TEST(Trail, FollowsTheObjectAndDropsPointsOlderThanItsTime) {
  World world;
  TrailRenderer* trail = MovingTrail(world);
  world.Step(kDt, 3);
  ASSERT_EQ(trail->positionCount(), 3);
  EXPECT_EQ(trail->GetPosition(0), (Vec3{0, 0, 1}));  // oldest first, after the frame's move
  EXPECT_EQ(trail->GetPosition(2), (Vec3{0, 0, 3}));
  // The object is now at z = 23 and only the last 8 points are young enough, 16 to 23, with the
  // newest at index 7.
  world.Step(kDt, 20);
  EXPECT_EQ(trail->positionCount(), 8);
  EXPECT_EQ(trail->GetPosition(7), (Vec3{0, 0, 23}));

  // Stops new points only; the old ones keep ageing. Seven frames remove seven of the 8, and the
  // next removes the last.
  trail->emitting = false;
  world.Step(kDt, 7);
  EXPECT_EQ(trail->positionCount(), 1);
  world.Step(kDt);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(Trail, StandingStillAddsNoPointsCloserThanTheMinimumDistance) {
  World world;
  auto* trail = world.CreateGameObject("still")->AddComponent<TrailRenderer>();
  // Long enough that nothing expires, so the count depends on distance alone.
  trail->time = 100;
  // The first frame places a point and the other nine find the object still on it.
  world.Step(kDt, 10);
  EXPECT_EQ(trail->positionCount(), 1);
  trail->transform().SetPosition({0, 0, 0.05f});
  world.Step(kDt);
  EXPECT_EQ(trail->positionCount(), 1);
  // The distance is measured from the last recorded point, at z = 0, not from the skipped position
  // at 0.05.
  trail->transform().SetPosition({0, 0, 0.2f});
  world.Step(kDt);
  EXPECT_EQ(trail->positionCount(), 2);
}

TEST(Trail, ReadUpToNPointsAndWriteThemBack) {
  World world;
  TrailRenderer* trail = MovingTrail(world);
  // One second is 64 frames, so all 50 points are still there to be read.
  trail->time = 1;
  world.Step(kDt, 50);
  ASSERT_EQ(trail->positionCount(), 50);

  // A fixed buffer of 40: the oldest 40 points.
  std::array<Vec3, 40> buf{};
  ASSERT_EQ(trail->GetPositions(buf), 40);
  EXPECT_EQ(buf[39], trail->GetPosition(39));
  for (Vec3& p : buf) p.x = 5;
  trail->SetPositions(buf);
  EXPECT_EQ(trail->GetPosition(39).x, 5.0f);
  EXPECT_EQ(trail->GetPosition(40).x, 0.0f);  // beyond the buffer: untouched

  // A buffer longer than the trail writes only the live points.
  trail->Clear();
  trail->AddPosition({1, 1, 1});
  // Writes as many points as both sides have, here one, and never lengthens the trail.
  trail->SetPositions(buf);
  EXPECT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0), buf[0]);
  EXPECT_EQ(trail->GetPositions(buf), 1);
}

TEST(Trail, HidingTheObjectClearsTheTrail) {
  World world;
  TrailRenderer* trail = MovingTrail(world);
  world.Step(kDt, 5);
  ASSERT_GT(trail->positionCount(), 0);
  trail->gameObject().SetActive(false);
  // Cleared at once, without a step, so the trail cannot reach from the old place to wherever the
  // object reappears.
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(world.render().renderers().empty());
  trail->gameObject().SetActive(true);
  world.Step(kDt);
  EXPECT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(world.render().renderers(), std::vector<Renderer*>{trail});
}

// ---------------------------------------------------------------------------------------
// Post-processing

struct DrunkVision : PostProcessEffect {
  GOBBLE_COMPONENT(DrunkVision)
 public:
  // Null selects the plain copy.
  Material* material = nullptr;
  int calls = 0;
  void OnRenderImage(const RenderTexture& source, RenderTexture& destination) override {
    // Counted before the blit, so it shows whether the effect ran whatever it recorded.
    ++calls;
    if (material)
      Blit(source, destination, material);
    else
      Blit(source, destination);
  }
};

struct Throwing : PostProcessEffect {
  GOBBLE_COMPONENT(Throwing)
 public:
  void OnRenderImage(const RenderTexture&, RenderTexture&) override { throw std::runtime_error("shader failed"); }
};

// The world comes first because the camera and both textures are made through it during
// initialisation.
struct PostProcessScene {
  World world;
  Camera* cam = world.CreateGameObject("cam")->AddComponent<Camera>();
  RenderTexture* src = world.CreateAsset<RenderTexture>("camera target", 540, 960);
  RenderTexture* dst = world.CreateAsset<RenderTexture>("screen", 540, 960);
};

TEST(PostProcess, WithoutEffectsNothingIsRecorded) {
  PostProcessScene s;
  EXPECT_TRUE(s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst).empty());
}

TEST(PostProcess, CopiesUnchangedOrDrawsThroughTheMaterial) {
  PostProcessScene s;
  auto* fx = s.cam->gameObject().AddComponent<DrunkVision>();
  auto cmds = s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].source.Get(), s.src);
  EXPECT_EQ(cmds[0].destination.Get(), s.dst);
  EXPECT_FALSE(cmds[0].material);  // a plain copy

  Shader* shader = s.world.render().RegisterShader("Custom/DrunkVision");
  shader->AddTexture("_MainTex").AddFloat("_DistortAmp", 0.02f);
  fx->material = s.world.CreateAsset<Material>("drunk", shader);
  cmds = s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].material.Get(), fx->material);

  fx->SetEnabled(false);
  EXPECT_TRUE(s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst).empty());
  // Two passes ran the effect; the third skipped it because it was disabled, so it was not even
  // called.
  EXPECT_EQ(fx->calls, 2);
}

TEST(PostProcess, SeveralEffectsChainThroughTemporariesInComponentOrder) {
  PostProcessScene s;
  auto* first = s.cam->gameObject().AddComponent<DrunkVision>();
  auto* second = s.cam->gameObject().AddComponent<DrunkVision>();
  auto* third = s.cam->gameObject().AddComponent<DrunkVision>();
  // Three effects need two textures in between: source to first, first to second, second to
  // destination.
  auto cmds = s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst);
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].source.Get(), s.src);
  EXPECT_EQ(cmds[2].destination.Get(), s.dst);
  for (size_t i = 0; i + 1 < cmds.size(); ++i) {
    EXPECT_EQ(cmds[i].destination.Get(), cmds[i + 1].source.Get());  // each reads what the last wrote
    EXPECT_NE(cmds[i].destination.Get(), s.dst);
    EXPECT_EQ(cmds[i].destination->width, 540);
  }
  // The middle effect reads one temporary and writes the other; with a single one it would
  // overwrite its own input.
  EXPECT_NE(cmds[0].destination.Get(), cmds[1].destination.Get());
  EXPECT_EQ(first->calls + second->calls + third->calls, 3);
}

TEST(PostProcess, AThrowingEffectIsLoggedAndBlitsOutsideAPassAreIgnored) {
  PostProcessScene s;
  s.cam->gameObject().AddComponent<Throwing>();
  CaptureSink log;
  // The exception stays inside the pass, and an effect that threw before blitting leaves no
  // command.
  auto cmds = s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst);
  EXPECT_TRUE(cmds.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Throwing.OnRenderImage: shader failed"));

  s.world.render().Blit(*s.src, *s.dst);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Blit outside a post-process pass is ignored"));
  // The throwing effect is still on the camera and runs first, so this pass also shows that a
  // failure does not keep later effects from drawing.
  auto* fx = s.cam->gameObject().AddComponent<DrunkVision>();
  EXPECT_EQ(s.world.render().RunPostProcess(*s.cam, *s.src, *s.dst).size(), 1u);  // the stray blit did not leak in
  EXPECT_EQ(fx->calls, 1);
}

}  // namespace
}  // namespace gobble::testing
