/*
 * Checks that a camera's screen, world and ray conversions agree with each other and with its
 * matrices, that camera lists and culling follow enabling, tags, depth and layers, and that the
 * render system keeps its settings. Each test builds its own World, adds cameras to it and reads
 * results from the camera or from world.render(), so no state passes between tests. The screen
 * size belongs to the render system, not the camera: tests set it there and the camera's aspect
 * and pixel sizes follow. Where it is left alone it is 540 by 960, which makes (270, 480) the
 * centre pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/world.h"
#include "platform/math/mat4.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace gobble::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vec3 actual, Vec3 expected, float tol, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// The camera sits on a new object in the given world, and the pointer is usable only while that
// object lives. Angles are in degrees.
Camera* MakeCamera(World& world, const std::string& name, Vec3 pos = {}, Vec3 euler = {}) {
  GameObject* go = world.CreateGameObject(name);
  go->transform().SetPosition(pos);
  go->transform().SetEulerAngles(euler);
  return go->AddComponent<Camera>();
}

// ---------------------------------------------------------------------------------------
// Conversions

struct ScreenCase {
  int width, height;
  bool orthographic;
  ViewportRect rect;
};

// The rect is in fractions of the screen, with an empty one covering it all. On 800 by 600, {0.25,
// 0.5, 0.5, 0.5} starts at pixel (200, 300) and is 400 by 300 pixels.
const ScreenCase kScreens[] = {
    {540, 960, false, {}},
    {1080, 1920, false, {}},
    {1920, 1080, false, {}},
    {333, 777, false, {}},
    {540, 960, true, {}},
    {1920, 1080, true, {}},
    {800, 600, false, {0.25f, 0.5f, 0.5f, 0.5f}},
    {800, 600, true, {0.1f, 0.0f, 0.3f, 1.0f}},
};

struct PoseCase {
  Vec3 position;
  Vec3 euler;
};

const PoseCase kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{1, 6, -8}, {20, 0, 0}},      // a runner camera above and behind, tilted down
    {{-3, 2, 15}, {10, 135, 7}},   // turned and rolled
    {{0, 50, 0}, {90, 0, 0}},      // straight down
};

// Screen z carries the depth along the camera's forward axis, which is what lets the way back find
// the same point.
TEST(CameraConversion, WorldToScreenToWorldAtTheSameDepthReturnsThePoint) {
  const Vec3 offsets[] = {{0, 0, 5}, {1.5f, -2, 12}, {-4, 3, 30}, {0.2f, 0.1f, 0.5f}, {7, -9, 80}};
  for (const ScreenCase& sc : kScreens)
    for (const PoseCase& pc : kPoses) {
      World world;
      world.render().SetScreenSize(sc.width, sc.height);
      Camera* cam = MakeCamera(world, "cam", pc.position, pc.euler);
      cam->orthographic = sc.orthographic;
      cam->rect = sc.rect;
      for (Vec3 off : offsets) {
        // A point in front of the camera, expressed in its own frame.
        Vec3 p = cam->transform().position() + cam->transform().rotation() * off;
        Vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.z, off.z, 1e-3f);
        Vec3 back = cam->ScreenToWorldPoint(s);
        // The allowed error grows with distance, as float error does: about 0.012 for a point 5
        // units away and about 0.16 for the one at depth 80.
        ExpectNear(back, p, 2e-3f * (1 + off.Length()),
                   std::to_string(sc.width) + "x" + std::to_string(sc.height) + (sc.orthographic ? " ortho" : " persp"));
      }
    }
}

TEST(CameraConversion, ScreenToWorldToScreenReturnsThePixel) {
  for (const ScreenCase& sc : kScreens) {
    World world;
    world.render().SetScreenSize(sc.width, sc.height);
    Camera* cam = MakeCamera(world, "cam", {2, 3, -4}, {15, -20, 0});
    cam->orthographic = sc.orthographic;
    cam->rect = sc.rect;
    const float w = static_cast<float>(sc.width), h = static_cast<float>(sc.height);
    // The corners are those of the whole screen. For a camera with a smaller rect, pixel (0, 0)
    // can lie outside its viewport, and the conversions must extend past the edge instead of
    // clamping.
    const Vec3 pixels[] = {{0, 0, 10}, {w, h, 3}, {w * 0.5f, h * 0.5f, 7}, {w * 0.9f, h * 0.1f, 25}};
    for (Vec3 px : pixels) ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(px)), px, 0.05f);
  }
}

TEST(CameraConversion, PixelsStartBottomLeftWithYUp) {
  World world;
  world.render().SetScreenSize(100, 100);
  Camera* cam = MakeCamera(world, "cam");
  cam->fieldOfView = 90;  // half height at depth d is d
  // Right edge, vertical centre.
  ExpectNear(cam->WorldToScreenPoint({10, 0, 10}), {100, 50, 10}, 1e-3f);
  // Half way up the upper half.
  ExpectNear(cam->WorldToScreenPoint({0, 5, 10}), {50, 75, 10}, 1e-3f);
  // Pixel (0, 0) is the bottom-left corner of the view.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 4}), {-4, -4, 4}, 1e-4f);

  cam->orthographic = true;
  cam->orthographicSize = 5;
  world.render().SetScreenSize(200, 100);  // aspect 2: half width 10
  // Orthographic size is half the view height, so y from -5 to 5 spans the 100 pixels. Here x = 10
  // is the right edge and y = -5 the bottom, and depth has no effect on the pixel.
  ExpectNear(cam->WorldToScreenPoint({10, -5, 3}), {200, 0, 3}, 1e-3f);
  ExpectNear(cam->ScreenToWorldPoint({100, 100, 2}), {0, 5, 2}, 1e-4f);
}

TEST(CameraConversion, AspectFollowsTheScreenSize) {
  World world;
  Camera* cam = MakeCamera(world, "cam");
  EXPECT_EQ(world.render().screenWidth(), 540);
  EXPECT_EQ(world.render().screenHeight(), 960);
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  // The same pixel moves in the world when the screen changes.
  Vec3 before = cam->ScreenToWorldPoint({540, 480, 10});
  world.render().SetScreenSize(1080, 960);
  EXPECT_NEAR(cam->aspect(), 1080.0f / 960.0f, 1e-6f);
  Vec3 after = cam->ScreenToWorldPoint({540, 480, 10});
  // Pixel x = 540 is the right edge of a 540 pixel wide screen, so the point lies to the right of
  // the axis. On a 1080 wide screen it is the middle.
  EXPECT_GT(before.x, 0.1f);
  EXPECT_NEAR(after.x, 0.0f, 1e-4f);  // now the centre
}

TEST(CameraRay, ThroughTheCentreRunsAlongTheForwardAxis) {
  for (bool ortho : {false, true})
    for (const PoseCase& pc : kPoses) {
      World world;
      Camera* cam = MakeCamera(world, "cam", pc.position, pc.euler);
      cam->orthographic = ortho;
      Transform& t = cam->transform();
      Ray r = cam->ScreenPointToRay({270, 480, 0});
      ExpectNear(r.direction, t.forward(), 1e-4f);
      // The ray starts on the near plane, not at the camera's position.
      ExpectNear(r.origin, t.position() + t.forward() * cam->nearClipPlane, 1e-3f);
    }
}

TEST(CameraRay, PassesThroughTheScreenPointAtEveryDepth) {
  for (bool ortho : {false, true}) {
    World world;
    Camera* cam = MakeCamera(world, "cam", {1, 2, 3}, {25, 40, 0});
    cam->orthographic = ortho;
    Vec3 pixel{80, 900, 0};
    Ray r = cam->ScreenPointToRay(pixel);
    EXPECT_NEAR(r.direction.Length(), 1.0f, 1e-5f);
    for (float depth : {1.0f, 10.0f, 60.0f}) {
      Vec3 target = cam->ScreenToWorldPoint({pixel.x, pixel.y, depth});
      // The point lies on the ray: the offset from the origin is parallel to the direction.
      Vec3 d = target - r.origin;
      // The cross product of parallel vectors is zero. Its length grows with that of d for the
      // same angular error, so the tolerance is scaled by it.
      ExpectNear(Cross(d, r.direction), {}, 1e-3f * (1 + d.Length()));
      // Parallel alone would also accept a point behind the origin; a positive dot product rules
      // that out. The depths must lie beyond the near plane, where the ray begins.
      EXPECT_GT(Dot(d, r.direction), 0);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Matrices: the front end draws with them, so they must agree with the conversions.

TEST(CameraMatrices, ProjectionTimesViewLandsOnTheSamePixelAsWorldToScreen) {
  for (const ScreenCase& sc : kScreens) {
    World world;
    world.render().SetScreenSize(sc.width, sc.height);
    Camera* cam = MakeCamera(world, "cam", {-2, 4, -6}, {12, 33, 4});
    cam->orthographic = sc.orthographic;
    cam->rect = sc.rect;
    // The planes at 0.5 and 200 enclose the test depths 5 to 90, so the clip depth below must fall
    // within -1 to 1.
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200;
    Mat4 vp = cam->viewProjectionMatrix();
    // The viewport's bottom-left corner in screen pixels. WorldToScreenPoint counts from the
    // corner of the screen, so this offset must be added to positions inside the viewport.
    float x0 = sc.rect.x * static_cast<float>(sc.width), y0 = sc.rect.y * static_cast<float>(sc.height);
    float pw = static_cast<float>(cam->pixelWidth()), ph = static_cast<float>(cam->pixelHeight());
    for (Vec3 off : {Vec3{0, 0, 5}, Vec3{3, -1, 20}, Vec3{-6, 8, 90}}) {
      Vec3 p = cam->transform().position() + cam->transform().rotation() * off;
      auto clip = vp.Multiply4({p.x, p.y, p.z, 1});
      // Clip coordinates become -1 to 1 only after division by the fourth component, which varies
      // with depth in a perspective view.
      float nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
      EXPECT_GE(nz, -1.0f);
      EXPECT_LE(nz, 1.0f);
      Vec3 s = cam->WorldToScreenPoint(p);
      // Maps -1 to 1 onto the viewport. With its left edge at 200 and a width of 400, nx = 0 gives
      // 200 + 0.5 * 400 = 400.
      EXPECT_NEAR(x0 + (nx * 0.5f + 0.5f) * pw, s.x, 0.05f);
      EXPECT_NEAR(y0 + (ny * 0.5f + 0.5f) * ph, s.y, 0.05f);
      // Eye space looks down -z.
      EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint(p).z, -off.z, 1e-3f);
    }
    EXPECT_TRUE(ApproxEqual(cam->cameraToWorldMatrix() * cam->worldToCameraMatrix(), Mat4::Identity(), 1e-4f));
  }
}

TEST(CameraMatrices, NearAndFarPlanesMapToTheEndsOfClipDepth) {
  World world;
  Camera* cam = MakeCamera(world, "cam");
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 100;
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    // The matrix is a copy, so it has to be fetched again after the projection type changes.
    Mat4 vp = cam->viewProjectionMatrix();
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-3f);
  }
}

TEST(Mat4, TrsMatchesTheTransformAndInvertsBack) {
  World world;
  GameObject* parent = world.CreateGameObject("p");
  parent->transform().SetPosition({3, -1, 2});
  parent->transform().SetEulerAngles({30, 45, 60});
  parent->transform().SetLocalScale({2, 0.5f, 3});
  Transform& t = parent->transform();
  // The object has no parent, so its local scale is its whole scale and these three values
  // describe the full transform.
  Mat4 m = Mat4::TRS(t.position(), t.rotation(), t.localScale());
  for (Vec3 p : {Vec3{1, 2, 3}, Vec3{-4, 0.5f, 9}, Vec3{0, 0, 0}}) {
    ExpectNear(m.MultiplyPoint3x4(p), t.TransformPoint(p), 1e-4f);
    ExpectNear(m.MultiplyPoint(p), t.TransformPoint(p), 1e-4f);
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
    // Directions are scaled and then rotated, but not moved by the position.
    ExpectNear(m.MultiplyVector(p), t.rotation() * Scale(t.localScale(), p), 1e-4f);
  }
  // Rotation and translation leave the determinant at 1, so only the scales count: 2 * 0.5 * 3 =
  // 3.
  EXPECT_NEAR(m.Determinant(), 2 * 0.5f * 3, 1e-4f);
  EXPECT_TRUE(ApproxEqual(m * m.Inverse(), Mat4::Identity(), 1e-5f));
  // A scale of 0 on y flattens space and can't be undone. The inverse is then the zero matrix, an
  // exact value that can be compared with EXPECT_EQ.
  EXPECT_EQ(Mat4::Scale({1, 0, 1}).Inverse(), Mat4::Zero());  // singular
  // Transposing only moves elements, so a tolerance of 0 is fair.
  EXPECT_TRUE(ApproxEqual(m.Transposed().Transposed(), m, 0));
}

// ---------------------------------------------------------------------------------------
// Main camera and camera lists

TEST(MainCamera, FirstEnabledCameraTaggedMainCameraInEnableOrder) {
  World world;
  EXPECT_EQ(world.render().MainCamera(), nullptr);
  Camera* ui = MakeCamera(world, "ui");
  EXPECT_EQ(world.render().MainCamera(), nullptr);  // untagged cameras never count
  Camera* a = MakeCamera(world, "a");
  a->gameObject().tag = "MainCamera";
  Camera* b = MakeCamera(world, "b");
  b->gameObject().tag = "MainCamera";
  EXPECT_EQ(world.render().MainCamera(), a);

  a->SetEnabled(false);
  EXPECT_EQ(world.render().MainCamera(), b);
  a->SetEnabled(true);  // enabled again: now after b
  EXPECT_EQ(world.render().MainCamera(), b);

  b->gameObject().SetActive(false);
  EXPECT_EQ(world.render().MainCamera(), a);
  // Activating the object again puts b behind a, just as disabling and enabling the component did
  // for a. The order is now ui, a, b.
  b->gameObject().SetActive(true);

  a->gameObject().tag = "Untagged";  // the tag is read at lookup time
  EXPECT_EQ(world.render().MainCamera(), b);
  // Outside a Step the camera is gone from the list straight away, unlike the destruction during a
  // frame tested below.
  world.Destroy(&b->gameObject());
  EXPECT_EQ(world.render().MainCamera(), nullptr);
  ASSERT_EQ(world.render().cameras().size(), 2u);
  EXPECT_EQ(world.render().cameras()[0], ui);
  EXPECT_EQ(world.render().cameras()[1], a);
}

TEST(MainCamera, DestroyedDuringAFrameLeavesTheListAtTheEndOfTheFrame) {
  World world;
  Camera* a = MakeCamera(world, "a");
  a->gameObject().tag = "MainCamera";
  // Becomes false once the camera is destroyed, so the test can check for that without touching
  // the dead pointer.
  Ref<Camera> ref(a);
  world.Step(kDt);
  struct Killer : Component {
    GOBBLE_COMPONENT(Killer)
   public:
    Camera* target = nullptr;
    bool sawMainDuringFrame = false;
    void Update() override {
      world().Destroy(&target->gameObject());
      // Looked up right after Destroy in the same Update, to show that the camera stays listed
      // until the frame ends.
      sawMainDuringFrame = world().render().MainCamera() == target;
    }
  };
  auto* k = world.CreateGameObject("k")->AddComponent<Killer>();
  k->target = a;
  world.Step(kDt);
  EXPECT_TRUE(k->sawMainDuringFrame);  // destruction is deferred
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.render().MainCamera(), nullptr);
  EXPECT_TRUE(world.render().cameras().empty());
}

TEST(CameraList, DrawOrderIsByDepthThenEnableOrder) {
  World world;
  Camera* a = MakeCamera(world, "a");
  Camera* b = MakeCamera(world, "b");
  Camera* c = MakeCamera(world, "c");
  a->depth = 1;
  b->depth = -1;
  c->depth = 1;
  // b has the lowest depth and comes first. a and c tie at 1, so the one enabled first goes ahead.
  EXPECT_EQ(world.render().CamerasInDrawOrder(), (std::vector<Camera*>{b, a, c}));
}

TEST(CameraCulling, VisibleRenderersFollowTheCullingMaskAsLayersMoveBetweenCameras) {
  World world;
  Camera* worldCam = MakeCamera(world, "world cam");
  Camera* uiCam = MakeCamera(world, "ui cam");
  const int kDefault = 0, kTop = 8;
  // The interface camera starts out drawing no layer, so what it shows later comes only from the
  // Add below.
  uiCam->cullingMask = LayerMask::Nothing();
  auto* ground = world.CreateGameObject("ground")->AddComponent<MeshRenderer>(PrimitiveShape::Plane);
  auto* dish = world.CreateGameObject("dish")->AddComponent<MeshRenderer>(PrimitiveShape::Cylinder);
  ground->gameObject().layer = kDefault;
  dish->gameObject().layer = kTop;

  // The world camera keeps its default mask, which includes both layers. The list follows the
  // order in which the renderers were created.
  EXPECT_EQ(world.render().VisibleRenderers(*worldCam), (std::vector<Renderer*>{ground, dish}));
  EXPECT_TRUE(world.render().VisibleRenderers(*uiCam).empty());

  // Bring the top layer to the interface camera and away from the world camera.
  uiCam->cullingMask.Add(LayerMask::FromLayer(kTop));
  worldCam->cullingMask.Remove(LayerMask::FromLayer(kTop));
  EXPECT_EQ(world.render().VisibleRenderers(*worldCam), (std::vector<Renderer*>{ground}));
  EXPECT_EQ(world.render().VisibleRenderers(*uiCam), (std::vector<Renderer*>{dish}));
  EXPECT_TRUE(uiCam->DrawsLayer(kTop));
  EXPECT_FALSE(worldCam->DrawsLayer(kTop));

  // Disabled renderers and inactive objects are not drawn.
  ground->SetEnabled(false);
  dish->gameObject().SetActive(false);
  EXPECT_TRUE(world.render().VisibleRenderers(*worldCam).empty());
  EXPECT_TRUE(world.render().VisibleRenderers(*uiCam).empty());
}

// ---------------------------------------------------------------------------------------
// Render settings

TEST(RenderSettings, QualityResolutionAndClearRequestsAreKeptAsState) {
  World world;
  RenderSystem& r = world.render();
  // Six names make 5 the highest level, which is where the request for 99 ends up; -3 is raised to
  // 0.
  ASSERT_EQ(r.qualityNames().size(), 6u);
  r.SetQualityLevel(0, false);
  EXPECT_EQ(r.QualityLevel(), 0);
  EXPECT_FALSE(r.lastQualityChangeExpensive());
  r.SetQualityLevel(99);
  EXPECT_EQ(r.QualityLevel(), 5);
  r.SetQualityLevel(-3);
  EXPECT_EQ(r.QualityLevel(), 0);
  r.SetQualityNames({"Low", "High"});
  r.SetQualityLevel(1);
  EXPECT_EQ(r.QualityLevel(), 1);

  Camera* cam = MakeCamera(world, "cam");
  EXPECT_EQ(r.renderingWidth(), 540);  // follows the screen until set
  r.SetResolution(720, 1280, true);
  EXPECT_EQ(r.screenWidth(), 720);
  EXPECT_EQ(r.screenHeight(), 1280);
  EXPECT_TRUE(r.fullScreen());
  EXPECT_EQ(cam->pixelWidth(), 720);
  // No rendering size has been set yet, so it still follows the screen, now 1280 high.
  EXPECT_EQ(r.renderingHeight(), 1280);
  r.SetRenderingResolution(360, 640);
  EXPECT_EQ(r.renderingWidth(), 360);
  EXPECT_EQ(r.screenWidth(), 720);  // the screen itself stays
  r.SetScreenSize(0, -5);
  // Sizes are raised to at least 1, which keeps a zero height out of the aspect ratio.
  EXPECT_EQ(r.screenWidth(), 1);
  EXPECT_EQ(r.screenHeight(), 1);

  // The request is stored in a list until someone takes it.
  r.ClearRenderTarget(true, true, Color::Black(), 1.0f);
  ASSERT_EQ(r.clearRequests().size(), 1u);
  EXPECT_EQ(r.clearRequests()[0].backgroundColor, Color::Black());
  EXPECT_EQ(r.clearRequests()[0].depth, 1.0f);
  // Taking hands over the stored requests and empties the list, so the same clear isn't handed out
  // twice.
  auto taken = r.TakeClearRequests();
  EXPECT_EQ(taken.size(), 1u);
  EXPECT_TRUE(r.clearRequests().empty());
}

}  // namespace
}  // namespace gobble::testing
