/*
 * Checks the drunk screen effect from the signal that starts it to the blit that draws it. Each
 * test fires signals on the bus, advances the world and reads both the effect's fading values and
 * the command list of the post-process run. Sober and drunk frames alike must yield exactly one
 * blit; what differs is whether it carries a material. The timings rest on one vial lasting 3 s:
 * 0.5 s in, hold until 2.5 s, 0.5 s out.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "camera/camera_rig.h"

namespace gobble {
namespace {

using testing::CameraRig;
using testing::kDt;

struct Frame {
  RenderTexture* src;
  RenderTexture* dst;
};

Frame Targets(CameraRig& r) {
  return {r.world.CreateAsset<RenderTexture>("picture", 540, 960), r.world.CreateAsset<RenderTexture>("screen", 540, 960)};
}

// What the pass draws this frame: none when the picture goes through unchanged.
const Material* Drawn(CameraRig& r, Frame f) {
  // A sober frame still has to be copied from source to destination, so one command is expected
  // even when its material is null. The early return keeps the index below valid if the list is
  // empty.
  std::vector<BlitCommand> cmds = r.world.render().RunPostProcess(*r.cam, *f.src, *f.dst);
  EXPECT_EQ(cmds.size(), 1u);
  if (cmds.empty()) return nullptr;
  EXPECT_EQ(cmds[0].source.Get(), f.src);
  EXPECT_EQ(cmds[0].destination.Get(), f.dst);
  return cmds[0].material.Get();
}

TEST(DrunkVision, APoisonVialFadesTheDistortionInHoldsAndFadesItOut) {
  CameraRig r;
  Frame f = Targets(r);
  EXPECT_EQ(Drawn(r, f), nullptr) << "sober: an unchanged copy";

  r.bus->Fire(PoisonVialSignal());
  EXPECT_TRUE(r.drunk->IsDrunk());
  r.Seconds(0.25f);  // halfway through the fade-in of 0.5 s
  EXPECT_GT(r.drunk->DistortAmp(), 0.0f);
  EXPECT_LT(r.drunk->DistortAmp(), r.drunk->_distortAmp);
  const Material* m = Drawn(r, f);
  ASSERT_NE(m, nullptr) << "drunk: drawn through the pass";
  EXPECT_EQ(m->shaderName(), drunk_vision::kShaderName);
  EXPECT_EQ(m->GetTexture("_MainTex"), f.src);
  // Every float the window's pass reads is written, with the fading values where they are now.
  const float now[] = {3, 0.45f, 1.2f, r.drunk->DistortAmp(), 9, 1.2f, r.drunk->Blur(), r.drunk->Vignette(), 0.2f};
  // Names and values are paired by index, so the two lists must agree in length and order. A
  // property added on one side stops the build here; a swapped pair shows up in the loop.
  static_assert(std::size(now) == std::size(drunk_vision::kFloatProperties));
  for (size_t i = 0; i < std::size(now); ++i)
    EXPECT_FLOAT_EQ(m->GetFloat(drunk_vision::kFloatProperties[i]), now[i]) << drunk_vision::kFloatProperties[i];
  // The vignette runs the other way from the other values: it rests at 1.5 and sinks to _vignette
  // as the effect comes in, so midway it lies between the two.
  EXPECT_GT(r.drunk->Vignette(), r.drunk->_vignette);
  EXPECT_LT(r.drunk->Vignette(), 1.5f);
  EXPECT_GT(r.drunk->Blur(), 0.0f);

  r.Seconds(0.5f);  // into the hold
  EXPECT_FLOAT_EQ(r.drunk->DistortAmp(), r.drunk->_distortAmp);
  EXPECT_FLOAT_EQ(r.drunk->Blur(), r.drunk->_blur);
  EXPECT_FLOAT_EQ(r.drunk->Vignette(), r.drunk->_vignette);
  r.Seconds(2.0f);  // the hold ends at 2.5 s, the fade-out is halfway at 2.75 s
  EXPECT_TRUE(r.drunk->IsDrunk());
  EXPECT_GT(r.drunk->Blur(), 0.0f);
  EXPECT_LT(r.drunk->Blur(), r.drunk->_blur) << "fading out";
  // About 3.05 s have passed since the vial, just beyond the end of the fade-out at 3 s.
  r.Seconds(0.3f);
  EXPECT_FALSE(r.drunk->IsDrunk());
  EXPECT_FLOAT_EQ(r.drunk->DistortAmp(), 0);
  EXPECT_FLOAT_EQ(r.drunk->Vignette(), 1.5f);
  EXPECT_EQ(Drawn(r, f), nullptr) << "sober again";
}

TEST(DrunkVision, ARefreshEndsTheEffectAtOnceAndTheNextFrameIsDrawnUnchanged) {
  CameraRig r;
  Frame f = Targets(r);
  r.bus->Fire(PoisonVialSignal());
  r.Seconds(0.3f);
  r.bus->Fire(PoisonVialSignal());  // a second vial runs beside the first
  // The first vial is now 0.9 s old and the second 0.6 s, so both are in their hold when the
  // refresh comes.
  r.Seconds(0.6f);
  ASSERT_TRUE(r.drunk->IsDrunk());
  r.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(r.drunk->IsDrunk());
  EXPECT_FLOAT_EQ(r.drunk->DistortAmp(), 0);
  EXPECT_FLOAT_EQ(r.drunk->Blur(), 0);
  EXPECT_FLOAT_EQ(r.drunk->Vignette(), 1.5f);
  r.world.Step(kDt);
  EXPECT_EQ(Drawn(r, f), nullptr);
  // Longer than a whole 3 s run, so a sequence that survived the refresh would have had time to
  // write its values again.
  r.Seconds(4);
  EXPECT_FALSE(r.drunk->IsDrunk()) << "no sequence left to turn it back on";
  EXPECT_FLOAT_EQ(r.drunk->DistortAmp(), 0);
}

TEST(DrunkVision, WithoutItsShaderThePictureGoesThroughUnchanged) {
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  world.BeginBatch();
  GameObject* go = world.CreateGameObject("cam");
  Camera* cam = go->AddComponent<Camera>();
  auto* drunk = go->AddComponent<DrunkVisionEffect>();
  drunk->_signalBus = bus;
  world.EndBatch();
  bus->Fire(PoisonVialSignal());
  auto* src = world.CreateAsset<RenderTexture>("a", 4, 4);
  auto* dst = world.CreateAsset<RenderTexture>("b", 4, 4);
  std::vector<BlitCommand> cmds = world.render().RunPostProcess(*cam, *src, *dst);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].material.Get(), nullptr);
}

}  // namespace
}  // namespace gobble
