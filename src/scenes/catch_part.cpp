/*
 * Reads the numbers that shape the catch minigame and registers a template that builds its scene.
 * ReadCatchTuning checks a JSON object into a plain CatchTuning, and RegisterCatchTemplate keeps a
 * copy of it inside a builder lambda. When that lambda runs it lays out head, pipe and camera
 * under one root, then wires the components by pointer: the head's parts share one Swerve, and the
 * loader, launcher and mover share one PipeManager. Objects are made before the components that
 * point at them, so the order of the build matters.
 */
#include "scenes/catch_part.h"

#include "head/head.h"
#include "minigames/cannon/cannon.h"
#include "minigames/catch/pipe.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/head_movement_handler.h"
#include "player/head_tilter.h"
#include "player/swerve.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/head_part.h"
#include "scenes/minigame_kit.h"
#include "scenes/minigames_part.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"

namespace gobble {

// A field that is missing, of the wrong type or out of range is reported through the reader and
// keeps the default from CatchTuning, so the result is filled in whatever the file holds. Callers
// learn of a bad file from the collected problems, not from the return value.
CatchTuning ReadCatchTuning(const ContentReader& r) {
  CatchTuning t;
  r.OnlyKeys({"comment", "suckScale", "maxDrops", "recoilDuration", "minDropDelay", "maxDropDelay", "dropDuration", "dropY", "dropSpin",
              "moveSpeed", "moveDirectionThreshold", "movePauseMin", "movePauseMax", "minDropX", "maxDropX", "headTiltDuration",
              "headTilt", "headSize", "steerRange"});
  // The lower bound above zero keeps a zero scale out: 0 is reported and 0.7 is used. The duration
  // fields are bounded in the same way.
  t.suckScale = r.Float("suckScale", t.suckScale, 0.01f, 10);
  t.maxDrops = r.Int("maxDrops", t.maxDrops, 1, 10000);
  t.recoilDuration = r.Float("recoilDuration", t.recoilDuration, 0.01f, 5);
  t.minDropDelay = r.Float("minDropDelay", t.minDropDelay, 0, 10);
  t.maxDropDelay = r.Float("maxDropDelay", t.maxDropDelay, 0, 10);
  // The two delays pass their own range checks first, so only this test catches a swapped pair
  // such as 1.3 and 0.7. It reports the pair but leaves both values as read; the two pairs below
  // work alike.
  if (t.maxDropDelay < t.minDropDelay) r.Problem("maxDropDelay", "must not be below minDropDelay");
  t.dropDuration = r.Float("dropDuration", t.dropDuration, 0.05f, 20);
  t.dropY = r.Float("dropY", t.dropY, -50, 50);
  t.dropSpin = r.Float("dropSpin", t.dropSpin, -3600, 3600);
  t.moveSpeed = r.Float("moveSpeed", t.moveSpeed, 0, 50);
  t.moveDirectionThreshold = r.Float("moveDirectionThreshold", t.moveDirectionThreshold, 0.001f, 5);
  t.movePauseMin = r.Float("movePauseMin", t.movePauseMin, 0, 10);
  t.movePauseMax = r.Float("movePauseMax", t.movePauseMax, 0, 10);
  if (t.movePauseMax < t.movePauseMin) r.Problem("movePauseMax", "must not be below movePauseMin");
  t.minDropX = r.Float("minDropX", t.minDropX, -20, 20);
  t.maxDropX = r.Float("maxDropX", t.maxDropX, -20, 20);
  if (t.maxDropX < t.minDropX) r.Problem("maxDropX", "must not be below minDropX");
  t.headTiltDuration = r.Float("headTiltDuration", t.headTiltDuration, 0.01f, 10);
  t.headTilt = r.Vector3("headTilt", t.headTilt);
  t.headSize = r.Float("headSize", t.headSize, 0.1f, 5);
  t.steerRange = r.Float("steerRange", t.steerRange, 0, 20);
  return t;
}

void RegisterCatchTemplate(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                           const CatchTuning& t) {
  // The lambda outlives this call and keeps this pointer, so the setup must live as long as the
  // template can be built. The assets are looked up through it at build time, while the tunings
  // are captured as copies.
  GameSetup* s = &setup;
  const HeadsTuning h = heads;
  // The decals and pipe materials are made once at registration, and the scenes built from this
  // template share them.
  std::vector<Material*> decals = SplashDecals(world, h.splashDecals);
  Material* pipeMetal = ColorMaterial(world, "Pipe Metal", {0.55f, 0.60f, 0.66f});
  Material* pipeRim = ColorMaterial(world, "Pipe Rim", {0.30f, 0.34f, 0.40f});

  world.templates().Register("Minigames/" + templateName, [s, h, t, decals, pipeMetal, pipeRim](World& w) {
    const GameAssets& a = s->assets;
    GameObject* root = w.CreateGameObject("Catch Minigame");

    HeadAreaOptions o;
    o.at = {0, 0, 8};
    o.faceAt = {0, 2.0f, 0};
    o.verdictCamAt = {0, 4.5f, 1.5f};
    HeadArea head = BuildHeadArea(w, *root, a, h, decals, o);

    // Where the tilted mouth ends up: the pipe drops right above it.
    Vec3 mouthLocal = head.mouth->transform().localPosition();
    // Scales the mouth's offset, turns it by the tilt, then adds the face's place, which is (0, 2,
    // 8) here. HeadTilter gets the same headTilt and headSize below; if the two uses drift apart,
    // the pipe no longer hangs over the mouth.
    Vec3 mouthAt = o.at + o.faceAt + Quat::Euler(t.headTilt) * (mouthLocal * t.headSize);

    // The pipe, high above the head, reaching out of the top of the screen.
    GameObject* pipe = w.CreateGameObject("Pipe", &root->transform());
    // Only the depth comes from the mouth; the pipe starts centred sideways at a fixed height.
    pipe->transform().SetLocalPosition({0, 8.2f, mouthAt.z});
    // A y scale of 2.5 makes the body 5 tall, and centring it at 2.5 puts its lower end on the
    // pipe's origin. The nozzle is 0.5 tall around -0.15, so it reaches down to -0.4 and the
    // release point at -0.6 lies just below it.
    Visual(w, pipe->transform(), "Pipe Body", PrimitiveShape::Cylinder, {0, 2.5f, 0}, {0.9f, 2.5f, 0.9f}, pipeMetal);  // a unit cylinder is 2 tall
    GameObject* bulge = Visual(w, pipe->transform(), "Pipe Nozzle", PrimitiveShape::Cylinder, {0, -0.15f, 0}, {1.2f, 0.25f, 1.2f}, pipeRim);
    auto* rend = pipe->AddComponent<SkinnedMeshRenderer>(std::vector<std::string>{"Squeeze"});
    rend->SetSharedMaterial(pipeMetal);
    rend->SetEnabled(false);  // the shape lives here; the primitives above are what the window draws
    GameObject* release = w.CreateGameObject("Release Pos", &pipe->transform());
    release->transform().SetLocalPosition({0, -0.6f, 0});
    auto* anim = pipe->AddComponent<PipeAnim>();
    anim->_rend = rend;
    anim->_bulge = &bulge->transform();
    // Taken from the nozzle as built, (1.2, 0.25, 1.2), so a change to that size above carries
    // over to the animation.
    anim->_bulgeRest = bulge->transform().localScale();

    GameObject* camPos = w.CreateGameObject("Cam Pos", &root->transform());
    Vec3 camAt{0, 5.0f, -3.5f};
    camPos->transform().SetLocalPosition(camAt);
    // Both points are in the root's space, so their difference is a valid direction for a local
    // rotation. With camera y at 5.0 and target y at 4.8, the view dips slightly.
    camPos->transform().SetLocalRotation(Quat::LookRotation(Vec3{0, 4.8f, mouthAt.z} - camAt));

    // The head follows the finger sideways once it has tilted mouth up.
    GameObject* face = head.face;
    auto* swerve = face->AddComponent<Swerve>();
    // One setting gives a range symmetric about zero: 2.4 becomes -2.4 to 2.4, which covers the
    // pipe's default drop range of -2 to 2.
    swerve->_minRange = -t.steerRange;
    swerve->_maxRange = t.steerRange;
    Text* hint = MakeText(w, end_names::kCatchHint, head.hud->transform(), UiRect::At({0.5f, 0.12f}, {520, 60}), "DRAG TO CATCH THE FOOD!",
                          30, Color::White());
    // The hint starts hidden, and the tilter receives it as its _hud.
    hint->gameObject().SetActive(false);
    auto* tilter = face->AddComponent<HeadTilter>();
    tilter->_movementController = swerve;
    tilter->_headTiltDuration = t.headTiltDuration;
    tilter->_headTilt = t.headTilt;
    tilter->_headSize = t.headSize;
    tilter->_hud = &hint->gameObject();
    auto* stopper = face->AddComponent<HeadMovementHandler>();
    stopper->_signalBus = a.bus;
    // This is the same Swerve the tilter and the pipe manager hold, so all three act on one
    // steering state.
    stopper->_movementController = swerve;

    auto* manager = pipe->AddComponent<PipeManager>();
    manager->_signalBus = a.bus;
    manager->_inventory = a.inventory;
    manager->_stackHeight = a.stackHeight;
    manager->_swerve = swerve;
    manager->_pipeAnim = anim;
    manager->_endingLayer = LayerMask::FromLayers({kEndingLayer, kEndPlayerLayer});  // the head with its wall
    manager->_camPos = camPos;
    manager->_vfxPos = release;
    auto* loader = pipe->AddComponent<PipeLoader>();
    loader->_pipeManager = manager;
    loader->_suckScale = t.suckScale;
    loader->_maxDrops = t.maxDrops;
    auto* launcher = pipe->AddComponent<PipeLauncher>();
    launcher->_pipeManager = manager;
    launcher->_releasePos = release;
    launcher->_recoilDuration = t.recoilDuration;
    launcher->_minDropDelay = t.minDropDelay;
    launcher->_maxDropDelay = t.maxDropDelay;
    launcher->_dropDuration = t.dropDuration;
    launcher->_dropY = t.dropY;
    launcher->_dropSpin = t.dropSpin;
    auto* mover = pipe->AddComponent<PipeMover>();
    mover->_pipeManager = manager;
    mover->_moveSpeed = t.moveSpeed;
    mover->_moveDirectionThreshold = t.moveDirectionThreshold;
    mover->_movePauseMin = t.movePauseMin;
    mover->_movePauseMax = t.movePauseMax;
    mover->_minDropX = t.minDropX;
    mover->_maxDropX = t.maxDropX;

    auto* shot = root->AddComponent<Shot>();
    shot->_signalBus = a.bus;
    shot->_vfx = kShotFxPath;
    // Comes after the pipe's children are made, so the recursive walk finds them. The root itself
    // is not in the list and keeps its own layer.
    for (GameObject* part : {head.area, pipe, camPos, head.verdictCam}) SetLayerRecursive(*part, kEndingLayer);
    return root;
  });
}

}  // namespace gobble
