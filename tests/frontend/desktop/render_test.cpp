// Drawing a small world offscreen and reading the picture back: the box, the ground, the sky,
// the interface bar and the text must land where the cameras and the layout put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <unistd.h>

#include "frontend/desktop/desktop_window.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace gobble::testing {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr Color kSky{0.35f, 0.55f, 0.85f, 1};
constexpr int kHiddenLayer = 9;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const CapturedFrame& f, int x, int y) {
  const uint8_t* p = f.At(x, y);
  return {p[0], p[1], p[2]};
}

std::string Describe(Rgb c) { return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")"; }

bool Near(Rgb c, Color want, int tol) {
  auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
  return std::abs(c.r - ch(want.r)) <= tol && std::abs(c.g - ch(want.g)) <= tol && std::abs(c.b - ch(want.b)) <= tol;
}
bool IsRed(Rgb c) { return c.r > 140 && c.g < 50 && c.b < 50; }
bool IsGreen(Rgb c) { return c.g > 200 && c.r < 40 && c.b < 40; }
bool IsGrey(Rgb c) { return std::abs(c.r - c.g) < 6 && std::abs(c.g - c.b) < 6 && c.r > 70 && c.r < 190; }
bool IsWhite(Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; }

class OffscreenRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = new DesktopWindow();
    DesktopOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.frameCap = 0;
    if (!window_->Open(o)) openError_ = window_->error();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (!window_->isOpen())
      GTEST_SKIP() << "SDL's offscreen video driver could not start, so nothing can be drawn here (" << openError_
                   << "). It needs EGL with Mesa: Debian packages libegl1, libegl-mesa0 and libgl1-mesa-dri.";
    BuildScene();
    world.Step(kDt);
  }

  void BuildScene() {
    GameObject* camObject = world.CreateGameObject("Main Camera");
    camObject->tag = Camera::kMainCameraTag;
    camObject->transform().SetPosition({0, 3, -8});
    camObject->transform().SetEulerAngles({15, 0, 0});
    camera = camObject->AddComponent<Camera>();
    camera->backgroundColor = kSky;
    camera->cullingMask.Remove(LayerMask::FromLayer(kHiddenLayer));

    Material* grey = world.CreateAsset<Material>("Ground");
    grey->SetColor({0.5f, 0.5f, 0.5f, 1});
    GameObject* ground = world.CreateGameObject("Ground");
    ground->transform().SetLocalScale({40, 1, 40});
    ground->AddComponent<MeshRenderer>(PrimitiveShape::Plane, grey);

    Material* red = world.CreateAsset<Material>("Red");
    red->SetColor({1, 0, 0, 1});
    GameObject* box = world.CreateGameObject("Box");
    box->transform().SetPosition({0, 1, 0});
    box->transform().SetLocalScale({2, 2, 2});
    boxRenderer = box->AddComponent<MeshRenderer>(PrimitiveShape::Box, red);

    GameObject* canvasObject = world.CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    GameObject* bar = world.CreateGameObject("TopBar", &canvasObject->transform());
    barImage = bar->AddComponent<Image>();
    barImage->color = {0, 1, 0, 1};
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetSizeDelta({0, 100});
    barRect->SetAnchoredPosition({0, 0});

    GameObject* label = world.CreateGameObject("Label", &canvasObject->transform());
    text = label->AddComponent<Text>();
    text->SetText("GOBBLE");
    text->fontSize = 80;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::White();
    auto* labelRect = label->GetComponent<RectTransform>();
    labelRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    labelRect->SetPivot({0.5f, 0});
    labelRect->SetSizeDelta({500, 100});
    labelRect->SetAnchoredPosition({0, 40});
  }

  CapturedFrame Capture() {
    CapturedFrame f = window_->Capture(world);
    EXPECT_EQ(f.width, 540);
    EXPECT_EQ(f.height, 960);
    return f;
  }
  // The screen pixel of a world point, as the camera computes it.
  static Vec2 Project(const Camera& cam, Vec3 p) {
    Vec3 s = cam.WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  Rgb At(const CapturedFrame& f, Vec2 p) { return PixelAt(f, static_cast<int>(p.x), static_cast<int>(p.y)); }

  static DesktopWindow* window_;
  static std::string openError_;
  World world;
  Camera* camera = nullptr;
  MeshRenderer* boxRenderer = nullptr;
  Image* barImage = nullptr;
  Text* text = nullptr;
};
DesktopWindow* OffscreenRenderTest::window_ = nullptr;
std::string OffscreenRenderTest::openError_;

// Sum of squared colour steps between horizontal neighbours in a band across the box: a sharp
// edge is one big step, the same edge drawn at fewer pixels and scaled up is several small ones.
long Sharpness(const CapturedFrame& f, int y0, int y1) {
  long sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 1; x < f.width; ++x) {
      Rgb a = PixelAt(f, x - 1, y), b = PixelAt(f, x, y);
      sum += (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
    }
  return sum;
}

TEST_F(OffscreenRenderTest, AWeakerProfileDrawsTheSceneAtFewerPixelsAndTheInterfaceSharp) {
  CapturedFrame full = Capture();
  ASSERT_FALSE(full.empty());
  world.device().SetRenderingResolution(270, 480);  // half of the 540 x 960 display
  CapturedFrame half = Capture();
  ASSERT_FALSE(half.empty());
  Vec2 centre = Project(*camera, {0, 1, -1});
  EXPECT_TRUE(IsRed(At(half, centre))) << "the scene is still there, scaled up: " << Describe(At(half, centre));
  int y = static_cast<int>(centre.y);
  EXPECT_LT(Sharpness(half, y - 40, y + 40), Sharpness(full, y - 40, y + 40) * 9 / 10) << "the box's edges are softer";
  Rgb bar = At(half, {270, 950});
  EXPECT_EQ(bar.g, 255) << "the interface is drawn at the window's pixels: " << Describe(bar);
}

TEST_F(OffscreenRenderTest, ThingsAppearWhereTheCameraAndTheLayoutPutThem) {
  CapturedFrame f = Capture();
  ASSERT_FALSE(f.empty());

  // The box's front face, its centre and near its corners.
  Vec2 centre = Project(*camera, {0, 1, -1});
  EXPECT_TRUE(IsRed(At(f, centre))) << Describe(At(f, centre)) << " at " << centre.x << ", " << centre.y;
  for (Vec3 corner : {Vec3{-0.9f, 0.1f, -1}, Vec3{0.9f, 1.9f, -1}}) {
    Vec2 p = Project(*camera, corner);
    EXPECT_TRUE(IsRed(At(f, p))) << Describe(At(f, p)) << " at " << p.x << ", " << p.y;
  }
  // Just outside its left and right edges: not red.
  for (Vec3 outside : {Vec3{-1.15f, 1, -1}, Vec3{1.15f, 1, -1}}) {
    Vec2 p = Project(*camera, outside);
    EXPECT_FALSE(IsRed(At(f, p))) << Describe(At(f, p)) << " at " << p.x << ", " << p.y;
  }
  // The lit top of the box is brighter than its front (the light comes from above).
  Rgb front = At(f, centre);
  Rgb top = At(f, Project(*camera, {0, 2, 0}));
  EXPECT_GT(top.r, front.r + 10) << Describe(top) << " vs " << Describe(front);

  // Ground below and beside the box, sky above the horizon.
  Rgb ground = PixelAt(f, 40, 300);
  EXPECT_TRUE(IsGrey(ground)) << Describe(ground);
  Rgb sky = PixelAt(f, 40, 800);
  EXPECT_TRUE(Near(sky, kSky, 2)) << Describe(sky);

  // The green bar covers exactly the top 100 pixels, full width.
  for (int x : {1, 270, 538}) {
    EXPECT_TRUE(IsGreen(PixelAt(f, x, 955))) << x << ": " << Describe(PixelAt(f, x, 955));
    EXPECT_TRUE(IsGreen(PixelAt(f, x, 861))) << x << ": " << Describe(PixelAt(f, x, 861));
    EXPECT_FALSE(IsGreen(PixelAt(f, x, 858))) << x << ": " << Describe(PixelAt(f, x, 858));
  }

  // The text: white ink inside its rectangle (y 40..140), none in the same area above it.
  int inkInside = 0, inkAbove = 0;
  for (int y = 40; y < 140; ++y)
    for (int x = 20; x < 520; ++x) {
      inkInside += IsWhite(PixelAt(f, x, y));
      inkAbove += IsWhite(PixelAt(f, x, y + 120));
    }
  EXPECT_GT(inkInside, 1500);
  EXPECT_EQ(inkAbove, 0);
  // Centred: about as much ink left of the middle as right of it.
  int left = 0, right = 0;
  for (int y = 40; y < 140; ++y)
    for (int x = 20; x < 520; ++x) (x < 270 ? left : right) += IsWhite(PixelAt(f, x, y));
  EXPECT_NEAR(static_cast<double>(left) / (left + right), 0.5, 0.1);
}

struct HideCase {
  const char* name;
  void (*hide)(MeshRenderer&);
};

class HiddenBoxTest : public OffscreenRenderTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HiddenBoxTest, AHiddenBoxLeavesTheGroundAndSkyVisible) {
  GetParam().hide(*boxRenderer);
  world.Step(kDt);
  CapturedFrame f = Capture();
  Vec2 centre = Project(*camera, {0, 1, -1});
  Rgb c = At(f, centre);
  EXPECT_FALSE(IsRed(c)) << Describe(c);
  EXPECT_TRUE(IsGrey(c) || Near(c, kSky, 2)) << Describe(c);
}

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

const HideCase kHides[] = {
    {"Inactive", [](MeshRenderer& r) { r.gameObject().SetActive(false); }},
    {"RendererDisabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
    {"LayerNotDrawnByTheCamera", [](MeshRenderer& r) { r.gameObject().layer = kHiddenLayer; }},
};

INSTANTIATE_TEST_SUITE_P(Ways, HiddenBoxTest, ::testing::ValuesIn(kHides),
                         [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

// The far sides of closed shapes are skipped. Skipping the wrong side shows a shape's inside,
// and then what lies within it: a small green box inside the red shape must never show, however
// the shape is mirrored or turned.
struct Enclosure {
  const char* name;
  PrimitiveShape shape;
  Vec3 scale;
  Vec3 euler;
};

class EnclosureTest : public OffscreenRenderTest, public ::testing::WithParamInterface<Enclosure> {};

TEST_P(EnclosureTest, WhatIsInsideAClosedShapeStaysHidden) {
  const Enclosure& e = GetParam();
  boxRenderer->shape = e.shape;
  boxRenderer->transform().SetLocalScale(e.scale);
  boxRenderer->transform().SetEulerAngles(e.euler);
  Material* green = world.CreateAsset<Material>("Green");
  green->SetColor({0, 1, 0, 1});
  GameObject* inner = world.CreateGameObject("Inner");
  inner->transform().SetPosition({0, 1, 0});
  inner->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  inner->AddComponent<MeshRenderer>(PrimitiveShape::Box, green);
  world.Step(kDt);
  CapturedFrame f = Capture();
  ASSERT_FALSE(f.empty());
  Vec2 centre = Project(*camera, {0, 1, 0});
  EXPECT_TRUE(IsRed(At(f, centre))) << Describe(At(f, centre));
  int greenPixels = 0;
  for (int y = 120; y < 840; ++y)  // between the interface bars
    for (int x = 0; x < f.width; ++x) greenPixels += IsGreen(PixelAt(f, x, y));
  EXPECT_EQ(greenPixels, 0);
}

void PrintTo(const Enclosure& e, std::ostream* os) { *os << e.name; }

const Enclosure kEnclosures[] = {
    {"Box", PrimitiveShape::Box, {2, 2, 2}, {0, 0, 0}},
    {"MirroredBox", PrimitiveShape::Box, {-2, 2, 2}, {0, 0, 0}},
    {"BoxMirroredTwice", PrimitiveShape::Box, {-2, -2, 2}, {0, 0, 0}},
    {"TurnedBox", PrimitiveShape::Box, {2, 2, 2}, {0, 180, 30}},
    {"Sphere", PrimitiveShape::Sphere, {2.4f, 2.4f, 2.4f}, {0, 0, 0}},
    {"MirroredCylinder", PrimitiveShape::Cylinder, {2, 1.2f, -2}, {0, 0, 0}},
    {"Capsule", PrimitiveShape::Capsule, {2, 1.4f, 2}, {0, 90, 0}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, EnclosureTest, ::testing::ValuesIn(kEnclosures),
                         [](const ::testing::TestParamInfo<Enclosure>& info) { return std::string(info.param.name); });

// Counts ground pixels darker than the lit ground around them: the box's shadow.
int ShadowedGroundPixels(const CapturedFrame& f) {
  int n = 0;
  for (int y = 120; y < 500; ++y)
    for (int x = 0; x < f.width; ++x) {
      Rgb c = PixelAt(f, x, y);
      n += IsGrey(c) && c.r < 100;
    }
  return n;
}

TEST_F(OffscreenRenderTest, ARendererThatCastsNoShadowLeavesTheGroundLit) {
  CapturedFrame casting = Capture();
  ASSERT_FALSE(casting.empty());
  boxRenderer->castShadows = false;
  CapturedFrame notCasting = Capture();
  EXPECT_GT(ShadowedGroundPixels(casting), 200);
  EXPECT_EQ(ShadowedGroundPixels(notCasting), 0);
  Vec2 centre = Project(*camera, {0, 1, -1});
  EXPECT_TRUE(IsRed(At(notCasting, centre))) << "the box itself is still drawn: " << Describe(At(notCasting, centre));
}

// An "Unlit/Color" material shows its colour as it is on every face, lit or in shadow; the
// standard one shades the faces apart.
TEST_F(OffscreenRenderTest, AnUnlitMaterialShowsItsColourOnEveryFace) {
  const Color paint{0.8f, 0.6f, 0.2f, 1};
  Material* m = world.CreateAsset<Material>("Paint");
  m->SetColor(paint);
  boxRenderer->SetSharedMaterial(m);
  const Vec2 front = Project(*camera, {0, 1, -1}), top = Project(*camera, {0, 2, 0.5f});
  CapturedFrame lit = Capture();
  ASSERT_FALSE(lit.empty());
  EXPECT_FALSE(Near(At(lit, front), paint, 3) && Near(At(lit, top), paint, 3))
      << "lit: front " << Describe(At(lit, front)) << ", top " << Describe(At(lit, top));
  m->SetShader(world.render().FindShader("Unlit/Color"));
  CapturedFrame unlit = Capture();
  for (Vec2 p : {front, top}) EXPECT_TRUE(Near(At(unlit, p), paint, 3)) << Describe(At(unlit, p));
}

TEST_F(OffscreenRenderTest, OpacityGroupsBlendTheInterfaceOverTheScene) {
  barImage->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  world.Step(kDt);
  CapturedFrame f = Capture();
  Rgb c = PixelAt(f, 40, 930);  // over the sky
  Color want = Lerp(kSky, Color{0, 1, 0, 1}, 0.5f);
  EXPECT_TRUE(Near(c, want, 3)) << Describe(c);
}

TEST_F(OffscreenRenderTest, ASecondCameraDrawsItsLayersOverTheFirst) {
  // An interface camera that clears only depth and draws just the hidden layer, on top.
  GameObject* uiCam = world.CreateGameObject("UiCamera");
  uiCam->transform().SetPosition({0, 3, -8});
  uiCam->transform().SetEulerAngles({15, 0, 0});
  Camera* top = uiCam->AddComponent<Camera>();
  top->depth = 1;
  top->clearFlags = CameraClearFlags::Depth;
  top->cullingMask = LayerMask::FromLayer(kHiddenLayer);
  Material* blue = world.CreateAsset<Material>("Blue");
  blue->SetColor({0, 0, 1, 1});
  GameObject* orb = world.CreateGameObject("Orb");
  orb->layer = kHiddenLayer;
  orb->transform().SetPosition({0, 1, -3});  // in front of the box, hidden from the main camera
  orb->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  orb->AddComponent<MeshRenderer>(PrimitiveShape::Sphere, blue);
  world.Step(kDt);
  CapturedFrame f = Capture();
  Rgb c = At(f, Project(*camera, {0, 1, -3}));
  EXPECT_TRUE(c.b > 100 && c.r < 40 && c.g < 40) << Describe(c);
  // Beside the orb the box still shows: the second camera did not clear colour.
  EXPECT_TRUE(IsRed(At(f, Project(*camera, {0.8f, 1.5f, -1})))) << Describe(At(f, Project(*camera, {0.8f, 1.5f, -1})));
}

TEST_F(OffscreenRenderTest, ScreenshotsAreThePngOfTheCapturedFrame) {
  auto file = std::filesystem::temp_directory_path() / ("gobble_render_test_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(window_->Screenshot(file, world)) << window_->error();
  CapturedFrame f = Capture();
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> png(stbi_load(file.string().c_str(), &w, &h, &channels, 4), stbi_image_free);
  std::filesystem::remove(file);
  ASSERT_TRUE(png) << "not a readable PNG";
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  // Top-left, the box, the bar and the bottom-right pixel match the frame exactly (rows top first).
  for (auto [x, y] : {std::pair{0, 0}, std::pair{270, 450}, std::pair{270, 20}, std::pair{539, 959}}) {
    const unsigned char* p = png.get() + (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4;
    const uint8_t* q = f.rgba.data() + (static_cast<size_t>(y) * 540 + static_cast<size_t>(x)) * 4;
    EXPECT_EQ(p[0], q[0]);
    EXPECT_EQ(p[1], q[1]);
    EXPECT_EQ(p[2], q[2]);
  }
  EXPECT_FALSE(window_->Screenshot("/nonexistent-dir/shot.png", world));
  EXPECT_NE(window_->error().find("/nonexistent-dir/shot.png"), std::string::npos) << window_->error();
}

TEST_F(OffscreenRenderTest, TheProgramsScreenshotModeStepsTheWorldAndWritesTheLastFrame) {
  auto file = std::filesystem::temp_directory_path() / ("gobble_render_cli_" + std::to_string(::getpid()) + ".png");
  // The box slides right half a unit per frame: after 3 frames it spans x = 0.5 .. 2.5.
  int frames = 0;
  std::string error;
  ASSERT_TRUE(RenderOffscreenScreenshot(world, file, 3, error, [&](World& w) {
    boxRenderer->transform().Translate({0.5f, 0, 0}, Transform::Space::World);
    ++frames;
    w.Step(kDt);
  })) << error;
  EXPECT_EQ(frames, 3);
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> png(stbi_load(file.string().c_str(), &w, &h, &channels, 4), stbi_image_free);
  std::filesystem::remove(file);
  ASSERT_TRUE(png);
  auto rgbAt = [&](Vec2 p) {
    int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << p.x << ", " << p.y;
    x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
    const unsigned char* q = png.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return Rgb{q[0], q[1], q[2]};
  };
  EXPECT_TRUE(IsRed(rgbAt(Project(*camera, {1.5f, 1, -1})))) << Describe(rgbAt(Project(*camera, {1.5f, 1, -1})));
  EXPECT_FALSE(IsRed(rgbAt(Project(*camera, {0, 1, -1}))));
}

// Records the application notifications, in order.
class AppSpy : public Component {
  GOBBLE_COMPONENT(AppSpy)
 public:
  void OnApplicationPause(bool paused) override { log += paused ? "pause;" : "resume;"; }
  void OnApplicationFocus(bool focused) override { log += focused ? "focus;" : "blur;"; }
  void OnApplicationQuit() override { log += "quit;"; }
  std::string log;
};

TEST_F(OffscreenRenderTest, WindowEventsReachTheWorld) {
  AppSpy* spy = world.CreateGameObject("Spy")->AddComponent<AppSpy>();
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 200;
  push(down);
  ASSERT_TRUE(window_->PumpEvents(world));
  world.Step(kDt);
  EXPECT_TRUE(world.input().GetMouseButton(0));
  // The offscreen window is the virtual screen's size: pixel centres, y flipped.
  EXPECT_NEAR(world.input().mousePosition().x, 100.5f, 1e-3f);
  EXPECT_NEAR(world.input().mousePosition().y, 960 - 200.5f, 1e-3f);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  push(focus);  // a repeat changes nothing
  ASSERT_TRUE(window_->PumpEvents(world));
  EXPECT_EQ(spy->log, "blur;pause;");
  world.Step(kDt);
  EXPECT_FALSE(world.input().GetMouseButton(0)) << "the held button is let go when focus goes";
  EXPECT_TRUE(world.input().GetMouseButtonUp(0));

  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(focus);
  ASSERT_TRUE(window_->PumpEvents(world));
  EXPECT_EQ(spy->log, "blur;pause;resume;focus;");
}

TEST_F(OffscreenRenderTest, QuitNotifiesTheWorldOnceAndEndsTheLoop) {
  // A window of its own: after a quit request a window's loop is over.
  DesktopWindow own;
  DesktopOptions o;
  o.offscreen = true;
  ASSERT_TRUE(own.Open(o)) << own.error();
  AppSpy* spy = world.CreateGameObject("Spy")->AddComponent<AppSpy>();
  EXPECT_FALSE(own.quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_FALSE(own.PumpEvents(world));
  EXPECT_FALSE(own.PumpEvents(world));
  EXPECT_EQ(spy->log, "quit;");
  EXPECT_TRUE(own.quitRequested()) << "so the runner saves without telling the world a second time";
  // Drawing and capturing still work until the window is closed.
  EXPECT_FALSE(own.Capture(world).empty());
  own.Close();
  EXPECT_FALSE(own.isOpen());
  EXPECT_TRUE(own.Capture(world).empty());
}

// Draws the camera's picture through a material, or copies it without one.
class BlitEffect : public PostProcessEffect {
  GOBBLE_COMPONENT(BlitEffect)
 public:
  Material* material = nullptr;
  void OnRenderImage(const RenderTexture& source, RenderTexture& destination) override { Blit(source, destination, material); }
};

TEST_F(OffscreenRenderTest, TheDoubleVisionPassDistortsTheSceneButNotTheInterfaceAndACopyChangesNothing) {
  CapturedFrame plain = Capture();
  auto* effect = camera->gameObject().AddComponent<BlitEffect>();
  world.Step(kDt);
  CapturedFrame copied = Capture();
  int moved = 0;
  for (int y = 0; y < plain.height; y += 7)
    for (int x = 0; x < plain.width; x += 7) {
      Rgb a = PixelAt(plain, x, y), b = PixelAt(copied, x, y);
      moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
    }
  EXPECT_LT(moved, 40) << "a plain copy keeps the picture (edges may differ by multisampling)";

  Material* drunk = world.CreateAsset<Material>("Drunk", world.render().RegisterShader(drunk_vision::kShaderName));
  const std::pair<const char*, float> settings[] = {{"_GhostOffsetPixels", 3}, {"_GhostOpacity", 0.45f}, {"_ChromaticPixels", 1.2f},
                                                    {"_DistortAmp", 0.006f},   {"_DistortFreq", 9},       {"_DistortSpeed", 1.2f},
                                                    {"_Blur", 0.15f},          {"_Vignette", 0.35f},      {"_Grain", 0.2f}};
  for (auto [name, value] : settings) drunk->SetFloat(name, value);
  effect->material = drunk;
  world.Step(kDt);
  CapturedFrame f = Capture();
  Rgb corner = PixelAt(f, 4, 700), plainCorner = PixelAt(plain, 4, 700);
  EXPECT_LT(corner.b, plainCorner.b - 60) << "the vignette darkens the edge: " << Describe(corner) << " vs " << Describe(plainCorner);
  moved = 0;
  for (int y = 200; y < 700; y += 5)
    for (int x = 100; x < 440; x += 5) {
      Rgb a = PixelAt(plain, x, y), b = PixelAt(f, x, y);
      moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
    }
  EXPECT_GT(moved, 60) << "the middle of the picture swims and doubles";
  EXPECT_TRUE(IsGreen(PixelAt(f, 270, 955))) << "the interface is drawn after the effect, unbent";

  drunk->SetFloat("_DistortAmp", 0);
  drunk->SetFloat("_Blur", 0);
  drunk->SetFloat("_Vignette", 1.5f);
  drunk->SetFloat("_Grain", 0);
  drunk->SetFloat("_ChromaticPixels", 0);
  world.Step(kDt);
  CapturedFrame faded = Capture();
  Rgb fadedCorner = PixelAt(faded, 4, 700);
  EXPECT_NEAR(fadedCorner.b, plainCorner.b, 12) << "faded out: the edge is as bright as without the effect";
}

// An effect at rest only copies the picture: the scene then goes straight onto the screen, with no
// offscreen picture, resolve and copy (a third of a frame on the software renderer), and the
// picture is exactly the one without the effect.
TEST_F(OffscreenRenderTest, EffectsThatOnlyCopyDrawTheSceneStraightOntoTheScreen) {
  CapturedFrame plain = Capture();
  EXPECT_EQ(window_->renderStats().offscreenPictures, 0);
  auto* first = camera->gameObject().AddComponent<BlitEffect>();
  world.Step(kDt);
  CapturedFrame copied = Capture();
  EXPECT_EQ(window_->renderStats().offscreenPictures, 0) << "one plain copy";
  EXPECT_TRUE(copied.rgba == plain.rgba) << "the same picture";
  camera->gameObject().AddComponent<BlitEffect>();
  world.Step(kDt);
  CapturedFrame chained = Capture();
  EXPECT_EQ(window_->renderStats().offscreenPictures, 0) << "two copies through a temporary";
  EXPECT_TRUE(chained.rgba == plain.rgba) << "the same picture";

  first->material = world.CreateAsset<Material>("Drunk", world.render().RegisterShader(drunk_vision::kShaderName));
  world.Step(kDt);
  Capture();
  EXPECT_EQ(window_->renderStats().offscreenPictures, 1) << "the double-vision pass needs the picture";
}

// Meshes wholly outside the view (behind the camera, off to a side, past the shadowed square)
// are not sent to the graphics library; one reaching into the view is, and the picture stays.
TEST_F(OffscreenRenderTest, MeshesOutsideTheViewAreLeftOutAndThePictureStays) {
  CapturedFrame before = Capture();
  const RenderStats was = window_->renderStats();
  EXPECT_EQ(was.meshesCulled, 0) << "the ground and the box are in view and in the shadowed square";
  Material* blue = world.CreateAsset<Material>("Blue");
  blue->SetColor({0, 0, 1, 1});
  struct Place {
    Vec3 position;
    bool castsShadow;
  };
  const Place outside[] = {{{0, 1, -20}, false},  // behind the camera
                           {{0, 80, 10}, false},  // high above the view
                           {{200, 1, 10}, true}};  // far to the right, out of the shadowed square too
  for (const Place& p : outside) {
    GameObject* o = world.CreateGameObject("Outside");
    o->transform().SetPosition(p.position);
    o->AddComponent<MeshRenderer>(PrimitiveShape::Sphere, blue)->castShadows = p.castsShadow;
  }
  GameObject* reaching = world.CreateGameObject("Reaching");
  reaching->transform().SetPosition({-9, 1, 12});  // its centre is off the left edge, its bulk is not
  reaching->transform().SetLocalScale({14, 14, 14});
  reaching->AddComponent<MeshRenderer>(PrimitiveShape::Box, blue)->castShadows = false;
  world.Step(kDt);
  CapturedFrame after = Capture();
  const RenderStats now = window_->renderStats();
  EXPECT_EQ(now.meshesDrawn, was.meshesDrawn + 1) << "only the box reaching into the view is drawn";
  EXPECT_EQ(now.meshesCulled, 4) << "the three outside the view, and the far one in the shadow map too";
  int blueSeen = 0;
  for (int y = 0; y < after.height; y += 4)
    for (int x = 0; x < after.width / 3; x += 4) blueSeen += PixelAt(after, x, y).b > 150 && PixelAt(after, x, y).r < 60;
  EXPECT_GT(blueSeen, 100) << "the reaching box shows at the left";
  int changedRight = 0;
  for (int y = 0; y < after.height; y += 4)
    for (int x = after.width / 2; x < after.width; x += 4) {
      Rgb a = PixelAt(before, x, y), b = PixelAt(after, x, y);
      changedRight += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
    }
  EXPECT_EQ(changedRight, 0) << "nothing outside the view shows or shades the right half";
}

}  // namespace
}  // namespace gobble::testing
