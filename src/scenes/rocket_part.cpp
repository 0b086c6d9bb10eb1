/*
 * Turns the rewarded content section into objects: the sky flight, the pickups and ramps a level
 * can spawn, and the prizes on the hunger meter. The JSON is parsed into one tuning struct by a
 * single reader, which the load check, the template registration and the scene build each run
 * again for themselves. Levels hold spawner components that carry template names, while the
 * templates are registered with the world as builders that run on demand. Kinds outside this
 * code's own pickups come from the track registry, so it must be filled before a template or the
 * sky section is built. Links between objects of one level are made last, once they exist.
 */
#include "scenes/rocket_part.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "rocket/ender.h"
#include "rocket/ending.h"
#include "rocket/meter_line.h"
#include "rocket/meter_reward.h"
#include "rocket/meter_rewards_controller.h"
#include "rocket/rocket_finisher.h"
#include "rocket/rocket_level.h"
#include "rocket/rocket_level_controller.h"
#include "rocket/rocket_manager.h"
#include "rocket/rocket_plate.h"
#include "rocket/rocket_vfx_handler.h"
#include "scenes/end_names.h"
#include "scenes/game_content.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "track/level_rewardeds.h"
#include "track/poison_vial.h"
#include "track/power_up_glow.h"
#include "track/purifier.h"
#include "track/rewarded_power_up.h"
#include "track/rewarded_ramp.h"
#include "track/special_ramps.h"

namespace gobble {

namespace {

// The first two kinds are spawners placed in a level. The other three are kinds a rewarded
// template can have, and they are built by functions in this code.
constexpr const char* kPowerUpKind = "rewarded_power_up";
constexpr const char* kRampKind = "rewarded_ramp";
constexpr const char* kRocketKind = "rocket";
constexpr const char* kPoisonKind = "poison_vial";
constexpr const char* kPurifierKind = "purifier";
// The contact bands: the finish line's depth and the player's (as the track and the rig build them).
constexpr float kFinishBandDepth = 0.5f;
// Half the sum of the two depths, (0.5 + 0.6) / 2 = 0.55, is how far apart the centres are when
// the bands first touch. FinishLevelTemplate takes that off the stopping distance.
constexpr float kPlayerDepth = 0.6f;

// Separates templates built here from those whose builder is looked up in the track registry. The
// spawner kind "rewarded_power_up" does not count as one.
bool IsPowerUpKind(const std::string& kind) { return kind == kRocketKind || kind == kPoisonKind || kind == kPurifierKind; }

// ---------------------------------------------------------------------------------------
// Level kinds

struct PowerUpSpawnerParams {
  // Names of rewarded templates, checked against the section by CheckRewardedContent.
  std::vector<std::string> powerUps;
  // Positions local to the spawner object.
  std::vector<Vec3> spawnPoints;
};
// Serves as the load-time validator and as the build-time parser, so both follow the same rules.
// It returns whatever could be read, even when problems were reported.
PowerUpSpawnerParams ReadPowerUpSpawner(const ContentReader& p) {
  p.OnlyKeys({"powerUps", "spawnPoints"});
  PowerUpSpawnerParams s;
  s.powerUps = p.Strings("powerUps");
  // Covers a list that is present but empty; an absent key is left to the Strings call above.
  if (p.Has("powerUps") && s.powerUps.empty()) p.Problem("powerUps", "needs at least one template name");
  // Null stands for an absent key, so absent, wrongly typed and empty lists all end in the same
  // report.
  const Json* points = p.Has("spawnPoints") ? &p.node()["spawnPoints"] : nullptr;
  if (!points || !points->is_array() || points->empty()) {
    p.Problem("spawnPoints", "a power-up spawner needs at least one spawn point ([[x, y, z], ...])");
    return s;
  }
  for (size_t i = 0; i < points->size(); ++i) {
    const Json& v = (*points)[i];
    // The array and size tests come first, so no element is read from a value that is not a list
    // of three. A bad point is reported under its own index and skipped: of three points with the
    // second malformed, two are kept.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      p.Problem("spawnPoints[" + std::to_string(i) + "]", "expected [x, y, z]");
      continue;
    }
    s.spawnPoints.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
  }
  return s;
}

struct RampSpawnerParams {
  std::vector<std::string> ramps;
  // Names of other objects in the same level. FinishLevelTemplate resolves them, since a ramp's
  // own build step sees just its one object.
  std::vector<std::string> further;
};
// Validator and parser in one, like ReadPowerUpSpawner. The optional "further" list stays empty
// when it is not given.
RampSpawnerParams ReadRampSpawner(const ContentReader& p) {
  p.OnlyKeys({"ramps", "further"});
  RampSpawnerParams s;
  s.ramps = p.Strings("ramps");
  if (p.Has("ramps") && s.ramps.empty()) p.Problem("ramps", "needs at least one template name");
  s.further = p.Strings("further", false);
  return s;
}

// Build-time reads of parameters validated at load: nothing is expected to go wrong.
ContentProblems& Scratch() {
  // One shared collector, emptied on each call. A second call wipes what an earlier reader put
  // there, so use it just where the problems are to be dropped.
  static ContentProblems scratch;
  scratch = ContentProblems();
  return scratch;
}

// ---------------------------------------------------------------------------------------
// Rewarded templates

Material* Mat(World& w, const std::string& name, Color c) { return ColorMaterial(w, "Rewarded/" + name, c); }

// Raises the sprite by half its size: a glow of 2.2 is centred 1.1 above the parent's origin.
// `powerUp` is the component the glow belongs to, a RocketManager or a PoisonVial here, and must
// already exist.
SpriteRenderer* AddGlow(World& w, GameObject& parent, Object* powerUp, Object* bus, float size, float duration, Color color) {
  GameObject* glow = w.CreateGameObject("Power-Up Glow", &parent.transform());
  glow->transform().SetLocalPosition({0, size * 0.5f, 0});
  glow->transform().SetLocalScale({size, size, size});
  auto* sprite = glow->AddComponent<SpriteRenderer>();
  sprite->color = color;
  auto* g = glow->AddComponent<PowerUpGlow>();
  g->_signalBus = bus;
  g->_powerUpManager = powerUp;
  g->_glow = sprite;
  g->_duration = duration;
  return sprite;
}

// Makes a jet that starts invisible through its zero scale. The effect itself is created first,
// because position, angle and scale are then set on its transform.
ParticleSystem* AddJet(World& w, Transform& parent, const std::string& name, Vec3 at) {
  ParticleSystem* ps = Effect(w, parent, name, {1.0f, 0.6f, 0.15f}, true, 40, 0);
  ps->transform().SetLocalPosition(at);
  ps->transform().SetLocalEulerAngles({90, 0, 0});  // the flame points backwards and down
  ps->transform().SetLocalScale(Vec3::Zero());      // grown by the ignition
  return ps;
}

// Builds three siblings under one root: the manager with its trigger, the plate with the visible
// rocket and jets, and the controller of the sky section. The manager comes first because the glow
// and the jets' handler take a pointer to it; its own links to the plate and the controller are
// filled in as those appear.
GameObject* BuildRocket(World& w, GameSetup& s, const RewardedTuning& t) {
  Object* bus = s.assets.bus;
  GameObject* root = w.CreateGameObject("Rocket");
  GameObject* managerObject = w.CreateGameObject("Rocket Manager", &root->transform());
  auto* manager = managerObject->AddComponent<RocketManager>();
  manager->_signalBus = bus;
  manager->_flightSpeed = t.flightSpeed;
  manager->_landingDuration = t.landingDuration;
  // The box is 2 high and centred at 1, so it reaches from the root's ground level up to 2.
  manager->_trigger = managerObject->AddComponent<BoxCollider>(Vec3{1.4f, 2.0f, 1.2f}, true, Vec3{0, 1.0f, 0});
  GameObject* icon = Visual(w, managerObject->transform(), "Ad Icon", PrimitiveShape::Box, {0, 2.4f, 0}, {0.6f, 0.4f, 0.08f},
                            Mat(w, "Ad Icon", {0.98f, 0.80f, 0.15f}));
  manager->_adIcon = icon;
  AddGlow(w, *managerObject, manager, bus, 2.2f, t.glowDuration, {1.0f, 0.85f, 0.3f, 0.55f});

  GameObject* plateObject = w.CreateGameObject("Rocket Plate", &root->transform());
  plateObject->transform().SetLocalEulerAngles({0, 0, 0});
  auto* plate = plateObject->AddComponent<RocketPlate>();
  Material* body = Mat(w, "Rocket Body", {0.85f, 0.2f, 0.2f});
  // The quarter turn about x lays the cylinder along z, so its y scale of 0.9 becomes the length
  // of the body.
  Visual(w, plateObject->transform(), "Rocket Body", PrimitiveShape::Cylinder, {0, 0.35f, 0}, {0.7f, 0.9f, 0.7f}, body)
      ->transform()
      .SetLocalEulerAngles({90, 0, 0});
  Visual(w, plateObject->transform(), "Rocket Nose", PrimitiveShape::Sphere, {0, 0.35f, 0.95f}, {0.6f, 0.6f, 0.7f},
         Mat(w, "Rocket Nose", {0.95f, 0.95f, 0.95f}));
  auto* vfx = plateObject->AddComponent<RocketVfxHandler>();
  vfx->_manager = manager;
  // The jets mirror each other in x and sit at z -0.95, the opposite end from the nose at +0.95.
  vfx->_leftJet = AddJet(w, plateObject->transform(), "Left Jet", {-0.22f, 0.3f, -0.95f});
  vfx->_rightJet = AddJet(w, plateObject->transform(), "Right Jet", {0.22f, 0.3f, -0.95f});
  manager->_rocket = plate;

  GameObject* controllerObject = w.CreateGameObject("Rocket Level Controller", &root->transform());
  // The controller stands where the sky section begins: `height` above the rocket's root and
  // `skyStart` ahead of it.
  controllerObject->transform().SetLocalPosition({0, t.height, t.skyStart});
  manager->_levelController = controllerObject->AddComponent<RocketLevelController>();
  return root;
}

// The component and its trigger sit on the root, while the visible parts hang under a separate
// "Bottle" child. The vial can thus address its looks through `_bottle` without touching the
// trigger.
GameObject* BuildPoisonVial(World& w, GameSetup& s, const RewardedTuning& t) {
  GameObject* root = w.CreateGameObject("Poison Vial");
  auto* vial = root->AddComponent<PoisonVial>();
  vial->_signalBus = s.assets.bus;
  vial->_trigger = root->AddComponent<BoxCollider>(Vec3{0.9f, 1.6f, 0.9f}, true, Vec3{0, 0.8f, 0});
  GameObject* bottle = w.CreateGameObject("Bottle", &root->transform());
  Material* glass = Mat(w, "Poison", {0.55f, 0.95f, 0.35f});
  Visual(w, bottle->transform(), "Bottle Body", PrimitiveShape::Sphere, {0, 0.45f, 0}, {0.6f, 0.6f, 0.6f}, glass);
  Visual(w, bottle->transform(), "Bottle Neck", PrimitiveShape::Cylinder, {0, 0.9f, 0}, {0.2f, 0.3f, 0.2f}, glass);
  vial->_bottle = bottle;
  AddGlow(w, *root, vial, s.assets.bus, 1.6f, t.glowDuration, {0.55f, 0.95f, 0.35f, 0.5f});
  return root;
}

// Builds a gate whose trigger, posts, beam and curtain all follow from one width, so changing the
// width keeps them aligned.
GameObject* BuildPurifier(World& w, GameSetup& s, const RewardedTemplateSpec& spec) {
  ContentReader p(spec.params, kRewardedFile, "$", Scratch());
  // The width comes from the template's own params, with 2.4 as the default and 0.5 to 20 as the
  // range.
  float width = p.Float("width", 2.4f, 0.5f, 20, false);
  GameObject* root = w.CreateGameObject("Purifier");
  auto* purifier = root->AddComponent<Purifier>();
  purifier->_signalBus = s.assets.bus;
  purifier->_trigger = root->AddComponent<BoxCollider>(Vec3{width, 3.0f, 0.5f}, true, Vec3{0, 1.5f, 0});
  Material* frame = Mat(w, "Purifier", {0.35f, 0.8f, 0.95f});
  for (float side : {-0.5f, 0.5f})
    Visual(w, root->transform(), "Purifier Post", PrimitiveShape::Box, {side * width, 1.3f, 0}, {0.2f, 2.6f, 0.2f}, frame);
  // The extra 0.2 is one post's thickness. At width 2.4 the posts are centred at -1.2 and 1.2 with
  // outer edges at -1.3 and 1.3, which a beam of 2.6 just covers.
  Visual(w, root->transform(), "Purifier Top", PrimitiveShape::Box, {0, 2.6f, 0}, {width + 0.2f, 0.25f, 0.25f}, frame);
  Visual(w, root->transform(), "Purifier Curtain", PrimitiveShape::Box, {0, 1.3f, 0}, {width, 2.4f, 0.04f},
         Mat(w, "Purifier Curtain", {0.6f, 0.9f, 1.0f, 0.35f}));
  return root;
}

// The sky section: a deck at the flight height with what the content puts on it, ending in the
// finisher that lands the player.
GameObject* BuildRocketLevel(World& w, GameSetup& s, const RewardedTuning& t) {
  // The root is the near end of the deck, and local z runs from 0 there to skyLength at the
  // finisher. Sky objects use the same coordinates.
  GameObject* root = w.CreateGameObject("Rocket Level");
  auto* level = root->AddComponent<RocketLevel>();
  level->_levelSpeed = s.assets.levelSpeed;
  level->_speedMultiplier = t.speedMultiplier;
  Material* cloud = Mat(w, "Sky Deck", {0.92f, 0.96f, 1.0f, 0.8f});
  // A box is placed by its centre, so half of skyLength puts the near edge at z 0.
  Visual(w, root->transform(), "Sky Deck", PrimitiveShape::Box, {0, -0.3f, t.skyLength * 0.5f}, {t.skyWidth, 0.3f, t.skyLength}, cloud);
  TrackKindContext ctx{w, s};
  for (const TrackObjectData& o : t.skyObjects) {
    const TrackKind* kind = s.kinds.Find(o.kind);
    // CheckRewardedContent reports the same mistake with its path in the content. Here there is no
    // collector to report to, so the build stops.
    if (!kind) throw std::runtime_error(std::string(kRewardedFile) + ": unknown kind \"" + o.kind + "\" in the sky section");
    GameObject* obj = w.CreateGameObject(o.name, &root->transform());
    obj->transform().SetLocalPosition(o.position);
    obj->transform().SetLocalEulerAngles(o.rotation);
    obj->transform().SetLocalScale(o.scale);
    // Runs after the transform is set, so a builder that reads the object's placement sees the
    // final values.
    kind->build(ctx, *obj, o.params);
  }
  GameObject* finish = w.CreateGameObject("Rocket Finisher", &root->transform());
  finish->transform().SetLocalPosition({0, 0, t.skyLength});
  auto* finisher = finish->AddComponent<RocketFinisher>();
  finisher->_level = level;
  // The trigger is 4 wider than the deck, 2 on either side, so a player at the very edge still
  // crosses it.
  finisher->_trigger = finish->AddComponent<BoxCollider>(Vec3{t.skyWidth + 4, 4.0f, 0.5f}, true, Vec3{0, 1.0f, 0});
  Visual(w, finish->transform(), "Finisher Stripe", PrimitiveShape::Box, {0, 0.02f, 0}, {t.skyWidth, 0.05f, 1.0f}, s.materials.finish);
  return root;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Content

RewardedTuning ReadRewardedTuning(const ContentReader& root, const TrackKindRegistry* kinds) {
  // Begins with the struct's defaults, which each read below passes on as its fallback. With null
  // `kinds` the sky objects' kinds and params are not looked up; CheckRewardedContent does that
  // once a registry is at hand.
  RewardedTuning t;
  root.OnlyKeys({"comment", "rocket", "templates", "meterRewards"});
  ContentReader r = root.Object("rocket");
  r.OnlyKeys({"flightSpeed", "landingDuration", "height", "skyStart", "speedMultiplier", "skyLength", "skyWidth", "glowDuration", "sky"});
  t.flightSpeed = r.Float("flightSpeed", t.flightSpeed, 0.5f, 200);
  t.landingDuration = r.Float("landingDuration", t.landingDuration, 0.05f, 10);
  // Above every contact volume of the ground track, so nothing down there is touched in flight.
  t.height = r.Float("height", t.height, 4, 100);
  t.skyStart = r.Float("skyStart", t.skyStart, 0, 200, false);
  t.speedMultiplier = r.Float("speedMultiplier", t.speedMultiplier, 0, 10, false);
  t.skyLength = r.Float("skyLength", t.skyLength, 5, 1000);
  t.skyWidth = r.Float("skyWidth", t.skyWidth, 1, 100, false);
  t.glowDuration = r.Float("glowDuration", t.glowDuration, 0.01f, 10, false);
  for (const ContentReader& o : r.Objects("sky", false)) {
    o.OnlyKeys({"kind", "name", "position", "rotation", "scale", "params"});
    TrackObjectData d;
    d.kind = o.String("kind", "");
    // An unnamed object takes its kind as its name.
    d.name = o.String("name", d.kind, false);
    d.position = o.Vector3("position", {});
    d.rotation = o.Vector3("rotation", {}, false);
    d.scale = o.Vector3("scale", {1, 1, 1}, false);
    if (o.Has("params")) d.params = o.node()["params"];
    // An empty kind is left to the String call above, so it does not get a second report as
    // unknown.
    if (kinds && !d.kind.empty()) {
      const TrackKind* kind = kinds->Find(d.kind);
      if (!kind)
        o.Problem("kind", "unknown kind \"" + d.kind + "\"");
      else if (kind->validate)
        kind->validate(o.Object("params", false));
    }
    // Both ends are allowed. The test needs skyLength, so that value has to be read before the sky
    // objects.
    if (d.position.z < 0 || d.position.z > t.skyLength) o.Problem("position", "outside the sky section (0 to skyLength)");
    t.skyObjects.push_back(std::move(d));
  }

  ContentReader templates = root.Object("templates");
  if (templates.node().is_object()) {
    for (auto it = templates.node().begin(); it != templates.node().end(); ++it) {
      // The keys are free template names, so a reader is made by hand for each one. It shares the
      // section's problem collector and carries the key in its path.
      ContentReader e(it.value(), root.file(), templates.PathOf(it.key()), root.problems());
      e.OnlyKeys({"kind", "params"});
      RewardedTemplateSpec spec;
      spec.kind = e.String("kind", "");
      if (e.Has("params")) spec.params = e.node()["params"];
      // "RocketLevel" is reserved: the sky section is registered separately under the controller's
      // level path.
      if (it.key().empty() || it.key() == "RocketLevel") e.ProblemHere("\"" + it.key() + "\" cannot name a rewarded template");
      t.templates[it.key()] = std::move(spec);
    }
    if (t.templates.empty()) templates.ProblemHere("needs at least one template");
  }

  ContentReader m = root.Object("meterRewards");
  m.OnlyKeys({"lineDuration", "popUpDuration", "popDownDuration", "prizes"});
  t.lineDuration = m.Float("lineDuration", t.lineDuration, 0.01f, 10);
  t.prizePopUp = m.Float("popUpDuration", t.prizePopUp, 0.01f, 10);
  t.prizePopDown = m.Float("popDownDuration", t.prizePopDown, 0.01f, 10);
  // Starts below the lowest permitted fill, so a first prize at 0 passes the order test.
  float last = -1;
  for (const ContentReader& p : m.Objects("prizes")) {
    p.OnlyKeys({"fill", "amount"});
    MeterPrizeSpec prize;
    prize.fill = p.Float("fill", prize.fill, 0, 1);
    prize.amount = p.Int("amount", prize.amount, 1, 100000);
    // Equal marks are refused too. The comparison is with the entry just before, even a refused
    // one: with 0.5, 0.3, 0.4 the second is reported and the third passes.
    if (prize.fill <= last) p.Problem("fill", "prizes are listed in the order the meter reaches them: each mark above the one before");
    last = prize.fill;
    t.prizes.push_back(prize);
  }
  return t;
}

// The parsed tuning is thrown away; the reader runs here just for the problems it reports. No
// registry exists at this point, hence the null.
ContentSection RewardedContentSection() {
  return {kRewardedFile, [](const ContentReader& root) { ReadRewardedTuning(root, nullptr); }};
}

// Second pass over the content, for references one section cannot check alone: kinds against the
// registry, and template and object names used by the levels. `kinds` must hold the track kinds by
// now, or valid names are reported as unknown.
void CheckRewardedContent(const GameContent& content, const TrackKindRegistry& kinds, ContentProblems& problems) {
  auto it = content.sections.find(kRewardedFile);
  if (it == content.sections.end() || !it->second.is_object()) return;  // reported by the section
  ContentProblems seen;  // the section's own checks ran at load
  RewardedTuning t = ReadRewardedTuning(ContentReader(it->second, kRewardedFile, "$", seen), nullptr);
  // A second reader over the same JSON that reports to the caller. The full parse above goes to
  // `seen`, so problems of shape are not listed twice.
  ContentReader root(it->second, kRewardedFile, "$", problems);
  if (root.Has("rocket")) {
    ContentReader rocket = root.Object("rocket");
    for (const ContentReader& o : rocket.Objects("sky", false)) {
      std::string kind = o.String("kind", "", false);
      // A missing kind belongs to the section's own checks.
      if (kind.empty()) continue;
      const TrackKind* k = kinds.Find(kind);
      if (!k)
        o.Problem("kind", "unknown kind \"" + kind + "\"");
      else if (k->validate)
        k->validate(o.Object("params", false));
    }
  }
  for (const auto& [name, spec] : t.templates) {
    const std::string path = "$.templates." + name + ".kind";
    // These are built here and need no entry in the registry.
    if (IsPowerUpKind(spec.kind)) continue;
    const TrackKind* kind = kinds.Find(spec.kind);
    if (!kind) {
      problems.Add(kRewardedFile, path, "unknown kind \"" + spec.kind + "\" (expected rocket, poison_vial, purifier, curve or double_ramp)");
    } else if (spec.kind != "curve" && spec.kind != "double_ramp") {
      // Being a registered track kind is not enough: an ordinary track object would be found by
      // the lookup but is still refused as a template.
      problems.Add(kRewardedFile, path, "kind \"" + spec.kind + "\" is not a special ramp (expected curve or double_ramp)");
    } else if (kind->validate) {
      ContentReader params(spec.params, kRewardedFile, "$.templates." + name + ".params", problems);
      kind->validate(params);
    }
  }
  // Returns the reason a name does not fit, or an empty string when it does. For example, a ramp
  // spawner that names a purifier template gets "is a power-up, not a ramp".
  auto known = [&](const std::string& n, bool ramp) -> std::string {
    auto f = t.templates.find(n);
    if (f == t.templates.end()) return "no rewarded template \"" + n + "\" in " + kRewardedFile;
    if (ramp && IsPowerUpKind(f->second.kind)) return "\"" + n + "\" is a power-up, not a ramp";
    if (!ramp && !IsPowerUpKind(f->second.kind)) return "\"" + n + "\" is a ramp, not a power-up";
    return {};
  };
  for (const auto& [levelName, level] : content.levels) {
    for (size_t i = 0; i < level.objects.size(); ++i) {
      const TrackObjectData& o = level.objects[i];
      // Decides both which list is read and which sort of template its names must refer to.
      const bool ramp = o.kind == kRampKind;
      if (!ramp && o.kind != kPowerUpKind) continue;
      const std::string base = "$.objects[" + std::to_string(i) + "].params.";
      const char* key = ramp ? "ramps" : "powerUps";
      const Json* list = o.params.is_object() && o.params.contains(key) ? &o.params[key] : nullptr;
      // Lists of the wrong shape are passed over; the readers registered with the two kinds deal
      // with those.
      if (!list || !list->is_array()) continue;
      for (size_t j = 0; j < list->size(); ++j) {
        if (!(*list)[j].is_string()) continue;
        std::string why = known((*list)[j].get<std::string>(), ramp);
        if (!why.empty()) problems.Add(level.file, base + key + "[" + std::to_string(j) + "]", why);
      }
      if (!ramp || !o.params.contains("further") || !o.params["further"].is_array()) continue;
      const Json& further = o.params["further"];
      for (size_t j = 0; j < further.size(); ++j) {
        if (!further[j].is_string()) continue;
        const std::string n = further[j].get<std::string>();
        // Compares addresses to leave out the ramp itself, since another object may share its
        // name. A ramp that lists its own name passes just when such a namesake exists.
        bool found = std::any_of(level.objects.begin(), level.objects.end(),
                                 [&](const TrackObjectData& d) { return &d != &o && d.name == n; });
        if (!found) problems.Add(level.file, base + "further[" + std::to_string(j) + "]", "no object named \"" + n + "\" in the level");
      }
    }
  }
}

// Gives each spawner kind a validator and a builder that use the same reader. The builders store
// template names and create no pickup or ramp themselves.
void RegisterRewardedTrackKinds(TrackKindRegistry& kinds) {
  kinds.Register(kPowerUpKind, {[](const ContentReader& p) { ReadPowerUpSpawner(p); },
                                [](TrackKindContext& ctx, GameObject& o, const Json& params) {
                                  ContentReader r(params, "level", "$", Scratch());
                                  PowerUpSpawnerParams p = ReadPowerUpSpawner(r);
                                  auto* spawner = o.AddComponent<RewardedPowerUp>();
                                  spawner->_powerUps = p.powerUps;
                                  for (size_t i = 0; i < p.spawnPoints.size(); ++i) {
                                    // Points are children of the spawner, so they follow its
                                    // position, rotation and scale.
                                    GameObject* point = ctx.world.CreateGameObject("Spawn Point", &o.transform());
                                    point->transform().SetLocalPosition(p.spawnPoints[i]);
                                    spawner->_spawnPoints.push_back(point);
                                  }
                                }});
  kinds.Register(kRampKind, {[](const ContentReader& p) { ReadRampSpawner(p); },
                             [](TrackKindContext&, GameObject& o, const Json& params) {
                               ContentReader r(params, "level", "$", Scratch());
                               // Takes the ramp names alone; `_furtherObjs` stays empty until
                               // FinishLevelTemplate runs.
                               o.AddComponent<RewardedRamp>()->_ramps = ReadRampSpawner(r).ramps;
                             }});
}

// Registers builders that run later, each time a template is asked for. They share ownership of
// the parsed tuning but hold a plain pointer to `setup`, which must therefore outlive the
// registered templates.
void RegisterRewardedTemplates(World& world, GameSetup& setup) {
  ContentProblems scratch;
  auto tuning = std::make_shared<RewardedTuning>(ReadRewardedTuning(SectionReader(setup.content, kRewardedFile, scratch), nullptr));
  GameSetup* s = &setup;
  world.templates().Register(RocketLevelController::kLevelPath, [s, tuning](World& w) { return BuildRocketLevel(w, *s, *tuning); });
  for (const auto& [name, spec] : tuning->templates) {
    // Plain copies for the lambda to capture, in place of the structured bindings.
    const std::string kind = spec.kind;
    const std::string shown = name;
    // Ramps and power-ups share this one path prefix, so a template name must be unique across
    // both; being keys of one map ensures that.
    world.templates().Register(RewardedPowerUp::kPathPrefix + name, [s, tuning, kind, shown](World& w) -> GameObject* {
      const RewardedTemplateSpec& sp = tuning->templates.at(shown);
      if (kind == kRocketKind) return BuildRocket(w, *s, *tuning);
      if (kind == kPoisonKind) return BuildPoisonVial(w, *s, *tuning);
      if (kind == kPurifierKind) return BuildPurifier(w, *s, sp);
      // The lookup happens when the template is built, so the track kinds may be registered after
      // this function as long as they are there by the first build.
      const TrackKind* track = s->kinds.Find(kind);
      if (!track) throw std::runtime_error(std::string(kRewardedFile) + ": unknown kind \"" + kind + "\"");
      GameObject* root = w.CreateGameObject(shown);
      TrackKindContext ctx{w, *s};
      track->build(ctx, *root, sp.params);
      return root;
    });
  }
}

// Call this once the level's objects are under `root` and before anything else is added after
// them, because objects are matched to their data by position from the end.
void FinishLevelTemplate(World& world, GameSetup& setup, GameObject& root, const LevelData& level) {
  const GameTuning& g = setup.content.tuning;
  // The level's objects are the root's last children, in file order.
  const auto& children = root.transform().children();
  // Also protects the unsigned subtraction below, which would wrap to a huge index with fewer
  // children than objects.
  if (children.size() < level.objects.size()) throw std::logic_error(level.file + ": the level's objects are not its last children");
  // With 7 children and 5 level objects this is 2, so object 0 is child 2 and object 4 is child 6.
  const size_t first = children.size() - level.objects.size();
  auto objectAt = [&](size_t k) -> GameObject& { return children[first + k]->gameObject(); };
  // Collected in file order, power-up and ramp spawners together.
  std::vector<Object*> spawners;
  for (size_t k = 0; k < level.objects.size(); ++k) {
    GameObject& o = objectAt(k);
    if (auto* p = o.GetComponent<RewardedPowerUp>()) spawners.push_back(p);
    auto* ramp = o.GetComponent<RewardedRamp>();
    if (!ramp) continue;
    spawners.push_back(ramp);
    // The component does not keep the "further" names, so they are read again from the level data.
    ContentReader r(level.objects[k].params, level.file, "$", Scratch());
    for (const std::string& name : ReadRampSpawner(r).further)
      for (size_t n = 0; n < level.objects.size(); ++n)
        if (n != k && level.objects[n].name == name) ramp->_furtherObjs.push_back(&objectAt(n));
  }
  // A level without spawners gets no LevelRewardeds component.
  if (!spawners.empty()) root.AddComponent<LevelRewardeds>()->_rewardeds = spawners;

  // The end platform stands where the level comes to rest after its finish line: the level
  // slows down over the acceleration time (out-quad: a third of the distance at full speed)
  // from the moment the player's volume meets the line's band.
  const float rest = g.speed * g.accelerationTime / 3.0f - (kFinishBandDepth + kPlayerDepth) * 0.5f;
  // The new object goes under the finish line and not under the root, so the list being walked
  // here does not change.
  for (Transform* child : root.transform().children()) {
    GameObject& o = child->gameObject();
    if (o.tag != "Finish") continue;
    GameObject* enderObject = world.CreateGameObject("Ender", &o.transform());
    // Measured from the line's centre. At speed 10 and an acceleration time of 0.6 the level
    // travels 10 * 0.6 / 3 = 2 after contact; 0.55 of that is used up before the centres meet,
    // which leaves 1.45.
    enderObject->transform().SetLocalPosition({0, 0, rest});
    enderObject->AddComponent<Ender>()->_endPlatform = setup.assets.endPlatform;
    // One end platform per level: the first child tagged as the finish gets it.
    break;
  }
}

// ---------------------------------------------------------------------------------------
// The game scene

void BuildRocketPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  ContentProblems scratch;
  // Problems are dropped here, as the section reports them through its own check.
  RewardedTuning t = ReadRewardedTuning(SectionReader(ctx.setup.content, kRewardedFile, scratch), nullptr);

  // The end stage and the meter prizes are independent: without a platform the prizes are still
  // built.
  if (GameObject* platform = w.Find(end_names::kEndPlatform)) platform->AddComponent<Ending>()->_endPlatform = a.endPlatform;
  else Log::Warning("Rocket part: no end platform; the levels end without their stage");

  // The prizes sit on the hunger meter's bar at their marks; its green bar drives them.
  GameObject* bar = ctx.canvas ? w.Find("Meter Bar") : nullptr;
  // Found by name, so the hunger meter must already be in the scene when this runs.
  GameObject* green = ctx.canvas ? w.Find("Green Bar") : nullptr;
  Slider* slider = green ? green->GetComponent<Slider>() : nullptr;
  // Without a bar, a slider or any prize there is nothing to attach, and the scene goes on without
  // meter rewards.
  if (!bar || !slider || t.prizes.empty()) return;
  auto* barRect = bar->GetComponent<RectTransform>();
  // 420 stands in when the bar has no rect transform to measure.
  const float width = barRect ? barRect->size().x : 420;
  GameObject* holder = MakeRect(w, "Meter Rewards", bar->transform(), UiRect::Stretch());
  auto* controller = holder->AddComponent<MeterRewardsController>();
  controller->_signalBus = a.bus;
  GameObject* line = MakeRect(w, "Meter Line", holder->transform(), UiRect::At({0, 0.5f}, {6, 64}));
  MakeImage(w, "Meter Line Image", line->transform(), UiRect::Stretch(), kInk);
  auto* meterLine = line->AddComponent<MeterLine>();
  meterLine->_duration = t.lineDuration;
  controller->_line = meterLine;
  Camera* cam = ctx.camera;
  for (size_t i = 0; i < t.prizes.size(); ++i) {
    const MeterPrizeSpec& p = t.prizes[i];
    // Prizes are spaced by their fill along the bar: a fill of 0.5 on a bar 420 wide lands at x
    // 210.
    GameObject* prize = MakeRect(w, "Meter Reward " + std::to_string(i + 1), holder->transform(),
                                 UiRect::At({0, 0.5f}, {54, 54}, {p.fill * width, 52}));
    MakeImage(w, "Prize Coin", prize->transform(), UiRect::Stretch(), kGold);
    MakeText(w, "Prize Amount", prize->transform(), UiRect::Stretch(), std::to_string(p.amount), 22, kInk);
    auto* reward = prize->AddComponent<MeterReward>();
    reward->_fill = p.fill;
    reward->_amount = p.amount;
    reward->_popUpDuration = t.prizePopUp;
    reward->_popDownDuration = t.prizePopDown;
    reward->_camera = cam;
    // Prizes start hidden, after their fields are set. The controller keeps a pointer to each and
    // can reach them while they are inactive.
    prize->SetActive(false);
    // Keeps the content's order, which the reader requires to be rising by fill.
    controller->_rewards.push_back(reward);
  }
  // Connected last, so a slider change cannot reach the controller before its line and rewards are
  // in place.
  slider->onValueChanged.AddBound<&MeterRewardsController::OnSliderValueUpdate>(controller, "OnSliderValueUpdate");
}

}  // namespace gobble
