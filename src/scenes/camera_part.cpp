/*
 * Reads the camera tuning and builds the camera objects from it in two stages. BuildCameraRig
 * makes a ghost that tracks the target, a rig that follows the ghost, and under the rig the world
 * camera with the interface camera as its child, so movement passes down the chain.
 * BuildCameraPart runs later, once the context has its player and canvas, and attaches what
 * depends on them. The components share the signal bus and the scene's asset variables, through
 * which the interface camera reaches the canvas.
 */
#include "scenes/camera_part.h"

#include "camera/cam_follow.h"
#include "camera/cam_height.h"
#include "camera/cam_rotate.h"
#include "camera/cam_shake.h"
#include "camera/cam_visibility.h"
#include "camera/canvas_cam.h"
#include "camera/drunk_vision_effect.h"
#include "camera/ghost_cam.h"
#include "camera/particle_system_controller.h"
#include "camera/speedlines_handler.h"
#include "camera/ui_cam_ref.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/drunk_double_vision.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "scenes/end_names.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"

namespace gobble {

// Serves both the content check and the build. The struct's defaults are the fallbacks, so a field
// left out keeps its value from the header.
CameraTuning ReadCameraTuning(const ContentReader& root) {
  CameraTuning t;
  root.OnlyKeys({"comment", "rig", "shake", "drunk"});

  ContentReader r = root.Object("rig");
  r.OnlyKeys({"comment_position", "position", "lookAt", "fieldOfView", "comment_followFactor", "followFactor", "moveDamping",
              "turnDamping", "comment_maxHeight", "maxHeight"});
  t.position = r.Vector3("position", t.position);
  t.lookAt = r.Vector3("lookAt", t.lookAt);
  // Two equal points give no direction for the look rotation in BuildCameraRig. The distance is
  // tested when the content gives both points; a single one is not compared with the other's
  // default.
  if (r.Has("position") && r.Has("lookAt") && Distance(t.position, t.lookAt) < 0.01f)
    r.Problem("lookAt", "must differ from the position");
  t.fieldOfView = r.Float("fieldOfView", t.fieldOfView, 10, 120);
  t.followFactor = r.Float("followFactor", t.followFactor, 0.1f, 100);
  t.moveDamping = r.Float("moveDamping", t.moveDamping, 0.001f, 10);
  t.turnDamping = r.Float("turnDamping", t.turnDamping, 0.001f, 10);
  t.maxHeight = r.Float("maxHeight", t.maxHeight, 0, 1000);

  ContentReader s = root.Object("shake");
  s.OnlyKeys({"duration", "strength", "frequency"});
  t.shakeDuration = s.Float("duration", t.shakeDuration, 0, 10);
  t.shakeStrength = s.Float("strength", t.shakeStrength, 0, 10);
  t.shakeFrequency = s.Int("frequency", t.shakeFrequency, 0, 100);

  ContentReader d = root.Object("drunk");
  d.OnlyKeys({"effectDuration", "fadeDuration", "ghostOffsetPixels", "ghostOpacity", "chromaticPixels", "distortAmp",
              "distortFreq", "distortSpeed", "blur", "vignette", "grain"});
  t.drunkEffectDuration = d.Float("effectDuration", t.drunkEffectDuration, 0, 60);
  t.drunkFadeDuration = d.Float("fadeDuration", t.drunkFadeDuration, 0, 10);
  t.ghostOffsetPixels = d.Float("ghostOffsetPixels", t.ghostOffsetPixels, 0, 100);
  t.ghostOpacity = d.Float("ghostOpacity", t.ghostOpacity, 0, 1);
  t.chromaticPixels = d.Float("chromaticPixels", t.chromaticPixels, 0, 100);
  t.distortAmp = d.Float("distortAmp", t.distortAmp, 0, 0.5f);
  t.distortFreq = d.Float("distortFreq", t.distortFreq, 0, 1000);
  t.distortSpeed = d.Float("distortSpeed", t.distortSpeed, 0, 100);
  t.blur = d.Float("blur", t.blur, 0, 1);
  t.vignette = d.Float("vignette", t.vignette, 0, 1.5f);
  t.grain = d.Float("grain", t.grain, 0, 1);
  return t;
}

// The tuning is thrown away here: the read is done for the problems it adds to the reader's list.
ContentSection CameraContentSection() {
  return {kCameraFile, [](const ContentReader& r) { ReadCameraTuning(r); }};
}

namespace {

// Wind streaks flying past the rider from ahead; stopped, they run out and then the handler's
// callback removes them.
void RegisterSpeedlines(World& world) {
  world.templates().Register(SpeedlinesHandler::kEffectPath, [](World& w) {
    GameObject* root = w.CreateGameObject("Windlines Speedy");
    root->transform().SetLocalPosition({0, 1.5f, 14});
    // The half turn makes the cone, 14 units ahead, blow back towards the rider. The slowest,
    // shortest-lived streak covers 28 * 0.5 = 14 units and just reaches the effect's origin, while
    // the fastest covers 36 * 0.7 = 25.2 and passes well behind it.
    root->transform().SetLocalEulerAngles({0, 180, 0});
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->main.looping = true;
    ps->main.playOnAwake = true;
    ps->main.duration = 1;
    ps->main.startLifetime = {0.5f, 0.7f};
    ps->main.startSpeed = {28, 36};
    ps->main.startSize = {0.05f, 0.09f};
    // Pale blue streaks: they read over the pale sky road as well as over the sky.
    ps->main.startColor = {0.62f, 0.80f, 1.0f, 0.85f};
    // Ample room: 80 streaks a second living at most 0.7 seconds make about 56 at a time.
    ps->main.maxParticles = 200;
    // Works together with the ParticleSystemController added below on the same object. With
    // looping on, the system does not end by itself and has to be stopped first.
    ps->main.stopAction = ParticleStopAction::Callback;
    ps->emission.rateOverTime = 80;
    ps->shape.shapeType = ParticleShapeType::Cone;
    ps->shape.radius = 3.5f;
    ps->shape.angle = 4;
    ps->renderer.velocityScale = 0.05f;  // about a metre and a half long at full speed
    ps->material = ColorMaterial(w, "Windlines", {1, 1, 1, 1});
    root->AddComponent<ParticleSystemController>();
    return root;
  });
}

// Reads the camera section again for the build. Problems go to a local list that is dropped on
// return, so nothing is reported from here.
CameraTuning CameraTuningOf(const GameSetup& setup) {
  ContentProblems scratch;
  return ReadCameraTuning(SectionReader(setup.content, kCameraFile, scratch));
}

}  // namespace

void BuildCameraRig(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  const CameraTuning t = CameraTuningOf(ctx.setup);
  // Both registrations come before the objects that depend on them: the shader before the drunk
  // effect on the main camera, the streaks before the handler that BuildCameraPart adds.
  RegisterDrunkDoubleVisionShader(w.render());
  RegisterSpeedlines(w);
  // One rotation for both ghost and rig, so they start in the same pose and the follower has no
  // gap to close. With the default points the direction is (0, -7.5, 14.5), about 27 degrees down.
  Quat look = Quat::LookRotation(t.lookAt - t.position);

  // The ghost comes first: on a refresh it is back in place before the follower snaps to it.
  GameObject* ghost = w.CreateGameObject(camera_names::kGhostCam);
  ghost->transform().SetPositionAndRotation(t.position, look);
  auto* ghostCam = ghost->AddComponent<GhostCam>();
  auto* height = ghost->AddComponent<CamHeight>();
  auto* rotate = ghost->AddComponent<CamRotate>();
  // The three ghost components are created before any is wired, because GhostCam needs the height
  // and rotation parts while CamHeight needs GhostCam.
  ghostCam->_signalBus = a.bus;
  ghostCam->_camHeight = height;
  ghostCam->_camRotation = rotate;
  ghostCam->_target = a.camTarget;
  ghostCam->_followFactor = t.followFactor;
  height->_signalBus = a.bus;
  height->_stackHeight = a.stackHeight;
  height->_ghostCam = ghostCam;
  height->_maxHeight = t.maxHeight;
  rotate->_signalBus = a.bus;
  rotate->_target = a.camTarget;
  rotate->_normalizedSpeed = a.normalizedSpeed;

  GameObject* rig = w.CreateGameObject(camera_names::kCameraRig);
  rig->transform().SetPositionAndRotation(t.position, look);
  auto* follow = rig->AddComponent<CamFollow>();
  follow->_signalBus = a.bus;
  // The follower's one link to the tracking: it gets the ghost, not the player target, and the two
  // dampings set how it trails.
  follow->_ghostCam = ghostCam;
  follow->_camMoving = a.camMoving;
  follow->_moveDamping = t.moveDamping;
  follow->_turnDamping = t.turnDamping;

  // The shake moves the camera under the follower, so the two never fight.
  GameObject* main = w.CreateGameObject(camera_names::kMainCamera, &rig->transform());
  main->tag = Camera::kMainCameraTag;
  auto* cam = main->AddComponent<Camera>();
  cam->fieldOfView = t.fieldOfView;
  // Theme previews and the face reveal live on layers of their own, which the world camera must
  // not draw.
  cam->cullingMask.Remove(LayerMask::FromLayers({kThemePreviewLayer, kFaceRevealLayer}));
  cam->backgroundColor = {0.55f, 0.80f, 0.98f};
  cam->clearFlags = CameraClearFlags::Skybox;  // a sky gradient the far track fades into
  auto* shake = main->AddComponent<CamShake>();
  shake->_signalBus = a.bus;
  shake->_shakeDuration = t.shakeDuration;
  shake->_shakeStrength = t.shakeStrength;
  shake->_shakeFrequency = t.shakeFrequency;
  auto* drunk = main->AddComponent<DrunkVisionEffect>();
  drunk->_signalBus = a.bus;
  drunk->_ghostOffsetPixels = t.ghostOffsetPixels;
  drunk->_ghostOpacity = t.ghostOpacity;
  drunk->_chromaticPixels = t.chromaticPixels;
  drunk->_distortAmp = t.distortAmp;
  drunk->_distortFreq = t.distortFreq;
  drunk->_distortSpeed = t.distortSpeed;
  drunk->_blur = t.blur;
  drunk->_vignette = t.vignette;
  drunk->_grain = t.grain;
  drunk->_effectDuration = t.drunkEffectDuration;
  drunk->_fadeDuration = t.drunkFadeDuration;

  // The interface camera sees with the world camera's eye and draws the layers brought to the
  // top over the world; it starts with none.
  GameObject* ui = w.CreateGameObject(camera_names::kUiCamera, &main->transform());
  auto* uiCam = ui->AddComponent<Camera>();
  // Same field of view as the world camera, and no offset from its parent, so objects moved to the
  // interface camera's layers keep their place on screen. A change to one field of view must be
  // made to both.
  uiCam->fieldOfView = t.fieldOfView;
  uiCam->depth = 1;
  // Clears depth but keeps the colour already drawn, so the world stays visible behind while its
  // geometry cannot hide what this camera draws.
  uiCam->clearFlags = CameraClearFlags::Depth;
  uiCam->cullingMask = LayerMask::Nothing();
  auto* uiRef = ui->AddComponent<UiCamRef>();
  // Hands the camera to the shared variable that CanvasCam is given in BuildCameraPart.
  uiRef->_uiCam = a.uiCam;
  uiRef->_cam = uiCam;

  auto* visibility = rig->AddComponent<CamVisibility>();
  visibility->_signalBus = a.bus;
  visibility->_mainCam = cam;
  visibility->_uiCam = uiCam;
  // The minigame's objects are built on the ending layer, so this mask keeps them out of sight
  // during the run. The finish arch is the reverse case, hidden at the end.
  visibility->_hiddenWhileRunning = LayerMask::FromLayers({kEndingLayer, kEndPlayerLayer});
  visibility->_hiddenAtEnd = LayerMask::FromLayer(kFinishArchLayer);

  // The context gets the world camera, not the interface camera.
  ctx.camera = cam;
}

void BuildCameraPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  // The canvas and the player are each optional and checked separately, so a scene with just one
  // of them still gets its share.
  if (ctx.canvas) {
    auto* canvasCam = ctx.canvas->AddComponent<CanvasCam>();
    canvasCam->_uiCam = a.uiCam;
    canvasCam->_canvas = ctx.canvas->GetComponent<Canvas>();
  }
  if (ctx.player) {
    // A child of the player, so the handler's object travels with the rider and not with the
    // camera.
    GameObject* lines = w.CreateGameObject(camera_names::kSpeedlines, &ctx.player->transform());
    lines->AddComponent<SpeedlinesHandler>()->_signalBus = a.bus;
  }
}

}  // namespace gobble
