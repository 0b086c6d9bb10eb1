/*
 * Builds a ghost camera, a following rig and the main and interface cameras, with the shared
 * values and signal bus that connect them. The target, speed and stack height feed the ghost, the
 * rig follows the ghost, and the main camera hangs below the rig so that a shake can move it on
 * its own. The constructor wires everything in one batch and steps one frame, so tests start from
 * a camera at rest. They then change the shared values or fire signals and step the world.
 */
#pragma once
// A camera rig as the game scene builds it, around a player root at the origin.
#include "camera/cam_follow.h"
#include "camera/cam_height.h"
#include "camera/cam_rotate.h"
#include "camera/cam_shake.h"
#include "camera/cam_visibility.h"
#include "camera/drunk_vision_effect.h"
#include "camera/ghost_cam.h"
#include "camera/ui_cam_ref.h"
#include "core/global_values.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/drunk_double_vision.h"
#include "platform/render/render_system.h"

namespace gobble::testing {

inline constexpr float kDt = 1.0f / 60.0f;

// The normalised level speed as a test sets it.
class SpeedDial : public Component, public IProvider<float> {
  GOBBLE_COMPONENT(SpeedDial)
 public:
  // Read through Value, so a test can change the speed at any time without providing the dial
  // again.
  float value = 1;
  float Value() const override { return value; }
};

struct CameraRig {
  static constexpr Vec3 kStart{0, 9, -5.5f};
  // End-layer objects are hidden during the run and arch-layer objects at the end, as the two
  // masks in the constructor set up.
  static constexpr int kEndLayer = 9;
  static constexpr int kArchLayer = 11;

  // Must stay the first data member: the initialisers below create their assets in it, and the raw
  // pointers point at objects made through it.
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  GlobalTransform* camTarget = world.CreateAsset<GlobalTransform>("target");
  GlobalObservableFloat* stackHeight = world.CreateAsset<GlobalObservableFloat>("height");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("normalized");
  GlobalBoolProperty* camMoving = world.CreateAsset<GlobalBoolProperty>("moving");
  GlobalCamera* uiCamSlot = world.CreateAsset<GlobalCamera>("ui cam");
  SpeedDial* dial = nullptr;
  GameObject* player = nullptr;
  GameObject* ghostObject = nullptr;
  GhostCam* ghost = nullptr;
  CamHeight* height = nullptr;
  CamRotate* rotate = nullptr;
  GameObject* rig = nullptr;
  CamFollow* follow = nullptr;
  Camera* cam = nullptr;
  CamShake* shake = nullptr;
  DrunkVisionEffect* drunk = nullptr;
  Camera* uiCam = nullptr;
  CamVisibility* visibility = nullptr;

  CameraRig() {
    // Registered before the drunk vision effect is added further down.
    RegisterDrunkDoubleVisionShader(world.render());
    world.BeginBatch();
    dial = world.CreateGameObject("Dial")->AddComponent<SpeedDial>();
    normalized->Provide(dial);
    player = world.CreateGameObject("Player");
    camTarget->SetValue(&player->transform());
    // Looks from the start position to a point ahead of the player, 7.5 down over 14.5 forward,
    // which is a downward pitch of about 27 degrees.
    Quat look = Quat::LookRotation(Vec3{0, 1.5f, 9} - kStart);
    ghostObject = world.CreateGameObject("Ghost Cam");
    ghostObject->transform().SetPositionAndRotation(kStart, look);
    ghost = ghostObject->AddComponent<GhostCam>();
    height = ghostObject->AddComponent<CamHeight>();
    rotate = ghostObject->AddComponent<CamRotate>();
    ghost->_signalBus = bus;
    ghost->_camHeight = height;
    ghost->_camRotation = rotate;
    ghost->_target = camTarget;
    // Divides the target's sideways movement: a player at x 1.5 puts the ghost at x 0.75.
    ghost->_followFactor = 2;
    height->_signalBus = bus;
    height->_stackHeight = stackHeight;
    height->_ghostCam = ghost;
    // Stack height above this is compensated, so a stack of 5 counts as 2 too high and one of 2.5
    // as nothing.
    height->_maxHeight = 3;
    rotate->_signalBus = bus;
    rotate->_target = camTarget;
    rotate->_normalizedSpeed = normalized;
    rig = world.CreateGameObject("Camera Rig");
    // The same pose as the ghost, so the follower has no distance to make up when a test begins.
    rig->transform().SetPositionAndRotation(kStart, look);
    follow = rig->AddComponent<CamFollow>();
    follow->_signalBus = bus;
    follow->_ghostCam = ghost;
    follow->_camMoving = camMoving;
    follow->_moveDamping = 0.12f;
    follow->_turnDamping = 0.2f;
    // A child of the rig: the follower moves the parent while the shake moves this object's local
    // position, so neither overwrites the other.
    GameObject* main = world.CreateGameObject("Main Camera", &rig->transform());
    main->tag = Camera::kMainCameraTag;
    cam = main->AddComponent<Camera>();
    shake = main->AddComponent<CamShake>();
    shake->_signalBus = bus;
    drunk = main->AddComponent<DrunkVisionEffect>();
    drunk->_signalBus = bus;
    drunk->_effectDuration = 2;
    drunk->_fadeDuration = 0.5f;
    GameObject* ui = world.CreateGameObject("UI Camera", &main->transform());
    uiCam = ui->AddComponent<Camera>();
    // Draws nothing at first; layers come to it through visibility signals.
    uiCam->cullingMask = LayerMask::Nothing();
    auto* ref = ui->AddComponent<UiCamRef>();
    ref->_uiCam = uiCamSlot;
    ref->_cam = uiCam;
    visibility = rig->AddComponent<CamVisibility>();
    visibility->_signalBus = bus;
    visibility->_mainCam = cam;
    visibility->_uiCam = uiCam;
    visibility->_hiddenWhileRunning = LayerMask::FromLayer(kEndLayer);
    visibility->_hiddenAtEnd = LayerMask::FromLayer(kArchLayer);
    world.EndBatch();
    // Lets the components run one frame, so the first positions a test reads are settled ones.
    world.Step(kDt);
  }
  // Rounds to the nearest whole frame: 0.5 s is 30 frames and 3.9 s is 234. Without the added
  // half, a quotient just below a whole number would lose a frame.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
  Vec3 Ghost() const { return ghostObject->transform().position(); }
  Vec3 CamPos() const { return rig->transform().position(); }
};

}  // namespace gobble::testing
