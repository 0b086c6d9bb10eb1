#include "scenes/player_part.h"

#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "player/fall_handler.h"
#include "player/input_observer.h"
#include "player/jump_handler.h"
#include "player/player_manager.h"
#include "player/poison_handler.h"
#include "player/range_handler.h"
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
}  // namespace

PlayerTuning ReadPlayerTuning(const ContentReader& root) {
  PlayerTuning t;
  root.OnlyKeys({"comment", "swerve", "idleStop", "manager", "fall", "range", "rocket", "poison", "hint"});

  ContentReader s = root.Object("swerve");
  s.OnlyKeys({"minRange", "maxRange", "sensitivity"});
  t.minRange = s.Float("minRange", t.minRange, -50, 50);
  t.maxRange = s.Float("maxRange", t.maxRange, -50, 50);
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

ContentSection PlayerContentSection() {
  return {kFile, [](const ContentReader& root) { ReadPlayerTuning(root); }};
}

void RegisterPlayerTemplates(World& world) {
  auto* material = dynamic_cast<Material*>(world.FindAsset(kPoisonMaterial));
  if (!material) {
    material = world.CreateAsset<Material>(kPoisonMaterial);
    material->SetColor({0.55f, 0.95f, 0.35f, 0.85f});
  }
  Ref<Material> mat(material);
  world.templates().Register(PoisonHandler::kEffectPath, [mat](World& w) {
    GameObject* orb = w.CreateGameObject("Poison Orb");
    auto* ps = orb->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    ps->main.looping = true;
    ps->main.startLifetime = {0.6f, 1.0f};
    ps->main.startSpeed = {0.3f, 0.8f};
    ps->main.startSize = {0.15f, 0.35f};
    ps->main.startColor = {0.55f, 0.95f, 0.35f, 0.85f};
    ps->main.gravityModifier = -0.05f;  // the fumes rise
    ps->main.stopAction = ParticleStopAction::Destroy;
    ps->emission.rateOverTime = 18;
    ps->shape.shapeType = ParticleShapeType::Sphere;
    ps->shape.radius = 0.35f;
    ps->material = mat;
    return orb;
  });
}

void BuildPlayerPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  ContentProblems scratch;
  const PlayerTuning t = ReadPlayerTuning(SectionReader(ctx.setup.content, kFile, scratch));
  RegisterPlayerTemplates(w);

  GameObject* root = ctx.player;
  // Jumps and the rocket move the model relative to a pivot at the root's origin; the drawn
  // model keeps its own offset under it.
  GameObject* burger = w.CreateGameObject("Burger", &root->transform());
  ctx.playerModel->transform().SetParent(&burger->transform());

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

  GameObject* holder = w.CreateGameObject("Rocket Holder", &root->transform());
  GameObject* seat = w.CreateGameObject("Rocket Seat", &holder->transform());
  seat->transform().SetLocalPosition({0, t.rocketSeatHeight, 0});
  auto* rocket = holder->AddComponent<RocketHandler>();
  rocket->_seat = &seat->transform();
  rocket->_sensitivity = t.rocketSensitivity;
  rocket->_damping = t.rocketDamping;
  rocket->_range = t.rocketRange;
  rocket->_duration = t.rocketLandingDuration;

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
  fall->_playerManager = manager;
  jump->_manager = manager;
  rocket->_manager = manager;

  auto* observer = root->AddComponent<InputObserver>();
  observer->_signalBus = a.bus;
  observer->_swerve = swerve;
  observer->_delay = t.idleStopDelay;

  // The steering hint under the start prompt: gone at the first touch, back when the finger has
  // been away for a while, for good once a level is won.
  if (ctx.canvas) {
    GameObject* hint = MakeRect(w, kSwerveHint, ctx.canvas->transform(), UiRect::At({0.5f, 0.16f}, {520, 60}));  // under the runner, not across it
    MakeText(w, "Swerve Hint Text", hint->transform(), UiRect::Stretch(), "<  DRAG LEFT AND RIGHT  >", 28, Color::White());
    hint->AddComponent<TouchPanel>();
    auto* idle = ctx.canvas->AddComponent<ActivateOnNoInput>();
    idle->_signalBus = a.bus;
    idle->_obj = hint;
    idle->_duration = t.hintIdleDuration;
  }
}

}  // namespace gobble
