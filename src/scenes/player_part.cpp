/*
 * Reads and checks the player's tuning and assembles the player in the game scene from it. The
 * tuning reader serves twice, once as a check at load and once when the player is built. Building
 * registers the poison effect, moves the model under a pivot and gives it a figure made of
 * primitives, then adds steering and the handlers to the root. The manager comes after the
 * handlers because it holds pointers to them, and those that need it get a pointer back. The
 * steering hint is added last, if there is a canvas.
 */
#include "scenes/player_part.h"

#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "player/fall_handler.h"
#include "player/input_observer.h"
#include "player/jump_handler.h"
#include "player/player_manager.h"
#include "player/poison_handler.h"
#include "player/range_handler.h"
#include "player/run_cycle.h"
#include "player/rocket_handler.h"
#include "player/swerve.h"
#include "player/touch_hints.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"

namespace gobble {

namespace {
constexpr const char* kFile = "player.json";
constexpr const char* kPoisonMaterial = "Poison Orb";

// Finds the material by name or makes it. The colour is applied only when it is made, so an
// existing material keeps the colour it has.
Material* RunnerMaterial(World& w, const std::string& name, Color c) {
  if (auto* m = dynamic_cast<Material*>(w.FindAsset(name))) return m;
  auto* m = w.CreateAsset<Material>(name);
  m->SetColor(c);
  return m;
}

// The drawn runner, from primitives: a body with a face and hair, legs and arms on pivots that
// the run cycle swings. Sizes are in world units around the model, whose own scale the parts undo.
void BuildRunnerFigure(World& w, GameObject& model, Material* skin, Object* normalizedSpeed) {
  // The parts are children of the scaled model, so sizes and positions are divided by this scale,
  // and none of its components may be zero. At a scale of 0.8 a width of 0.24 becomes 0.3 locally
  // and is drawn 0.24 wide again.
  const Vec3 s = model.transform().localScale();
  const float width = s.x;
  // Heights below are written from the origin of the model's parent; subtracting this makes them
  // relative to the model. With the model at 1.0, the body's 1.08 becomes 0.08.
  const Vec3 centre{0, model.transform().localPosition().y, 0};
  auto local = [&](Vec3 world) { return Vec3{world.x / s.x, world.y / s.y, world.z / s.z}; };
  // The position is relative to the given parent, so callers placing a part straight on the model
  // subtract the centre themselves. The same division works under a pivot, because pivots are
  // given no scale of their own.
  auto part = [&](Transform& parent, const char* name, PrimitiveShape shape, Vec3 at, Vec3 size, Material* m) {
    GameObject* g = w.CreateGameObject(name, &parent);
    g->transform().SetLocalPosition(local(at));
    // A unit capsule is two high; the other shapes one.
    Vec3 unit = shape == PrimitiveShape::Capsule ? Vec3{1, 2, 1} : Vec3{1, 1, 1};
    // A leg 0.58 high gets a scale of 0.29 before the model's scale is undone.
    g->transform().SetLocalScale(local({size.x / unit.x, size.y / unit.y, size.z / unit.z}));
    g->AddComponent<MeshRenderer>(shape, m);
    return g;
  };
  // Unlike part(), this subtracts the centre itself, so callers pass plain heights. The object
  // draws nothing; turning it swings the limb hung on it.
  auto pivot = [&](const char* name, Vec3 at) {
    GameObject* g = w.CreateGameObject(name, &model.transform());
    g->transform().SetLocalPosition(local(at - centre));
    return &g->transform();
  };
  Transform& m = model.transform();
  Material* legs = RunnerMaterial(w, "Runner Legs", {0.16f, 0.22f, 0.50f});
  Material* white = RunnerMaterial(w, "Runner Eyes", {0.97f, 0.97f, 0.97f});
  Material* dark = RunnerMaterial(w, "Runner Pupils", {0.08f, 0.08f, 0.12f});
  Material* mouth = RunnerMaterial(w, "Runner Mouth", {0.75f, 0.18f, 0.22f});
  Material* hair = RunnerMaterial(w, "Runner Hair", {0.10f, 0.09f, 0.11f});

  part(m, "Runner Body", PrimitiveShape::Capsule, Vec3{0, 1.08f, 0} - centre, {width, 1.2f, width}, skin);
  part(m, "Runner Hair", PrimitiveShape::Sphere, Vec3{0, 1.58f, -0.04f} - centre, {width * 1.04f, 0.34f, width * 1.0f}, hair);
  // Slightly inside the body's front, so the features sit in the surface and don't float before
  // it. At a width of 0.8 this is 0.37: the eyes reach to 0.41 and the pupils to 0.44, which keeps
  // the pupils visible.
  const float front = width * 0.5f - 0.03f;
  for (float x : {-0.15f, 0.15f}) {
    part(m, "Runner Eye", PrimitiveShape::Sphere, Vec3{x, 1.36f, front} - centre, {0.15f, 0.15f, 0.08f}, white);
    part(m, "Runner Pupil", PrimitiveShape::Sphere, Vec3{x, 1.35f, front + 0.05f} - centre, {0.07f, 0.07f, 0.04f}, dark);
  }
  part(m, "Runner Mouth", PrimitiveShape::Box, Vec3{0, 1.18f, front + 0.01f} - centre, {0.22f, 0.05f, 0.04f}, mouth);

  auto* cycle = model.AddComponent<RunCycle>();
  cycle->_normalizedSpeed = normalizedSpeed;
  // Legs and arms are both added with the negative x side first, so the same index means the same
  // side in both lists.
  for (float x : {-0.17f, 0.17f}) {
    Transform* hip = pivot("Runner Hip", {x, 0.55f, 0});
    // The leg hangs from its hip: centred 0.28 below and 0.58 high, it ends 0.57 under the pivot.
    // With the hip at 0.55 the foot is at about ground height.
    part(*hip, "Runner Leg", PrimitiveShape::Capsule, {0, -0.28f, 0}, {0.24f, 0.58f, 0.24f}, legs);
    cycle->_legs.push_back(hip);
  }
  // Half the body's width plus 0.07, with an arm 0.16 thick, lets the arm overlap the body's side
  // by 0.01, so no gap shows.
  for (float x : {-(width * 0.5f + 0.07f), width * 0.5f + 0.07f}) {
    Transform* shoulder = pivot("Runner Shoulder", {x, 1.22f, 0});
    part(*shoulder, "Runner Arm", PrimitiveShape::Capsule, {0, -0.24f, 0}, {0.16f, 0.5f, 0.16f}, skin);
    cycle->_arms.push_back(shoulder);
  }
}
}  // namespace

// Each section narrows the reader to one object and lists its allowed keys. Values start from the
// struct's defaults, so the result is filled in even when the file leaves sections out.
PlayerTuning ReadPlayerTuning(const ContentReader& root) {
  PlayerTuning t;
  root.OnlyKeys({"comment", "swerve", "idleStop", "manager", "fall", "range", "rocket", "poison", "hint"});

  ContentReader s = root.Object("swerve");
  s.OnlyKeys({"minRange", "maxRange", "sensitivity"});
  t.minRange = s.Float("minRange", t.minRange, -50, 50);
  t.maxRange = s.Float("maxRange", t.maxRange, -50, 50);
  // The two ends are compared when the file sets both. Equal ends are reported as well, as they
  // would leave no width to steer in.
  if (s.Has("minRange") && s.Has("maxRange") && t.minRange >= t.maxRange)
    s.Problem("maxRange", "must be greater than minRange (" + std::to_string(t.minRange) + ")");
  t.sensitivity = s.Float("sensitivity", t.sensitivity, 0.01f, 100);

  ContentReader i = root.Object("idleStop");
  i.OnlyKeys({"delay"});
  t.idleStopDelay = i.Float("delay", t.idleStopDelay, 0, 60);

  ContentReader m = root.Object("manager");
  m.OnlyKeys({"reviveDuration"});
  t.reviveDuration = m.Float("reviveDuration", t.reviveDuration, 0, 10);

  ContentReader f = root.Object("fall");
  f.OnlyKeys({"fallSpeed"});
  t.fallSpeed = f.Float("fallSpeed", t.fallSpeed, -100, 100);

  ContentReader r = root.Object("range");
  r.OnlyKeys({"curveDurationInner", "curveDurationOuter", "doubleRampDuration"});
  t.curveDurationInner = r.Float("curveDurationInner", t.curveDurationInner, 0, 20);
  t.curveDurationOuter = r.Float("curveDurationOuter", t.curveDurationOuter, 0, 20);
  t.doubleRampDuration = r.Float("doubleRampDuration", t.doubleRampDuration, 0, 20);

  ContentReader k = root.Object("rocket");
  k.OnlyKeys({"sensitivity", "damping", "range", "landingDuration", "seatHeight"});
  t.rocketSensitivity = k.Float("sensitivity", t.rocketSensitivity, 0, 100000);
  t.rocketDamping = k.Float("damping", t.rocketDamping, 0, 10);
  t.rocketRange = k.Float("range", t.rocketRange, 0, 90);
  t.rocketLandingDuration = k.Float("landingDuration", t.rocketLandingDuration, 0, 10);
  t.rocketSeatHeight = k.Float("seatHeight", t.rocketSeatHeight, -10, 10);

  ContentReader p = root.Object("poison");
  p.OnlyKeys({"localPosition", "duration"});
  t.poisonLocalPosition = p.Vector3("localPosition", t.poisonLocalPosition);
  t.poisonDuration = p.Float("duration", t.poisonDuration, 0, 60);

  ContentReader h = root.Object("hint");
  h.OnlyKeys({"idleDuration"});
  t.hintIdleDuration = h.Float("idleDuration", t.hintIdleDuration, 0.1f, 600);
  return t;
}

// The tuning itself is dropped here; the read is done for the problems it reports.
ContentSection PlayerContentSection() {
  return {kFile, [](const ContentReader& root) { ReadPlayerTuning(root); }};
}

void RegisterPlayerTemplates(World& world) {
  auto* material = dynamic_cast<Material*>(world.FindAsset(kPoisonMaterial));
  // The material is reused if it is already there, so registering again doesn't make a second one.
  if (!material) {
    material = world.CreateAsset<Material>(kPoisonMaterial);
    material->SetColor({0.55f, 0.95f, 0.35f, 0.85f});
  }
  Ref<Material> mat(material);
  // The material is looked up once and captured, so each orb built from this template shares it.
  world.templates().Register(PoisonHandler::kEffectPath, [mat](World& w) {
    GameObject* orb = w.CreateGameObject("Poison Orb");
    auto* ps = orb->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    // A looping effect has no end of its own: the one-second duration just repeats. The orb object
    // goes away through the stop action once the effect is stopped.
    ps->main.looping = true;
    ps->main.startLifetime = {0.6f, 1.0f};
    ps->main.startSpeed = {0.3f, 0.8f};
    ps->main.startSize = {0.15f, 0.35f};
    ps->main.startColor = {0.55f, 0.95f, 0.35f, 0.85f};
    ps->main.gravityModifier = -0.05f;  // the fumes rise
    ps->main.stopAction = ParticleStopAction::Destroy;
    // With lifetimes of 0.6 to 1.0 seconds, 18 a second keeps roughly 11 to 18 particles in the
    // air.
    ps->emission.rateOverTime = 18;
    ps->shape.shapeType = ParticleShapeType::Sphere;
    ps->shape.radius = 0.35f;
    ps->material = mat;
    return orb;
  });
}

// Expects the context to hold the player root and its model already; it adds to them and doesn't
// create them.
void BuildPlayerPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  // Takes the problems of this second read and is then dropped, since the check at load reports
  // the same ones.
  ContentProblems scratch;
  const PlayerTuning t = ReadPlayerTuning(SectionReader(ctx.setup.content, kFile, scratch));
  RegisterPlayerTemplates(w);

  GameObject* root = ctx.player;
  // Jumps and the rocket move the model relative to a pivot at the root's origin; the drawn
  // model keeps its own offset under it.
  GameObject* burger = w.CreateGameObject("Burger", &root->transform());
  // The model is moved before the figure is built, because the figure measures from the model's
  // local position and scale.
  ctx.playerModel->transform().SetParent(&burger->transform());
  BuildRunnerFigure(w, *ctx.playerModel, ctx.setup.materials.player, a.normalizedSpeed);

  auto* swerve = root->AddComponent<Swerve>();
  swerve->_minRange = t.minRange;
  swerve->_maxRange = t.maxRange;
  swerve->_sensitivity = t.sensitivity;

  auto* fall = root->AddComponent<FallHandler>();
  fall->_fallSpeed = t.fallSpeed;
  auto* jump = root->AddComponent<JumpHandler>();
  auto* range = root->AddComponent<RangeHandler>();
  range->_curveDurationInner = t.curveDurationInner;
  range->_curveDurationOuter = t.curveDurationOuter;
  range->_doubleRampDuration = t.doubleRampDuration;
  auto* poison = root->AddComponent<PoisonHandler>();
  poison->_localPos = t.poisonLocalPosition;
  poison->_duration = t.poisonDuration;

  // The rocket handler sits on a holder of its own under the root, and the seat is a child of that
  // holder, raised by the tuned height.
  GameObject* holder = w.CreateGameObject("Rocket Holder", &root->transform());
  GameObject* seat = w.CreateGameObject("Rocket Seat", &holder->transform());
  seat->transform().SetLocalPosition({0, t.rocketSeatHeight, 0});
  auto* rocket = holder->AddComponent<RocketHandler>();
  rocket->_seat = &seat->transform();
  rocket->_sensitivity = t.rocketSensitivity;
  rocket->_damping = t.rocketDamping;
  rocket->_range = t.rocketRange;
  rocket->_duration = t.rocketLandingDuration;

  // Added after the handlers so that their pointers can be filled in here.
  auto* manager = root->AddComponent<PlayerManager>();
  manager->_signalBus = a.bus;
  manager->_camTarget = a.camTarget;
  manager->_normalizedSpeed = a.normalizedSpeed;
  manager->_movementController = swerve;
  manager->_fallHandler = fall;
  manager->_jumpHandler = jump;
  manager->_rangeHandler = range;
  manager->_rocketHandler = rocket;
  manager->_poisonHandler = poison;
  manager->_triggerer = ctx.playerTrigger;
  manager->_burger = &burger->transform();
  manager->_reviveDuration = t.reviveDuration;
  // The way back: these three handlers also hold the manager, which didn't exist when they were
  // added.
  fall->_playerManager = manager;
  jump->_manager = manager;
  rocket->_manager = manager;

  auto* observer = root->AddComponent<InputObserver>();
  observer->_signalBus = a.bus;
  // The same steering component the manager holds, so both act on one state.
  observer->_swerve = swerve;
  observer->_delay = t.idleStopDelay;

  // The steering hint under the start prompt: gone at the first touch, back when the finger has
  // been away for a while, for good once a level is won.
  if (ctx.canvas) {
    GameObject* hint = MakeRect(w, kSwerveHint, ctx.canvas->transform(), UiRect::At({0.5f, 0.16f}, {520, 60}));  // under the runner, not across it
    MakeText(w, "Swerve Hint Text", hint->transform(), UiRect::Stretch(), "<  DRAG LEFT AND RIGHT  >", 28, Color::White());
    hint->AddComponent<TouchPanel>();
    // Placed on the canvas, not on the hint: a component on the hint would stop running once the
    // hint is switched off and couldn't bring it back.
    auto* idle = ctx.canvas->AddComponent<ActivateOnNoInput>();
    idle->_signalBus = a.bus;
    idle->_obj = hint;
    idle->_duration = t.hintIdleDuration;
  }
}

}  // namespace gobble
