#pragma once
// The camera's share of the game scene: the rig (ghost, follower, world and interface cameras,
// shake, layer switching, the drunk pass) and the effects around the player, tuned from
// content/camera.json.
#include "platform/math/vec.h"
#include "scenes/content_sections.h"

namespace gobble {

struct GameSceneContext;
class World;

inline constexpr const char* kCameraFile = "camera.json";

struct CameraTuning {
  Vec3 position{0, 9, -5.5f};
  Vec3 lookAt{0, 1.5f, 9};
  float fieldOfView = 68;
  float followFactor = 2;
  float moveDamping = 0.12f;
  float turnDamping = 0.2f;
  float maxHeight = 3;
  float shakeDuration = 0.3f;
  float shakeStrength = 0.25f;
  int shakeFrequency = 12;
  float drunkEffectDuration = 2.5f;
  float drunkFadeDuration = 0.6f;
  float ghostOffsetPixels = 3;
  float ghostOpacity = 0.45f;
  float chromaticPixels = 1.2f;
  float distortAmp = 0.006f;
  float distortFreq = 9;
  float distortSpeed = 1.2f;
  float blur = 0.15f;
  float vignette = 0.35f;
  float grain = 0.2f;
};

CameraTuning ReadCameraTuning(const ContentReader& root);
ContentSection CameraContentSection();

// Names the tests and the front ends look for.
namespace camera_names {
inline constexpr const char* kGhostCam = "Ghost Cam";
inline constexpr const char* kCameraRig = "Camera Rig";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kUiCamera = "UI Camera";
inline constexpr const char* kSpeedlines = "Speedlines";
inline constexpr const char* kSpeedlinesEffect = "VFx/WindlinesSpeedy";
}  // namespace camera_names

// The rig, made first in the game scene (sets ctx.camera): the interface camera's writer comes
// before every reader of the shared interface camera.
void BuildCameraRig(GameSceneContext& ctx);
// What needs the player and the canvas: speed lines, the canvases' cameras.
void BuildCameraPart(GameSceneContext& ctx);

}  // namespace gobble
