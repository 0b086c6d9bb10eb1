#include <cmath>

#include "app/signal_trace.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "level/hyperlink_opener.h"
#include "level/level_measurement.h"
#include "level/level_curving.h"
#include "level/level_movement.h"
#include "level/level_number_setter.h"
#include "level/level_spawner.h"
#include "level/level_spline.h"
#include "level/level_state.h"
#include "level/splash.h"
#include "level/spline_follower.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/services.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline_container.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "player/fixed_touch_field.h"
#include "scenes/ads_part.h"
#include "scenes/app_part.h"
#include "scenes/analytics_part.h"
#include "scenes/camera_part.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/remote_part.h"
#include "scenes/rocket_part.h"
#include "scenes/ui_builder.h"
#include "screens/start_ui_handler.h"
#include "track/triggers.h"

namespace gobble {

namespace {

constexpr int kPlayerLayer = 8;

Material* MakeMaterial(World& world, const std::string& name, Color c) {
  auto* m = world.CreateAsset<Material>(name);
  m->SetColor(c);
  return m;
}

GameObject* MakeCamera(World& world, Vec3 position, Vec3 lookAt, float fov, Color background) {
  GameObject* go = world.CreateGameObject("Main Camera");
  go->tag = Camera::kMainCameraTag;
  go->transform().SetPosition(position);
  go->transform().SetRotation(Quat::LookRotation(lookAt - position));
  auto* cam = go->AddComponent<Camera>();
  cam->fieldOfView = fov;
  cam->backgroundColor = background;
  cam->clearFlags = CameraClearFlags::Skybox;  // a sky gradient the far track fades into
  return go;
}

// Track the level starts on, behind its first knot, so the near end of the road runs off the
// bottom of the screen instead of floating over the sky.
constexpr float kLeadIn = 40;

// The drawn track: one slab per pair of spline knots, and the lead-in before the first.
void BuildTrackSlabs(World& world, GameObject& root, const LevelData& level, const GameMaterials& mats) {
  GameObject* track = world.CreateGameObject("Track", &root.transform());
  for (size_t i = 0; i + 1 < level.splineKnots.size(); ++i) {
    Vec3 a = level.splineKnots[i], b = level.splineKnots[i + 1];
    Vec3 d = b - a;
    float len = d.Length();
    if (len < 1e-4f) continue;
    if (i == 0) {
      Vec3 back = d * (1 / len);
      back.y = 0;  // level, whatever the first piece does
      if (back.Length() > 1e-3f) {
        back = back.Normalized();
        a = a - back * kLeadIn;
        d = b - a;
        len = d.Length();
      }
    }
    GameObject* slab = world.CreateGameObject("Track Slab", &track->transform());
    slab->transform().SetLocalPosition((a + b) * 0.5f + Vec3{0, -0.25f, 0});
    slab->transform().SetLocalRotation(Quat::LookRotation(d));
    slab->transform().SetLocalScale({level.width, 0.5f, len + 0.05f});
    slab->AddComponent<MeshRenderer>(PrimitiveShape::Box, mats.track);
    for (float side : {-1.0f, 1.0f}) {
      GameObject* rail = world.CreateGameObject("Track Rail", &slab->transform());
      rail->transform().SetLocalPosition({side * 0.5f, 0.6f, 0});
      rail->transform().SetLocalScale({0.06f, 0.5f, 1.0f});
      rail->AddComponent<MeshRenderer>(PrimitiveShape::Box, mats.trackSide);
    }
  }
}

}  // namespace

GameMaterials CreateGameMaterials(World& world) {
  GameMaterials m;
  m.track = MakeMaterial(world, "Track", {0.93f, 0.86f, 0.72f});
  m.trackSide = MakeMaterial(world, "Track Side", {0.85f, 0.45f, 0.30f});
  m.player = MakeMaterial(world, "Player", {0.25f, 0.55f, 0.95f});
  m.finish = MakeMaterial(world, "Finish", {0.98f, 0.98f, 0.98f});
  m.checkpoint = MakeMaterial(world, "Checkpoint", {0.35f, 0.85f, 0.45f});
  m.decor = MakeMaterial(world, "Decor", {0.55f, 0.75f, 0.35f});
  return m;
}

void RegisterLevelTemplates(World& world, GameSetup& setup) {
  RegisterRewardedTemplates(world, setup);
  for (const std::string& name : setup.content.LevelNames()) {
    GameSetup* s = &setup;
    world.templates().Register("Levels/" + name, [name, s](World& w) {
      const LevelData* level = s->content.Level(name, s->kinds);
      GameObject* root = w.CreateGameObject("Level " + level->name);
      root->AddComponent<LevelMeasurement>()->_value = level->length;
      GameObject* splineObj = w.CreateGameObject("Track Spline", &root->transform());
      auto* spline = splineObj->AddComponent<SplineContainer>();
      spline->spline() = Spline::Through(level->splineKnots);
      auto* ls = root->AddComponent<LevelSpline>();
      ls->_signalBus = s->assets.bus;
      ls->_spineContainer = spline;
      BuildTrackSlabs(w, *root, *level, s->materials);
      TrackKindContext ctx{w, *s};
      for (const TrackObjectData& o : level->objects) {
        const TrackKind* kind = s->kinds.Find(o.kind);
        if (!kind) throw std::runtime_error(level->file + ": unknown kind \"" + o.kind + "\"");
        GameObject* obj = w.CreateGameObject(o.name, &root->transform());
        obj->transform().SetLocalPosition(o.position);
        obj->transform().SetLocalEulerAngles(o.rotation);
        obj->transform().SetLocalScale(o.scale);
        kind->build(ctx, *obj, o.params);
      }
      FinishLevelTemplate(w, *s, *root, *level);
      return root;
    });
  }
  // The spline follower the curving rig clones.
  GameSetup* s = &setup;
  world.templates().Register("Level/SplineFollower", [s](World& w) {
    GameObject* go = w.CreateGameObject("Spline Follower");
    go->AddComponent<SplineFollower>()->_levelSpeed = s->assets.levelSpeed;
    return go;
  });
}

namespace {

// The level rig, the player and the game canvas, which every part wires to.
void BuildGameCore(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameSetup* s = &ctx.setup;
  const GameTuning& t = s->content.tuning;
  const GameAssets& a = s->assets;

  // Curves move the whole rig, turns, climbs and rewinds the pivot inside it. Creation order
  // is the order they hear a refresh in: the curver first, back at its place; then the level
  // movement, which puts the pivot at the world origin; only then the spawner, which places
  // the new level at the origin. Spawned under a pivot still raised or turned, the level
  // would ride up with the pivot's reset and never meet the runner.
  GameObject* curver = w.CreateGameObject(scene_names::kLevelCurver);
  ctx.levelCurving = curver->AddComponent<LevelCurving>();
  GameObject* pivot = w.CreateGameObject(scene_names::kLevelPivot, &curver->transform());
  GameObject* levelParent = w.CreateGameObject("Level Parent", &pivot->transform());
  auto* movement = pivot->AddComponent<LevelMovement>();

  GameObject* manager = w.CreateGameObject("Level Manager");
  auto* state = manager->AddComponent<LevelState>();
  auto* spawner = manager->AddComponent<LevelSpawner>();
  state->_signalBus = a.bus;
  state->_levelNumber = a.levelNumber;
  state->_levelSpawner = spawner;
  state->_minLevelToRepeatFrom = t.minLevelToRepeatFrom;
  spawner->_signalBus = a.bus;
  spawner->_levelState = state;
  spawner->_endPlatform = a.endPlatform;
  spawner->_levelParent = &levelParent->transform();
  spawner->_levels = t.levels;
  manager->AddComponent<LevelNumberSetter>()->_levelNumber = a.levelNumber;

  movement->_signalBus = a.bus;
  movement->_levelSpawner = spawner;
  movement->_levelSpeed = a.levelSpeed;
  movement->_maxSpeed = a.maxSpeed;
  movement->_normalizedSpeed = a.normalizedSpeed;
  movement->_accelerationTime = t.accelerationTime;
  movement->_speed = t.speed;

  GameObject* player = w.CreateGameObject(scene_names::kPlayer);
  player->tag = "Player";
  player->layer = kPlayerLayer;
  GameObject* model = w.CreateGameObject("Player Model", &player->transform());
  model->transform().SetLocalPosition({0, 0.9f, 0});
  model->transform().SetLocalScale({t.playerWidth, 0.9f, t.playerWidth});
  // Drawn as a figure of primitives by the player part.
  GameObject* trigger = w.CreateGameObject("Player Trigger", &player->transform());
  trigger->tag = "Player";
  trigger->layer = kPlayerLayer;
  trigger->AddComponent<BoxCollider>(Vec3{t.playerWidth, 1.8f, 0.6f}, true, Vec3{0, 0.9f, 0});
  trigger->AddComponent<Triggerer>();

  GameObject* canvas = MakeCanvas(w, "Game Canvas", 0);
  Image* field = MakeImage(w, scene_names::kTouchField, canvas->transform(), UiRect::Stretch(), Color::Clear(), true);
  field->gameObject().AddComponent<FixedTouchField>()->_signalBus = a.bus;
  GameObject* startPanel = MakeRect(w, scene_names::kStartPanel, canvas->transform(), UiRect::Stretch());
  MakeText(w, "Start Hint", startPanel->transform(), UiRect::At({0.5f, 0.70f}, {520, 70}), "HOLD & DRAG TO PLAY", 34, Color::White());
  auto* startUi = canvas->AddComponent<StartUiHandler>();
  startUi->_signalBus = a.bus;
  startUi->_panel = startPanel;
  auto* tap = startPanel->AddComponent<StartPanel>();
  tap->_onTap.push_back([startUi] { startUi->OnClick(); });

  ctx.levelPivot = pivot;
  ctx.levelParent = levelParent;
  ctx.levelManager = manager;
  ctx.levelState = state;
  ctx.levelSpawner = spawner;
  ctx.levelMovement = movement;
  ctx.player = player;
  ctx.playerModel = model;
  ctx.playerTrigger = trigger;
  ctx.canvas = canvas;
  ctx.touchField = &field->gameObject();
  ctx.startPanel = startPanel;
}

}  // namespace

// Steps left for the first level's stock: more than any level's template lists (a spare one is
// a frame that does nothing).
constexpr int kFirstLevelStockSteps = 6;

void RegisterScenes(World& world, GameSetup& setup) {
  GameSetup* s = &setup;
  // The game scene loads behind the splash's loading bar: meanwhile the heap that its build and
  // a level cycle grow into (some 3 MiB with a 200-item gate) gets its pages touched, a little
  // each frame, instead of on the frames that first need them; then the scene builds.
  world.scenes().ReserveHeapWhileLoading(6u << 20, 96u << 10);
  // ...and once it is built, the code its activation runs is read in while the splash waits
  // (a pass over the program takes some twenty frames at this rate).
  world.scenes().WarmCodeWhileLoading(256u << 10);

  world.scenes().Register(0, "Startup", [s](World& w) {
    const GameTuning& t = s->content.tuning;
    BuildStartupEventSystem(w);
    MakeCamera(w, {0, 1, -10}, {0, 1, 0}, 60, {0.99f, 0.78f, 0.35f});
    GameObject* canvas = MakeCanvas(w, "Splash Canvas", 0);
    MakeImage(w, "Background", canvas->transform(), UiRect::Stretch(), {0.99f, 0.78f, 0.35f});
    MakeText(w, "Title", canvas->transform(), UiRect::At({0.5f, 0.68f}, {500, 140}), "GOBBLE RUN", 64, {0.55f, 0.20f, 0.10f});
    Slider* bar = MakeSlider(w, scene_names::kLoadingBar, canvas->transform(), UiRect::At({0.5f, 0.2f}, {400, 28}),
                             {0.45f, 0.25f, 0.15f}, {0.98f, 0.95f, 0.85f});

    Image* panel = MakeImage(w, scene_names::kPolicyPanel, canvas->transform(), UiRect::Stretch(), {0, 0, 0, 0.6f}, true);
    Image* card = MakeImage(w, "Privacy Card", panel->transform(), UiRect::At({0.5f, 0.5f}, {460, 420}), {1, 1, 1});
    MakeText(w, "Privacy Title", card->transform(), UiRect::At({0.5f, 0.85f}, {420, 60}), "Privacy", 40, {0.2f, 0.2f, 0.2f});
    Text* body = MakeText(w, "Privacy Text", card->transform(), UiRect::At({0.5f, 0.55f}, {420, 160}),
                          "We use your data to show ads and improve the game. Read our <link=\"" + t.privacyPolicyUrl +
                              "\">privacy policy</link>.",
                          24, {0.25f, 0.25f, 0.25f});
    body->raycastTarget = true;
    body->gameObject().AddComponent<HyperlinkOpener>()->_text = body;
    Button* accept = MakeButton(w, scene_names::kAcceptButton, card->transform(), UiRect::At({0.5f, 0.15f}, {300, 80}),
                                {0.25f, 0.7f, 0.3f}, "ACCEPT", 36);
    panel->gameObject().SetActive(false);

    auto* splash = canvas->AddComponent<Splash>();
    splash->_policyPanel = &panel->gameObject();
    splash->_loadingBar = bar;
    splash->_loadingDuration = t.loadingDuration;
    accept->onClick.AddBound<&Splash::AcceptPrivacyPolicy>(splash, "AcceptPrivacyPolicy");
    accept->onClick.AddBound(&panel->gameObject(), "SetActive(false)", [](Object* target, auto&&...) {
      static_cast<GameObject*>(target)->SetActive(false);
    });
    BuildRemotePart(w, *s);
    BuildPerformancePart(w, *s);
    BuildAdsManagerPart(w, *s);
  });

  // The game scene builds a step a frame behind the splash (each subsystem's part one step),
  // in the order a build at once runs them; the steps share what they made so far.
  world.scenes().RegisterInSteps(1, "Game", [s, &world] {
    auto ctx = std::make_shared<GameSceneContext>(GameSceneContext{world, *s});
    std::vector<SceneManager::Step> steps;
    steps.push_back([ctx](World&) { BuildCameraRig(*ctx); });
    steps.push_back([ctx](World&) { BuildGameCore(*ctx); });
    for (const GameScenePart& part : GameSceneParts()) steps.push_back([ctx, &part](World&) { part(*ctx); });
    // The first level too, for the spawner to adopt as it wakes.
    steps.push_back([ctx](World&) { ctx->levelSpawner->BuildFirstLevelAhead(); });
    // And what it instantiates as it wakes (its rewarded ramp's candidates), one a step.
    for (int k = 0; k < kFirstLevelStockSteps; ++k) steps.push_back([ctx](World&) { ctx->levelSpawner->StockAheadOne(); });
    // What the scene's first hooks would do the slow way: the debug console's signal names,
    // and the analytics files its first events go to (made on a thread, not written: creating
    // a file is what costs the filesystem).
    steps.push_back([](World&) { SignalTrace::NameSignals(); });
    steps.push_back([s](World&) {
      if (SignalBus* bus = s->assets.bus) AllSignals::ForEach([bus]<class T>() { bus->MakeList<T>(); });
    });
    if (Services* services = s->services) {
      steps.push_back([services](World&) { services->appAnalyticsJournal().PrepareInBackground(); });
      steps.push_back([services](World&) { services->attributionJournal().PrepareInBackground(); });
      steps.push_back([services](World&) { services->secondAnalyticsJournal().PrepareInBackground(); });
    }
    return steps;
  });
}


}  // namespace gobble
