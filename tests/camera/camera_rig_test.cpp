/*
 * Tests how the camera components behave together on a CameraRig: following, damping, falls, tall
 * stacks, scripted poses, elevator looks, shakes and layer visibility. Each test builds a fresh
 * rig, changes the player, a shared value or the bus, and then steps frames. Signals are handled
 * while they are fired, but following and gliding need steps, so where a check stands relative to
 * a step is part of what it tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_rig.h"

namespace gobble {
namespace {

using testing::CameraRig;
using testing::kDt;

// Compares each axis by itself, so the total distance may be somewhat above tol. A tolerance of 0
// asks for exact equality.
void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Angle of the view direction below the horizon in degrees. The y component is negated so that
// looking down is positive: a turn of 60 about x gives 60.
float Pitch(Quat q) {
  Vec3 f = q * Vec3::Forward();
  return std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z)) * 57.29578f;
}

TEST(CameraRig, TheGhostKeepsItsOffsetAndFollowsTheSidewaysMovesInPart) {
  CameraRig r;
  ExpectNear(r.Ghost(), CameraRig::kStart, 1e-4f, "at rest");
  r.player->transform().SetPosition({1.5f, 0, 0});
  r.world.Step(kDt);
  ExpectNear(r.Ghost(), {0.75f, 9, -5.5f}, 1e-4f, "half the player's x, the offset elsewhere");
  // A climb of the target carries the ghost with it (the x rule applies whatever the offset).
  r.player->transform().SetPosition({-2, 1, 0});
  r.world.Step(kDt);
  ExpectNear(r.Ghost(), {-1, 10, -5.5f}, 1e-4f, "follows up and sideways");
}

TEST(CameraRig, TheCameraChasesTheGhostWithDampingAndSaysWhenItHasCaughtUp) {
  CameraRig r;
  EXPECT_FALSE(r.camMoving->Value()) << "starts on the ghost";
  // Puts the ghost at x 1, so the limits below say that one frame covers some of the way but less
  // than half.
  r.player->transform().SetPosition({2, 0, 0});
  r.world.Step(kDt);
  EXPECT_LT(r.CamPos().x, 0.5f) << "one frame does not reach the ghost";
  EXPECT_GT(r.CamPos().x, 0.0f) << "but moves towards it";
  EXPECT_TRUE(r.camMoving->Value());
  // Starts at 1 for the frame stepped above. The cap of 300 ends the loop if the camera never
  // reports that it has caught up.
  int frames = 1;
  while (r.camMoving->Value() && frames < 300) {
    r.world.Step(kDt);
    ++frames;
  }
  EXPECT_LT(frames, 60) << "a damping of 0.12 s catches up within a second";
  // Caught up means close enough, not equal; the remaining distance is closed during the second
  // that follows.
  EXPECT_LE(Distance(r.CamPos(), r.Ghost()), 0.1f);
  r.Seconds(1);
  ExpectNear(r.CamPos(), r.Ghost(), 1e-3f, "settled");
}

TEST(CameraRig, AFallStopsTheCameraAndARevivesGlidesItBack) {
  CameraRig r;
  // Fired before the player moves, so the camera has already stopped when its target drops.
  r.bus->Fire(PlayerFallSignal());
  r.player->transform().SetPosition({2, -3, 0});
  Vec3 before = r.CamPos();
  r.Seconds(0.5f);
  ExpectNear(r.CamPos(), before, 1e-5f, "stays where it is and watches the fall");
  r.bus->Fire(PlayerReviveSignal());
  r.world.Step(kDt);
  EXPECT_GT(Distance(r.CamPos(), before), 1e-3f) << "moves again";
  // A player at (2, -3, 0) puts the ghost near (1, 6, -5.5), about 3.2 from where the camera
  // waited. A single damped frame must leave most of that distance.
  EXPECT_GT(Distance(r.CamPos(), r.Ghost()), 0.5f) << "with its damping, not in one jump";
  r.Seconds(1);
  ExpectNear(r.CamPos(), r.Ghost(), 1e-2f, "back on the ghost");
}

TEST(CameraRig, ATallStackLiftsAndPullsBackTheCameraUnlessTheGhostIsLocked) {
  CameraRig r;
  r.stackHeight->SetValue(5);  // two above the maximum
  r.world.Step(kDt);
  ExpectNear(r.Ghost(), CameraRig::kStart + Vec3{0, 2, -2}, 1e-4f, "up by 2, back by 2");
  r.stackHeight->SetValue(2.5f);
  r.world.Step(kDt);
  ExpectNear(r.Ghost(), CameraRig::kStart, 1e-4f, "a lower stack gives no compensation");

  Vec3 pose{0, 5, 3};
  // A duration of 0 places the ghost at the pose at once and locks it there.
  r.bus->Fire(CamAdjustmentSignal(pose, Quat::Identity(), 0));
  // Both changes would move an unlocked ghost: 9 is 6 above the maximum height, and x 2 would
  // shift it sideways by 1. Neither may show.
  r.stackHeight->SetValue(9);
  r.player->transform().SetPosition({2, 0, 0});
  r.world.Step(kDt);
  EXPECT_TRUE(r.ghost->IsLocked());
  ExpectNear(r.Ghost(), pose, 1e-5f, "locked at the end-of-level pose");
  EXPECT_NEAR(r.height->Offset().y, 0, 1e-6f) << "changes while locked are ignored";

  // Returns the player to the origin, so the expected place after the refresh is exactly the start
  // position.
  r.player->transform().SetPosition({});
  // A height of 8 would call for 5 of compensation. It is set just before the refresh to show that
  // the refresh clears the offset and does not take up the current height.
  r.stackHeight->SetValue(8);
  r.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(r.ghost->IsLocked());
  ExpectNear(r.Ghost(), CameraRig::kStart, 1e-5f, "back at its place");
  EXPECT_NEAR(r.height->Offset().y, 0, 1e-6f) << "a refresh clears the compensation";
  // No step since the refresh: the camera is moved within the signal, without the damping it has
  // elsewhere.
  ExpectNear(r.CamPos(), CameraRig::kStart, 1e-5f, "the camera snaps to the ghost");
}

TEST(CameraRig, AnAdjustmentWithADurationGlidesTheGhostThere) {
  CameraRig r;
  Quat down = Quat::Euler(60, 0, 0);
  r.bus->Fire(CamAdjustmentSignal({0, 4, 2}, down, 1.0f));
  r.Seconds(0.5f);
  // Halfway from 9 to 4 is 6.5. The tolerance of 0.2 leaves room for a frame or two, since one
  // frame moves the ghost by about 0.08.
  EXPECT_NEAR(r.Ghost().y, (9 + 4) * 0.5f, 0.2f) << "linear, halfway";
  // Brings the total to 1.1 s, just past the end of the glide.
  r.Seconds(0.6f);
  ExpectNear(r.Ghost(), {0, 4, 2}, 1e-4f, "arrived");
  EXPECT_NEAR(Pitch(r.ghostObject->transform().rotation()), 60, 0.1f);
}

TEST(CameraRig, AnElevatorLookLastsItsStretchOfTrackAtTheLevelSpeed) {
  CameraRig r;
  float restPitch = Pitch(r.ghostObject->transform().rotation());
  // Set before the signal. The look is measured in track time, so at half speed 2 s of it take 2 /
  // 0.5 = 4 s of play.
  r.dial->value = 0.5f;
  r.bus->Fire(ElevatorSignal(3, -20, 2));  // height, angle, duration
  r.world.Step(kDt);
  EXPECT_TRUE(r.rotate->IsRotated());
  EXPECT_NEAR(Pitch(r.ghostObject->transform().rotation()), restPitch - 20, 0.1f) << "pitched by the angle";
  // Swung about the target: the same distance from it, lower in front of a climb.
  EXPECT_NEAR(Distance(r.Ghost(), {}), Distance(CameraRig::kStart, {}), 1e-3f);
  EXPECT_LT(r.Ghost().y, CameraRig::kStart.y);
  // With the frame already stepped this makes about 3.92 s, just short of the 4 s. The further 0.2
  // s goes past the end.
  r.Seconds(3.9f);
  EXPECT_TRUE(r.rotate->IsRotated()) << "2 s of track at half speed is 4 s of play";
  r.Seconds(0.2f);
  EXPECT_FALSE(r.rotate->IsRotated());
  EXPECT_NEAR(Pitch(r.ghostObject->transform().rotation()), restPitch, 1e-3f);
  // The pitch is back when the look ends, and the position is compared after one more frame of
  // following.
  r.world.Step(kDt);
  ExpectNear(r.Ghost(), CameraRig::kStart, 1e-4f, "back on its offset");

  r.bus->Fire(ElevatorSignal(3, 15, 2));
  r.world.Step(kDt);
  // Comes one frame into a 2 s look, so the end seen below is due to the fall and not to time
  // running out. The checks follow without a step.
  r.bus->Fire(RampFallSignal());
  EXPECT_FALSE(r.rotate->IsRotated()) << "a ramp fall ends the look at once";
  EXPECT_NEAR(Pitch(r.ghostObject->transform().rotation()), restPitch, 1e-3f);
}

TEST(CameraRig, AShakeSwingsTheCameraFadingOutAndEndsAtRest) {
  CameraRig r;
  r.shake->_shakeDuration = 0.6f;
  r.shake->_shakeStrength = 0.5f;
  r.shake->_shakeFrequency = 20;
  r.bus->Fire(CamShakeSignal());
  float early = 0, late = 0;
  // The 36 frames last exactly the 0.6 s of the shake. Its first and last thirds are compared by
  // their largest displacement, because a swing passes through rest and a single frame could read
  // near zero.
  for (int i = 0; i < 36; ++i) {
    r.world.Step(kDt);
    float d = r.cam->transform().localPosition().Length();
    if (i < 12) early = std::max(early, d);
    if (i >= 24) late = std::max(late, d);
  }
  EXPECT_GT(early, 0.1f) << "a visible swing";
  EXPECT_LT(late, early * 0.6f) << "fading out";
  r.Seconds(0.2f);
  EXPECT_FALSE(r.shake->IsShaking());
  // The tolerance is 0: the shake must put the camera back exactly, or small remainders would add
  // up over many hits.
  ExpectNear(r.cam->transform().localPosition(), {}, 0, "back at rest under the follower");
  // A second hit during a shake starts again from rest.
  r.bus->Fire(CamShakeSignal());
  // Three frames in, the camera is away from rest. If the second shake took that position as its
  // rest, the camera would stay displaced afterwards.
  r.world.Step(kDt, 3);
  r.bus->Fire(CamShakeSignal());
  r.Seconds(1);
  ExpectNear(r.cam->transform().localPosition(), {}, 0, "still at rest afterwards");
}

TEST(CameraRig, LayersMoveBetweenTheCamerasAndTheEndSetWaitsForTheFinishLine) {
  CameraRig r;
  const LayerMask end = LayerMask::FromLayer(CameraRig::kEndLayer);
  // A layer in neither of the rig's two hidden sets, so it shows how ordinary layers are moved and
  // kept.
  const LayerMask hud = LayerMask::FromLayer(12);
  EXPECT_EQ(r.uiCamSlot->Value(), r.uiCam) << "the interface camera is shared on creation";
  EXPECT_FALSE(r.cam->cullingMask.Intersects(end)) << "no end set during the run";
  EXPECT_TRUE(r.cam->DrawsLayer(0));
  EXPECT_TRUE(r.cam->DrawsLayer(CameraRig::kArchLayer)) << "the finish arch stands over the run";

  r.bus->Fire(FinishLineSignal());
  EXPECT_TRUE(r.cam->cullingMask.ContainsAll(end)) << "shown at the finish";
  EXPECT_FALSE(r.cam->DrawsLayer(CameraRig::kArchLayer)) << "the arch leaves the end view";

  // Both masks are saved before the layers are moved, so the way back can be compared bit for bit.
  LayerMask worldBefore = r.cam->cullingMask, uiBefore = r.uiCam->cullingMask;
  // With true the layers go to the interface camera and leave the main one, so they are not drawn
  // twice. With false they are handed back.
  r.bus->Fire(CamVisibilitySignal(end | hud, true));
  EXPECT_TRUE(r.uiCam->cullingMask.ContainsAll(end | hud)) << "brought to the top";
  EXPECT_FALSE(r.cam->cullingMask.Intersects(end | hud));
  r.bus->Fire(CamVisibilitySignal(end | hud, false));
  EXPECT_EQ(r.cam->cullingMask, worldBefore) << "both cameras' sets restored";
  EXPECT_EQ(r.uiCam->cullingMask, uiBefore);

  r.bus->Fire(LevelRefreshSignal());
  EXPECT_FALSE(r.cam->cullingMask.Intersects(end)) << "hidden again for the next run";
  EXPECT_TRUE(r.cam->DrawsLayer(CameraRig::kArchLayer)) << "the next level's arch is drawn";
  EXPECT_TRUE(r.cam->cullingMask.ContainsAll(hud)) << "other layers keep their place";
  // Handing layers back normally adds them to the main camera. During a run the end set must stay
  // hidden even then, until the finish line signal below shows it.
  r.bus->Fire(CamVisibilitySignal(end, false));
  EXPECT_FALSE(r.cam->cullingMask.Intersects(end)) << "a refresh's hand-back does not show the end set mid-run";
  r.bus->Fire(FinishLineSignal());
  EXPECT_TRUE(r.cam->cullingMask.ContainsAll(end));
}

}  // namespace
}  // namespace gobble
