#include "scenes/end_part.h"

#include <cmath>
#include <set>

#include "ads/ads_handler.h"
#include "head/faces.h"
#include "head/food_analyzer.h"
#include "head/head.h"
#include "head/hunger.h"
#include "head/splashes.h"
#include "minigames/cannon/cannon.h"
#include "minigames/minigame_actions.h"
#include "minigames/minigame_buttons.h"
#include "minigames/minigame_data.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "player/swerve.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"
#include "screens/coin_text.h"
#include "screens/hunger_ui_handler.h"
#include "screens/meters_ui_handler.h"
#include "screens/minigame_ui_handler.h"
#include "screens/theme_ui_handler.h"
#include "track/coins.h"

namespace gobble {

namespace {

constexpr const char* kHeadsFile = "heads.json";
constexpr const char* kMinigamesFile = "minigames.json";
constexpr const char* kThemesFile = "themes.json";

// ---------------------------------------------------------------------------------------
// Content

Color ReadColor(const ContentReader& r, const std::string& key, Color fallback) {
  if (!r.Has(key)) {
    r.Problem(key, "missing field");
    return fallback;
  }
  const Json& a = r.node()[key];
  bool ok = a.is_array() && (a.size() == 3 || a.size() == 4);
  for (size_t i = 0; ok && i < a.size(); ++i) ok = a[i].is_number() && a[i].get<float>() >= 0 && a[i].get<float>() <= 1;
  if (!ok) {
    r.Problem(key, "expected [r, g, b] or [r, g, b, a] with each channel in 0..1");
    return fallback;
  }
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() == 4 ? a[3].get<float>() : 1.0f};
}

// [[amount, coins], ...] with rising amounts and straight segments between the keys.
AnimationCurve ReadAmountCurve(const ContentReader& r, const std::string& key) {
  AnimationCurve fallback = AnimationCurve::Constant(0, 1, 1);
  if (!r.Has(key)) {
    r.Problem(key, "missing field");
    return fallback;
  }
  const Json& keys = r.node()[key];
  if (!keys.is_array() || keys.empty()) {
    r.Problem(key, "expected an array of [amount, coins] keys");
    return fallback;
  }
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    std::string at = key + "[" + std::to_string(i) + "]";
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
      r.Problem(at, "expected [amount, coins] numbers");
      return fallback;
    }
    Keyframe f{k[0].get<float>(), k[1].get<float>(), 0, 0};
    if (!std::isfinite(f.time) || !std::isfinite(f.value)) {
      r.Problem(at, "expected finite numbers");
      return fallback;
    }
    // An award shown with no coin would never be credited.
    if (f.value < 1) {
      r.Problem(at, "coins " + std::to_string(f.value) + " below 1: every award needs a coin to carry it");
      return fallback;
    }
    if (!frames.empty() && f.time <= frames.back().time) {
      r.Problem(at, "amounts must increase from key to key");
      return fallback;
    }
    frames.push_back(f);
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) frames[i].inTangent = (frames[i].value - frames[i - 1].value) / (frames[i].time - frames[i - 1].time);
    if (i + 1 < frames.size()) frames[i].outTangent = (frames[i + 1].value - frames[i].value) / (frames[i + 1].time - frames[i].time);
  }
  return AnimationCurve(frames);
}

MinigameStatus ReadStatus(const ContentReader& r, const std::string& key) {
  std::string s = r.String(key, "Available");
  for (int i = 0; i < EnumCount<MinigameStatus>; ++i)
    if (s == EnumInfo<MinigameStatus>::Names[static_cast<size_t>(i)]) return static_cast<MinigameStatus>(i);
  if (r.Has(key) && r.node()[key].is_string()) r.Problem(key, "unknown status \"" + s + "\" (expected Available, Rewarded or Upcoming)");
  return MinigameStatus::Upcoming;
}

}  // namespace

HeadsTuning ReadHeadsTuning(const ContentReader& root) {
  HeadsTuning t;
  root.OnlyKeys({"comment", "head", "tasting", "catcher", "splashes", "faces", "hunger", "coins"});

  ContentReader h = root.Object("head");
  h.OnlyKeys({"chewTime", "size"});
  t.chewTime = h.Float("chewTime", t.chewTime, 0.01f, 5);
  t.headSize = h.Float("size", t.headSize, 0.1f, 20);

  ContentReader ta = root.Object("tasting");
  ta.OnlyKeys({"foodValue", "coinsPerFood"});
  t.foodValue = ta.Float("foodValue", t.foodValue, 0, 1);
  t.coinsPerFood = ta.Int("coinsPerFood", t.coinsPerFood, 1, 1000);

  ContentReader c = root.Object("catcher");
  c.OnlyKeys({"bounceDispersion", "bounceDuration", "bounceHeight", "bounceScale", "bounceSpin", "bounceRange"});
  t.bounceDispersion = c.Float("bounceDispersion", t.bounceDispersion, 0, 20);
  t.bounceDuration = c.Float("bounceDuration", t.bounceDuration, 0.01f, 10);
  t.bounceHeight = c.Float("bounceHeight", t.bounceHeight, 0, 50);
  t.bounceScale = c.Float("bounceScale", t.bounceScale, 0, 10);
  t.bounceSpin = c.Float("bounceSpin", t.bounceSpin, 0, 3600);
  t.bounceRange = c.Float("bounceRange", t.bounceRange, 0, 50);

  ContentReader s = root.Object("splashes");
  s.OnlyKeys({"decals", "maxSplashesToChange", "bursts"});
  t.splashDecals = s.Int("decals", t.splashDecals, 0, 64);
  t.maxSplashesToChange = s.Int("maxSplashesToChange", t.maxSplashesToChange, 1, 64);
  ContentReader b = s.Object("bursts");
  std::vector<const char*> paintNames(EnumInfo<Paint>::Names.begin(), EnumInfo<Paint>::Names.end());
  for (const auto& [key, value] : b.node().items())
    if (std::find_if(paintNames.begin(), paintNames.end(), [&](const char* n) { return key == n; }) == paintNames.end())
      b.Problem(key, "unknown paint (expected one of Green, Red, Yellow, Black, Orange, Salmon, Brown, Purple)");
  // Every colour food can carry needs its burst.
  for (const char* paint : paintNames) t.burstColors.push_back(ReadColor(b, paint, Color::White()));

  ContentReader f = root.Object("faces");
  f.OnlyKeys({"headPopDuration", "list"});
  t.headPopDuration = f.Float("headPopDuration", t.headPopDuration, 0.01f, 5);
  std::set<std::string> names;
  for (const ContentReader& face : f.Objects("list")) {
    face.OnlyKeys({"name", "skin", "eyes", "mouth", "hair"});
    FaceSpec spec;
    spec.name = face.String("name", "Face");
    if (!names.insert(spec.name).second) face.Problem("name", "face \"" + spec.name + "\" is listed twice");
    spec.skin = ReadColor(face, "skin", Color::White());
    spec.eyes = ReadColor(face, "eyes", Color::Black());
    spec.mouth = ReadColor(face, "mouth", Color{1, 0, 0});
    spec.hair = ReadColor(face, "hair", Color::Black());
    t.faces.push_back(spec);
  }
  // The faces unlock one after the other: the cycle needs a next face.
  if (f.Has("list") && t.faces.size() < 2) f.Problem("list", "needs at least two faces");
  if (t.faces.size() > 100) f.Problem("list", "at most 100 faces (two-digit template numbers)");

  ContentReader hu = root.Object("hunger");
  hu.OnlyKeys({"incrementOnRewarded", "incrementOnLevel1", "fillDuration"});
  t.incrementOnRewarded = hu.Float("incrementOnRewarded", t.incrementOnRewarded, 0, 1);
  t.incrementOnLevel1 = hu.Float("incrementOnLevel1", t.incrementOnLevel1, 0, 1);
  t.fillDuration = hu.Float("fillDuration", t.fillDuration, 0.01f, 10);

  ContentReader co = root.Object("coins");
  co.OnlyKeys({"coinValue", "curvePower", "moveDuration", "popUpScale", "popDuration", "spawnRadius", "radiusMoveDuration",
               "delayAfterRadiusMove", "amountCurve", "comment_amountCurve"});
  t.coinValue = co.Int("coinValue", t.coinValue, 0, 1000000);
  t.curvePower = co.Float("curvePower", t.curvePower, 0, 2000);
  t.moveDuration = co.Float("moveDuration", t.moveDuration, 0.01f, 10);
  t.popUpScale = co.Float("popUpScale", t.popUpScale, 0, 10);
  t.popDuration = co.Float("popDuration", t.popDuration, 0.01f, 10);
  t.spawnRadius = co.Float("spawnRadius", t.spawnRadius, 0, 2000);
  t.radiusMoveDuration = co.Float("radiusMoveDuration", t.radiusMoveDuration, 0.01f, 10);
  t.delayAfterRadiusMove = co.Float("delayAfterRadiusMove", t.delayAfterRadiusMove, 0, 10);
  t.coinAmountCurve = ReadAmountCurve(co, "amountCurve");
  return t;
}

ContentSection HeadsContentSection() {
  return {kHeadsFile, [](const ContentReader& r) { ReadHeadsTuning(r); }};
}

const MinigameSpec* MinigamesTuning::Find(const std::string& id) const {
  for (const MinigameSpec& m : minigames)
    if (m.id == id) return &m;
  return nullptr;
}

MinigamesTuning ReadMinigamesTuning(const ContentReader& root) {
  MinigamesTuning t;
  root.OnlyKeys({"comment", "selection", "minigames", "cannon", "panel"});

  ContentReader s = root.Object("selection");
  s.OnlyKeys({"firstShowOnLevel", "comment_firstShowOnLevel"});
  t.firstShowOnLevel = s.Float("firstShowOnLevel", t.firstShowOnLevel, 0, 100000);

  std::vector<ContentReader> list = root.Objects("minigames");
  std::set<std::string> seen;
  for (const ContentReader& m : list) {
    m.OnlyKeys({"id", "title", "icon", "level", "status", "template"});
    MinigameSpec spec;
    spec.id = m.String("id", "");
    bool known = std::find_if(std::begin(kMinigameIds), std::end(kMinigameIds), [&](const char* id) { return spec.id == id; }) !=
                 std::end(kMinigameIds);
    if (m.Has("id") && !known) m.Problem("id", "unknown minigame \"" + spec.id + "\" (expected cannon, catch, mukbang or stack)");
    if (known && !seen.insert(spec.id).second) m.Problem("id", "minigame \"" + spec.id + "\" is listed twice");
    spec.title = m.String("title", spec.id);
    spec.icon = m.String("icon", "", false);
    spec.level = m.Int("level", 0, 0, 100000);
    spec.status = ReadStatus(m, "status");
    spec.templateName = m.String("template", "");
    if (m.Has("template") && spec.templateName.empty()) m.Problem("template", "needs a template name");
    if (spec.id == "cannon" && spec.status == MinigameStatus::Upcoming)
      m.Problem("status", "the cannon ends every level without a choice: it can't be Upcoming");
    t.minigames.push_back(spec);
  }
  if (root.Has("minigames"))
    for (const char* id : kMinigameIds)
      if (!seen.count(id)) root.Problem("minigames", std::string("no card for minigame \"") + id + "\"");

  ContentReader c = root.Object("cannon");
  c.OnlyKeys({"maxAmmo", "nozzleDuration", "ammoLoadDuration", "ammoLoadDelay", "ammoLoadHeight", "ammoLoadScale",
              "barrelLoadRotation", "shootHeight", "shootDuration", "shootSpin", "shootScale", "fireInterval", "aimRange"});
  t.maxAmmo = c.Int("maxAmmo", t.maxAmmo, 1, 10000);
  t.nozzleDuration = c.Float("nozzleDuration", t.nozzleDuration, 0.01f, 10);
  t.ammoLoadDuration = c.Float("ammoLoadDuration", t.ammoLoadDuration, 0.01f, 10);
  t.ammoLoadDelay = c.Float("ammoLoadDelay", t.ammoLoadDelay, 0, 10);
  t.ammoLoadHeight = c.Float("ammoLoadHeight", t.ammoLoadHeight, 0, 50);
  t.ammoLoadScale = c.Float("ammoLoadScale", t.ammoLoadScale, 0.01f, 10);
  t.barrelLoadRotation = c.Vector3("barrelLoadRotation", t.barrelLoadRotation);
  t.shootHeight = c.Float("shootHeight", t.shootHeight, 0, 50);
  t.shootDuration = c.Float("shootDuration", t.shootDuration, 0.05f, 10);
  t.shootSpin = c.Float("shootSpin", t.shootSpin, 0, 3600);
  t.shootScale = c.Float("shootScale", t.shootScale, 0.01f, 10);
  t.fireInterval = c.Float("fireInterval", t.fireInterval, 0.05f, 5);
  t.aimRange = c.Float("aimRange", t.aimRange, 0, 20);

  ContentReader p = root.Object("panel");
  p.OnlyKeys({"initialDelay", "popScale", "popDuration", "postPopDelay", "flyToCenterDuration", "flyToCenterScale", "spinCircles",
              "phase2PopDuration"});
  t.initialDelay = p.Float("initialDelay", t.initialDelay, 0, 10);
  t.popScale = p.Float("popScale", t.popScale, 0.01f, 10);
  t.popDuration = p.Float("popDuration", t.popDuration, 0.01f, 10);
  t.postPopDelay = p.Float("postPopDelay", t.postPopDelay, 0, 10);
  t.flyToCenterDuration = p.Float("flyToCenterDuration", t.flyToCenterDuration, 0.01f, 10);
  t.flyToCenterScale = p.Float("flyToCenterScale", t.flyToCenterScale, 0.01f, 10);
  t.spinCircles = p.Int("spinCircles", t.spinCircles, 0, 20);
  t.phase2PopDuration = p.Float("phase2PopDuration", t.phase2PopDuration, 0.01f, 10);
  return t;
}

ContentSection MinigamesContentSection() {
  return {kMinigamesFile, [](const ContentReader& r) { ReadMinigamesTuning(r); }};
}

ThemesTuning ReadThemesTuning(const ContentReader& root) {
  ThemesTuning t;
  root.OnlyKeys({"comment", "screen", "themes"});
  ContentReader s = root.Object("screen");
  s.OnlyKeys({"displayAfterLevels", "comment_displayAfterLevels"});
  t.displayAfterLevels = s.Int("displayAfterLevels", t.displayAfterLevels, -1, 100000);
  std::set<std::string> names;
  for (const ContentReader& theme : root.Objects("themes")) {
    theme.OnlyKeys({"name", "sky", "track", "side"});
    ThemeSpec spec;
    spec.name = theme.String("name", "Theme");
    if (!names.insert(spec.name).second) theme.Problem("name", "theme \"" + spec.name + "\" is listed twice");
    spec.sky = ReadColor(theme, "sky", Color::White());
    spec.track = ReadColor(theme, "track", Color::White());
    spec.side = ReadColor(theme, "side", Color::White());
    t.themes.push_back(spec);
  }
  if (root.Has("themes") && t.themes.empty()) root.Problem("themes", "needs at least one theme");
  return t;
}

ContentSection ThemesContentSection() {
  return {kThemesFile, [](const ContentReader& r) { ReadThemesTuning(r); }};
}

// ---------------------------------------------------------------------------------------
// Templates

namespace {

const Color kInk{0.30f, 0.16f, 0.08f};
const Color kCard{0.99f, 0.95f, 0.86f};
const Color kDim{0, 0, 0, 0.6f};
const Color kGold{0.98f, 0.80f, 0.15f};

constexpr const char* kCoinTemplate = "UI/Coin";
constexpr const char* kCardNormal = "UI/MinigameCard/Normal";
constexpr const char* kCardLocked = "UI/MinigameCard/Locked";
constexpr const char* kCardRewarded = "UI/MinigameCard/Rewarded";
constexpr const char* kCardUpcoming = "UI/MinigameCard/Upcoming";
constexpr const char* kShotFx = "VFx/CannonShot";
constexpr const char* kBurstFxPrefix = "VFx/Burst/";

struct EndContent {
  HeadsTuning heads;
  MinigamesTuning minigames;
  ThemesTuning themes;
};

EndContent ReadEndContent(const GameSetup& setup) {
  ContentProblems scratch;
  EndContent c;
  c.heads = ReadHeadsTuning(SectionReader(setup.content, kHeadsFile, scratch));
  c.minigames = ReadMinigamesTuning(SectionReader(setup.content, kMinigamesFile, scratch));
  c.themes = ReadThemesTuning(SectionReader(setup.content, kThemesFile, scratch));
  return c;
}

template <class T>
T* FindOrCreateAsset(World& world, const std::string& name) {
  if (auto* a = dynamic_cast<T*>(world.FindAsset(name))) return a;
  return world.CreateAsset<T>(name);
}

Material* ColorMaterial(World& world, const std::string& name, Color color) {
  auto* m = FindOrCreateAsset<Material>(world, name);
  m->SetColor(color);
  if (color.a < 1) m->SetTransparent(true);
  return m;
}

GameObject* Visual(World& world, Transform& parent, const std::string& name, PrimitiveShape shape, Vec3 at, Vec3 size,
                   Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent);
  v->transform().SetLocalPosition(at);
  v->transform().SetLocalScale(size);
  v->AddComponent<MeshRenderer>(shape, material);
  return v;
}

void SetLayerRecursive(GameObject& go, int layer) {
  go.layer = layer;
  for (Transform* c : go.transform().children()) SetLayerRecursive(c->gameObject(), layer);
}

ParticleSystem* Effect(World& world, Transform& parent, const std::string& name, Color color, bool looping, float rate,
                       int burst) {
  GameObject* go = world.CreateGameObject(name, &parent);
  auto* fx = go->AddComponent<ParticleSystem>();
  fx->main.looping = looping;
  fx->main.playOnAwake = false;
  fx->main.duration = looping ? 1.0f : 0.3f;
  fx->main.startLifetime = {0.3f, 0.6f};
  fx->main.startSpeed = {1.5f, 3.0f};
  fx->main.startSize = {0.1f, 0.25f};
  fx->main.startColor = color;
  fx->main.maxParticles = 64;
  fx->emission.rateOverTime = rate;
  if (burst > 0) fx->emission.bursts.push_back({0, burst});
  fx->material = ColorMaterial(world, name + " Particles", color);
  return fx;
}

// The head's state machine: reactions by trigger from any state, rest after a bite or a chew.
AnimatorController* HeadController(World& world) {
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset("Head Controller"))) return c;
  auto* c = world.CreateAsset<AnimatorController>("Head Controller");
  int bite = c->AddTrigger(HeadAnim::kBite);
  int chew = c->AddTrigger(HeadAnim::kChew);
  int smile = c->AddTrigger(HeadAnim::kSmile);
  int hot = c->AddTrigger(HeadAnim::kHot);
  int terrible = c->AddTrigger(HeadAnim::kTerrible);
  int forceSmile = c->AddTrigger(HeadAnim::kForceSmile);
  int open = c->AddBool(HeadAnim::kOpen);
  int reset = c->AddTrigger(HeadAnim::kReset);
  int resetInstant = c->AddTrigger(HeadAnim::kResetInstant);
  c->AddState("Idle", 1.0f, true);
  c->AddState("Bite", 0.25f, false);
  c->AddState("Chew", 0.6f, false);
  c->AddEvent("Chew", 0.15f, HeadAnim::kChewEvent);
  c->AddEvent("Chew", 0.45f, HeadAnim::kChewEvent);
  c->AddState("Smile", 1.0f, true);
  c->AddState("Hot", 0.8f, true);
  c->AddState("Terrible", 0.8f, true);
  c->AddState("Open", 0.5f, true);
  c->AddAnyStateTransition("Idle").If(resetInstant);
  c->AddAnyStateTransition("Idle").If(reset).Duration(0.15f);
  c->AddAnyStateTransition("Bite").If(bite);
  c->AddAnyStateTransition("Chew").If(chew);
  c->AddAnyStateTransition("Smile").If(smile).Duration(0.1f);
  c->AddAnyStateTransition("Smile").If(forceSmile).Duration(0.1f);
  c->AddAnyStateTransition("Hot").If(hot).Duration(0.1f);
  c->AddAnyStateTransition("Terrible").If(terrible).Duration(0.1f);
  c->AddTransition("Idle", "Open").If(open);
  c->AddTransition("Open", "Idle").IfNot(open);
  c->AddTransition("Bite", "Idle").ExitTime(1.0f);
  c->AddTransition("Chew", "Idle").ExitTime(1.0f);
  return c;
}

// The cannon's: a load kick, and a firing loop whose start fires a shot each pass.
AnimatorController* CannonController(World& world, float fireInterval) {
  std::string name = "Cannon Controller " + std::to_string(fireInterval);
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset(name))) return c;
  auto* c = world.CreateAsset<AnimatorController>(name);
  int load = c->AddTrigger(CannonAnimator::kLoad);
  int shoot = c->AddBool(CannonAnimator::kShoot);
  c->AddState("Idle", 1.0f, true);
  c->AddState("Load", 0.2f, false);
  c->AddState("Fire", fireInterval, true);
  c->AddEvent("Fire", 0.0f, CannonAnimator::kShootCallback);
  c->AddAnyStateTransition("Load").If(load);
  c->AddTransition("Load", "Idle").ExitTime(1.0f);
  c->AddTransition("Idle", "Fire").If(shoot);
  c->AddTransition("Fire", "Idle").IfNot(shoot);
  return c;
}

// The visible head of a face: skull, hair, eyes and mouth.
void DressFace(World& w, Transform& root, const FaceSpec& face, float size, Material* skin, const std::string& key) {
  Visual(w, root, "Skull", PrimitiveShape::Sphere, {0, 0, 0}, {size, size, size}, skin);
  Visual(w, root, "Hair", PrimitiveShape::Sphere, {0, size * 0.32f, size * 0.08f}, {size * 0.95f, size * 0.45f, size * 0.9f},
         ColorMaterial(w, key + " Hair", face.hair));
  Material* eyes = ColorMaterial(w, key + " Eyes", face.eyes);
  for (float side : {-1.0f, 1.0f})
    Visual(w, root, side < 0 ? "Eye L" : "Eye R", PrimitiveShape::Sphere, {side * size * 0.2f, size * 0.12f, -size * 0.45f},
           {size * 0.14f, size * 0.14f, size * 0.08f}, eyes);
  Visual(w, root, "Lips", PrimitiveShape::Box, {0, -size * 0.18f, -size * 0.45f}, {size * 0.4f, size * 0.12f, size * 0.08f},
         ColorMaterial(w, key + " Mouth", face.mouth));
}

void RegisterFaceTemplates(World& world, GameSetup& setup, const HeadsTuning& t) {
  GameSetup* s = &setup;
  AnimatorController* controller = HeadController(world);
  for (size_t i = 0; i < t.faces.size(); ++i) {
    const FaceSpec face = t.faces[i];
    const int index = static_cast<int>(i);
    const std::string key = "Face " + face.name;
    // One shared material per face; its texture shows the reaction.
    Material* skin = ColorMaterial(world, key, face.skin);
    auto* normal = FindOrCreateAsset<Texture>(world, key + " Normal");
    auto* spicy = FindOrCreateAsset<Texture>(world, key + " Spicy");
    auto* disgust = FindOrCreateAsset<Texture>(world, key + " Disgust");
    const float size = t.headSize;
    const float chew = t.chewTime;

    world.templates().Register(FaceTemplatePath("Heads/Eat/", index), [s, face, size, chew, skin, normal, spicy, disgust, controller,
                                                                          key](World& w) {
      GameObject* root = w.CreateGameObject("Eating Head " + face.name);
      DressFace(w, root->transform(), face, size, skin, key);
      ParticleSystem* fire = Effect(w, root->transform(), "Fire Fx", {1.0f, 0.45f, 0.05f}, true, 40, 0);
      fire->transform().SetLocalPosition({0, -size * 0.2f, -size * 0.5f});
      std::vector<ParticleSystem*> drool;
      for (float side : {-1.0f, 1.0f}) {
        ParticleSystem* d = Effect(w, root->transform(), side < 0 ? "Drool Fx L" : "Drool Fx R", {0.7f, 0.9f, 1.0f, 0.8f}, true, 12, 0);
        d->transform().SetLocalPosition({side * size * 0.15f, -size * 0.25f, -size * 0.45f});
        drool.push_back(d);
      }
      auto* animator = root->AddComponent<Animator>(controller);
      auto* anim = root->AddComponent<HeadAnim>();
      anim->_signalBus = s->assets.bus;
      anim->_anim = animator;
      auto* tex = root->AddComponent<HeadTex>();
      tex->_mat = skin;
      tex->_normal = normal;
      tex->_spicy = spicy;
      tex->_disgust = disgust;
      auto* head = root->AddComponent<Head>();
      head->_signalBus = s->assets.bus;
      head->_headAnimator = anim;
      head->_headTexture = tex;
      head->_fireFx = fire;
      head->_waterFxs = drool;
      head->_chewTime = chew;
      root->AddComponent<HeadManager>();
      SetLayerRecursive(*root, kEndPlayerLayer);
      return root;
    });
    world.templates().Register(FaceTemplatePath("Heads/Clean/", index), [face, size, skin, key](World& w) {
      GameObject* root = w.CreateGameObject("Clean Face " + face.name);
      DressFace(w, root->transform(), face, size, skin, key);
      SetLayerRecursive(*root, kEndingLayer);
      return root;
    });
  }
}

void RegisterEffectTemplates(World& world, const HeadsTuning& t) {
  for (int p = 0; p < EnumCount<Paint>; ++p) {
    std::string paint = EnumInfo<Paint>::Names[static_cast<size_t>(p)];
    Color color = p < static_cast<int>(t.burstColors.size()) ? t.burstColors[static_cast<size_t>(p)] : Color::White();
    world.templates().Register(kBurstFxPrefix + paint, [paint, color](World& w) {
      GameObject* root = w.CreateGameObject("Burst " + paint);
      auto* fx = root->AddComponent<ParticleSystem>();
      fx->main.looping = false;
      fx->main.duration = 0.3f;
      fx->main.startLifetime = {0.3f, 0.6f};
      fx->main.startSpeed = {2.0f, 4.0f};
      fx->main.startSize = {0.1f, 0.3f};
      fx->main.startColor = color;
      fx->main.maxParticles = 32;
      // Nobody owns a burst: it goes when its last drop has fallen.
      fx->main.stopAction = ParticleStopAction::Destroy;
      fx->emission.rateOverTime = 0;
      fx->emission.bursts.push_back({0, 16});
      fx->shape.shapeType = ParticleShapeType::Sphere;
      fx->shape.radius = 0.3f;
      fx->material = ColorMaterial(w, "Burst " + paint, color);
      return root;
    });
  }
  world.templates().Register(kShotFx, [](World& w) {
    GameObject* root = w.CreateGameObject("Cannon Shot");
    auto* fx = root->AddComponent<ParticleSystem>();
    fx->main.looping = false;
    fx->main.playOnAwake = true;
    fx->main.duration = 0.2f;
    fx->main.startLifetime = {0.15f, 0.3f};
    fx->main.startSpeed = {3.0f, 5.0f};
    fx->main.startSize = {0.15f, 0.3f};
    fx->main.startColor = {0.95f, 0.95f, 0.9f, 0.8f};
    fx->main.maxParticles = 24;
    fx->emission.rateOverTime = 0;
    fx->emission.bursts.push_back({0, 12});
    fx->material = ColorMaterial(w, "Cannon Smoke", {0.95f, 0.95f, 0.9f, 0.8f});
    return root;
  });
}

void RegisterUiTemplates(World& world) {
  world.templates().Register(kCoinTemplate, [](World& w) {
    GameObject* root = w.CreateGameObject("Coin");
    auto* rect = root->AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({34, 34});
    root->AddComponent<Image>()->color = kGold;
    root->GetComponent<Image>()->raycastTarget = false;
    Image* trail = MakeImage(w, "Coin Trail", root->transform(), UiRect::At({0.5f, 0.5f}, {18, 18}), {1.0f, 0.9f, 0.4f, 0.5f});
    root->AddComponent<Coin>()->_trail = &trail->gameObject();
    root->SetActive(false);
    return root;
  });
  struct CardKind {
    const char* path;
    Color color;
    bool locked;
    const char* badge;
  };
  for (CardKind k : {CardKind{kCardNormal, {0.98f, 0.62f, 0.20f}, false, "PLAY"}, CardKind{kCardLocked, {0.55f, 0.55f, 0.58f}, true, ""},
                     CardKind{kCardRewarded, {0.30f, 0.65f, 0.90f}, false, "AD"}, CardKind{kCardUpcoming, {0.45f, 0.42f, 0.50f}, false, "SOON"}}) {
    world.templates().Register(k.path, [k](World& w) {
      GameObject* root = w.CreateGameObject("Minigame Card");
      auto* rect = root->AddComponent<RectTransform>();
      rect->SetSizeDelta({200, 260});
      Image* card = root->AddComponent<Image>();
      card->color = k.color;
      auto* button = root->AddComponent<Button>();
      button->targetGraphic = card;
      Image* icon = MakeImage(w, "Card Icon", root->transform(), UiRect::At({0.5f, 0.62f}, {120, 120}), kCard);
      Text* title = MakeText(w, "Card Title", root->transform(), UiRect::At({0.5f, 0.2f}, {190, 70}), "", 24, Color::White());
      Text* locked = MakeText(w, "Locked Label", root->transform(), UiRect::At({0.5f, 0.62f}, {190, 80}), "", 26, kInk);
      locked->gameObject().SetActive(k.locked);
      MakeText(w, "Card Badge", root->transform(), UiRect::At({0.5f, 0.93f}, {120, 30}), k.badge, 20, Color::White());
      auto* model = root->AddComponent<MinigameButton>();
      model->_icon = icon;
      model->_button = button;
      model->_card = rect;
      model->_title = title;
      model->_lockedLabel = locked;
      return root;
    });
  }
}

// "Minigames/<cannon template>": the cannon before the player, the head and its mouth further
// on, and the minigame's own screen: the ammunition bar and the hunger meter.
void RegisterCannonTemplate(World& world, GameSetup& setup, const EndContent& content) {
  const MinigameSpec* spec = content.minigames.Find("cannon");
  if (!spec) return;
  GameSetup* s = &setup;
  const MinigamesTuning m = content.minigames;
  const HeadsTuning h = content.heads;
  AnimatorController* cannonController = CannonController(world, m.fireInterval);
  Material* metal = ColorMaterial(world, "Cannon Metal", {0.25f, 0.27f, 0.32f});
  Material* wood = ColorMaterial(world, "Cannon Wood", {0.55f, 0.35f, 0.18f});
  Material* wall = ColorMaterial(world, "Splash Wall", {0.96f, 0.94f, 0.90f});
  std::vector<Material*> decals;
  for (int i = 0; i < h.splashDecals; ++i) decals.push_back(ColorMaterial(world, "Splash Decal " + std::to_string(i), Color::Clear()));

  world.templates().Register("Minigames/" + spec->templateName, [s, m, h, cannonController, metal, wood, wall, decals](World& w) {
    const GameAssets& a = s->assets;
    GameObject* root = w.CreateGameObject("Cannon Minigame");

    // The cannon, steered sideways once loaded.
    GameObject* cannon = w.CreateGameObject(end_names::kCannon, &root->transform());
    cannon->transform().SetLocalPosition({0, 0, 2.2f});
    Visual(w, cannon->transform(), "Cannon Wheels", PrimitiveShape::Box, {0, 0.35f, 0}, {1.2f, 0.7f, 1.0f}, wood);
    GameObject* barrel = w.CreateGameObject("Barrel", &cannon->transform());
    barrel->transform().SetLocalPosition({0, 0.9f, 0});
    Visual(w, barrel->transform(), "Barrel Tube", PrimitiveShape::Cylinder, {0, 0, 0.3f}, {0.55f, 0.5f, 0.55f}, metal)
        ->transform()
        .SetLocalEulerAngles({90, 0, 0});
    GameObject* nozzle = w.CreateGameObject("Nozzle", &barrel->transform());
    nozzle->transform().SetLocalPosition({0, 0.1f, 0.9f});
    GameObject* vfxPos = w.CreateGameObject("Vfx Pos", &nozzle->transform());
    vfxPos->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
    auto* animator = cannon->AddComponent<Animator>(cannonController);
    auto* swerve = cannon->AddComponent<Swerve>();
    swerve->_minRange = -m.aimRange;
    swerve->_maxRange = m.aimRange;
    auto* manager = cannon->AddComponent<CannonManager>();
    auto* loader = cannon->AddComponent<CannonLoader>();
    auto* shooter = cannon->AddComponent<CannonShooter>();
    auto* cannonAnim = cannon->AddComponent<CannonAnimator>();
    cannonAnim->_cannonManager = manager;
    cannonAnim->_anim = animator;

    // The head, facing the cannon, with a mouth that tastes what flies in.
    GameObject* headArea = w.CreateGameObject("Head Area", &root->transform());
    headArea->transform().SetLocalPosition({0, 0, 9.0f});
    GameObject* splashWall = Visual(w, headArea->transform(), "Splash Wall", PrimitiveShape::Box, {0, 2.5f, 1.8f}, {7, 5, 0.2f}, wall);
    for (size_t i = 0; i < decals.size(); ++i) {
      float x = -2.4f + 4.8f * static_cast<float>(i) / static_cast<float>(decals.size() > 1 ? decals.size() - 1 : 1);
      Visual(w, splashWall->transform(), "Splash Decal", PrimitiveShape::Quad, {x / 7, (i % 2 ? 0.25f : -0.2f), -0.6f}, {0.12f, 0.2f, 1},
             decals[i]);
    }
    GameObject* face = w.CreateGameObject("Head Spawner", &headArea->transform());
    face->transform().SetLocalPosition({0, 2.6f, 0});
    GameObject* mouth = w.CreateGameObject(end_names::kMouth, &headArea->transform());
    mouth->transform().SetLocalPosition({0, 2.6f - h.headSize * 0.18f, -h.headSize * 0.5f});
    mouth->AddComponent<SphereCollider>(h.headSize * 0.3f, true);
    GameObject* target = w.CreateGameObject("Shot Target", &mouth->transform());
    GameObject* left = w.CreateGameObject("Bounce Left", &headArea->transform());
    left->transform().SetLocalPosition({-2.8f, 0.2f, -1.5f});
    GameObject* right = w.CreateGameObject("Bounce Right", &headArea->transform());
    right->transform().SetLocalPosition({2.8f, 0.2f, -1.5f});
    GameObject* camPos = w.CreateGameObject("Cam Pos", &root->transform());
    camPos->transform().SetLocalPosition({0, 5.5f, -4.0f});
    camPos->transform().SetLocalRotation(Quat::LookRotation(Vec3{0, 2.6f, 9.0f} - Vec3{0, 5.5f, -4.0f}));
    GameObject* verdictCam = w.CreateGameObject("Verdict Cam Pos", &root->transform());
    verdictCam->transform().SetLocalPosition({0, 4.0f, 3.0f});
    verdictCam->transform().SetLocalRotation(Quat::LookRotation(Vec3{0, 2.6f, 9.0f} - Vec3{0, 4.0f, 3.0f}));

    auto* spawner = face->AddComponent<HeadSpawner>();
    spawner->_headIndex = a.headIndex;
    face->AddComponent<FaceDisabler>()->_signalBus = a.bus;
    auto* rewarder = mouth->AddComponent<CoinRewarder>();
    rewarder->_signalBus = a.bus;
    rewarder->_amount = h.coinsPerFood;
    auto* splashes = headArea->AddComponent<Splashes>();
    splashes->_signalBus = a.bus;
    splashes->_mouth = mouth;
    splashes->_maxSplashesToChange = h.maxSplashesToChange;
    splashes->_splashes = decals;
    for (int p = 0; p < EnumCount<Paint>; ++p)
      splashes->_bursts.push_back({static_cast<Paint>(p), h.burstColors[static_cast<size_t>(p)],
                                   kBurstFxPrefix + std::string(EnumInfo<Paint>::Names[static_cast<size_t>(p)])});
    auto* analyzer = headArea->AddComponent<FoodAnalyzer>();
    analyzer->_signalBus = a.bus;
    analyzer->_headFactory = spawner;
    analyzer->_coinRewarder = rewarder;
    analyzer->_camPos = verdictCam;
    analyzer->_foodValue = h.foodValue;
    auto* mouthComponent = mouth->AddComponent<Mouth>();
    mouthComponent->_foodAnalyzer = analyzer;
    mouthComponent->_splashes = splashes;
    auto* catcher = headArea->AddComponent<FoodCatcher>();
    catcher->_signalBus = a.bus;
    catcher->_foodAnalyzer = analyzer;
    catcher->_face = face;
    catcher->_leftPos = left;
    catcher->_rightPos = right;
    catcher->_bounceDispersion = h.bounceDispersion;
    catcher->_bounceDuration = h.bounceDuration;
    catcher->_bounceHeight = h.bounceHeight;
    catcher->_bounceScale = h.bounceScale;
    catcher->_bounceSpin = h.bounceSpin;
    catcher->_bounceRange = h.bounceRange;

    // The minigame's screen: ammunition at the bottom, the hunger meter at the top.
    GameObject* hud = MakeCanvas(w, end_names::kMinigameHud, 1);
    hud->transform().SetParent(&root->transform(), false);
    GameObject* barCanvas = MakeRect(w, end_names::kAmmoBar, hud->transform(), UiRect::At({0.5f, 0.12f}, {360, 40}));
    Slider* ammo = MakeSlider(w, "Ammo Slider", barCanvas->transform(), UiRect::Stretch(), {0, 0, 0, 0.4f}, {0.35f, 0.85f, 0.35f});
    Image* fill = ammo->fillRect ? ammo->fillRect->GetComponent<Image>() : nullptr;
    barCanvas->SetActive(false);
    Text* tapHint = MakeText(w, end_names::kTapHint, hud->transform(), UiRect::At({0.5f, 0.2f}, {400, 60}), "TAP TO SHOOT!", 38,
                             Color::White());
    tapHint->gameObject().SetActive(false);
    auto* bar = barCanvas->AddComponent<CannonBar>();
    bar->_canvas = barCanvas->GetComponent<RectTransform>();
    bar->_slider = ammo;
    bar->_image = fill;
    bar->_gradient.keys = {{0, {0.90f, 0.25f, 0.20f}}, {0.5f, {0.98f, 0.80f, 0.15f}}, {1, {0.35f, 0.85f, 0.35f}}};

    GameObject* meterView = MakeRect(w, "Hunger Meter", hud->transform(), UiRect::At({0.5f, 0.78f}, {440, 120}));
    MakeText(w, "Hunger Label", meterView->transform(), UiRect::At({0.5f, 1}, {300, 40}, {0, -18}), "HUNGER", 30, Color::White());
    GameObject* meterBar = MakeRect(w, "Meter Bar", meterView->transform(), UiRect::At({0.5f, 0}, {420, 44}, {0, 35}));
    Slider* white = MakeSlider(w, "White Bar", meterBar->transform(), UiRect::Stretch(), {0.2f, 0.2f, 0.2f, 0.8f}, Color::White());
    Slider* red = MakeSlider(w, "Red Bar", meterBar->transform(), UiRect::Stretch(), Color::Clear(), {0.90f, 0.25f, 0.20f});
    Slider* green = MakeSlider(w, "Green Bar", meterBar->transform(), UiRect::Stretch(), Color::Clear(), {0.30f, 0.85f, 0.35f});
    Text* unlocked = MakeText(w, "New Face Text", meterView->transform(), UiRect::At({0.5f, 0.5f}, {420, 60}), "NEW FACE UNLOCKED!", 34, kGold);
    unlocked->gameObject().SetActive(false);
    auto* meters = meterView->AddComponent<MetersUiHandler>();
    meters->_signalBus = a.bus;
    meters->_canvas = meterView->GetComponent<RectTransform>();
    meters->_bar = meterBar->GetComponent<RectTransform>();
    meters->_text = &unlocked->rectTransform();
    meters->_green = green;
    meters->_white = white;
    meters->_red = red;

    auto* unlocker = headArea->AddComponent<FaceUnlocker>();
    unlocker->_signalBus = a.bus;
    unlocker->_headIndex = a.headIndex;
    unlocker->_headFactory = spawner;
    unlocker->_splashes = splashes;
    unlocker->_meterView = meters;
    unlocker->_headPopDuration = h.headPopDuration;
    unlocker->_totalHeads = static_cast<int>(h.faces.size());

    auto* shot = root->AddComponent<Shot>();
    shot->_signalBus = a.bus;
    shot->_vfx = kShotFx;

    manager->_signalBus = a.bus;
    manager->_movementController = swerve;
    manager->_inventory = a.inventory;
    manager->_camTarget = a.camTarget;
    manager->_stackHeight = a.stackHeight;
    manager->_shooter = shooter;
    manager->_loader = loader;
    manager->_anim = cannonAnim;
    manager->_bar = bar;
    manager->_camPos = camPos;
    manager->_vfxPos = vfxPos;
    manager->_hud = {&tapHint->gameObject()};
    loader->_cannonManager = manager;
    loader->_barrel = barrel;
    loader->_nozzle = nozzle;
    loader->_maxAmmo = m.maxAmmo;
    loader->_nozzleDuration = m.nozzleDuration;
    loader->_ammoLoadDuration = m.ammoLoadDuration;
    loader->_ammoLoadDelay = m.ammoLoadDelay;
    loader->_ammoLoadHeight = m.ammoLoadHeight;
    loader->_ammoLoadScale = m.ammoLoadScale;
    loader->_ammoBarrelLoadRotation = m.barrelLoadRotation;
    shooter->_cannonManager = manager;
    shooter->_target = target;
    shooter->_nozzle = nozzle;
    shooter->_shootHeight = m.shootHeight;
    shooter->_shootDuration = m.shootDuration;
    shooter->_shootSpin = m.shootSpin;
    shooter->_shootScale = m.shootScale;
    for (GameObject* part : {cannon, headArea, camPos, verdictCam}) SetLayerRecursive(*part, kEndingLayer);
    return root;
  });
}

}  // namespace

void RegisterEndTemplates(World& world, GameSetup& setup) {
  EndContent content = ReadEndContent(setup);
  RegisterFaceTemplates(world, setup, content.heads);
  RegisterEffectTemplates(world, content.heads);
  RegisterUiTemplates(world);
  RegisterCannonTemplate(world, setup, content);
}

// ---------------------------------------------------------------------------------------
// The scene

namespace {

// A stored face index past the faces this build has (a release with fewer faces) would
// leave no head to spawn: it wraps onto an existing face, and the log says so.
void RepairFaceIndex(ObservableIntPrefsVariable& headIndex, int faces) {
  int i = headIndex.Value();
  if (faces <= 0 || (i >= 0 && i < faces)) return;
  int repaired = ((i % faces) + faces) % faces;
  Log::Warning("prefs: " + headIndex.Key() + ": stored face index " + std::to_string(i) + " is outside the " +
               std::to_string(faces) + " faces; showing face " + std::to_string(repaired));
  headIndex.SetValue(repaired);
}

struct EndScreens {
  HungerUiHandler* hunger = nullptr;
  ThemeUiHandler* theme = nullptr;
  MinigameUiHandler* minigames = nullptr;
};

HungerUiHandler* BuildHungerScreen(World& w, GameObject& canvas, Object* bus, Hunger* meter, ThemeUiHandler* theme) {
  GameObject* screen = MakeRect(w, end_names::kHungerScreen, canvas.transform(), UiRect::Stretch());
  Image* bg = MakeImage(w, "Hunger Bg", screen->transform(), UiRect::Stretch(), kDim, true);
  Image* rays = MakeImage(w, "Rays", screen->transform(), UiRect::At({0.5f, 0.55f}, {520, 520}), {1.0f, 0.92f, 0.45f, 0.35f});
  Button* extra = MakeButton(w, end_names::kExtraButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.30f, 0.65f, 0.90f},
                             "+" + std::to_string(static_cast<int>(std::lround(meter->_incrementOnRewarded * 100))) + "% HUNGER (AD)", 30);
  Button* claim = MakeButton(w, end_names::kClaimButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.25f, 0.70f, 0.30f}, "CLAIM FACE (AD)", 32);
  Button* next = MakeButton(w, end_names::kContinueButton, screen->transform(), UiRect::At({0.5f, 0.1f}, {260, 70}),
                            {0.60f, 0.58f, 0.55f}, "CONTINUE", 30);
  for (GameObject* go : {&bg->gameObject(), &rays->gameObject(), &extra->gameObject(), &claim->gameObject(), &next->gameObject()})
    go->SetActive(false);

  auto* handler = screen->AddComponent<HungerUiHandler>();
  handler->_signalBus = bus;
  handler->_poppables = {theme};
  handler->_bgPanel = &bg->gameObject();
  handler->_extraButton = &extra->gameObject();
  handler->_claimButton = &claim->gameObject();
  handler->_continueButton = &next->gameObject();
  handler->_rays = &rays->gameObject();
  claim->onClick.AddBound<&HungerUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&HungerUiHandler::NextLevel>(handler, "NextLevel");
  extra->onClick.AddBound<&Hunger::ExtraReward>(meter, "ExtraReward");
  screen->SetActive(false);
  return handler;
}

ThemeUiHandler* BuildThemeScreen(World& w, GameObject& canvas, Object* bus, Object* levelNumber, const ThemesTuning& t) {
  Image* screen = MakeImage(w, end_names::kThemeScreen, canvas.transform(), UiRect::Stretch(), kDim, true);
  Image* card = MakeImage(w, "Theme Card", screen->transform(), UiRect::At({0.5f, 0.55f}, {440, 480}), kCard);
  MakeText(w, "Theme Title", card->transform(), UiRect::At({0.5f, 1}, {400, 70}, {0, -50}), "NEW THEME!", 50, kInk);
  Image* swatch = MakeImage(w, "Theme Swatch", card->transform(), UiRect::At({0.5f, 0.55f}, {300, 200}), Color::White());
  Text* name = MakeText(w, "Theme Name", card->transform(), UiRect::At({0.5f, 0.2f}, {400, 60}), "", 34, kInk);
  Button* claim = MakeButton(w, end_names::kThemeClaimButton, screen->transform(), UiRect::At({0.5f, 0.2f}, {340, 90}),
                             {0.25f, 0.70f, 0.30f}, "CLAIM THEME (AD)", 30);
  Button* next = MakeButton(w, end_names::kThemeNextButton, screen->transform(), UiRect::At({0.5f, 0.09f}, {240, 64}),
                            {0.60f, 0.58f, 0.55f}, "NO THANKS", 28);
  auto* themeCard = card->gameObject().AddComponent<ThemeCard>();
  themeCard->_levelNumber = levelNumber;
  themeCard->_displayAfterLevels = t.displayAfterLevels;
  for (const ThemeSpec& theme : t.themes) themeCard->_themes.push_back({theme.name, theme.sky});
  themeCard->_title = name;
  themeCard->_swatch = swatch;
  auto* pop = card->gameObject().AddComponent<TweenAnimation>();
  pop->property = TweenAnimation::Property::Scale;
  pop->useFrom = true;
  pop->fromValue = {0.6f, 0.6f, 0.6f};
  pop->endValue = {1, 1, 1};
  pop->duration = 0.3f;
  pop->ease = Ease::OutBack;
  pop->autoPlay = false;
  card->gameObject().AddComponent<TweenAutoplayOnEnable>();

  auto* handler = screen->gameObject().AddComponent<ThemeUiHandler>();
  handler->_signalBus = bus;
  handler->_levelNumber = levelNumber;
  handler->_displayAfterLevels = t.displayAfterLevels;
  claim->onClick.AddBound<&ThemeUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&ThemeUiHandler::NextLevel>(handler, "NextLevel");
  screen->gameObject().SetActive(false);
  return handler;
}

MinigameUiHandler* BuildMinigameScreen(World& w, GameObject& canvas, const GameAssets& a, const MinigamesTuning& t,
                                       const std::vector<MinigameData*>& cards) {
  Image* screen = MakeImage(w, end_names::kMinigameScreen, canvas.transform(), UiRect::Stretch(), {0.12f, 0.10f, 0.20f, 0.92f}, true);
  GameObject* panel = MakeRect(w, "Minigame Panel", screen->transform(), UiRect::Stretch());
  GameObject* phase1 = MakeRect(w, "Phase 1", panel->transform(), UiRect::Stretch());
  auto* phase1Group = phase1->AddComponent<CanvasGroup>();
  MakeText(w, "Choose Title", phase1->transform(), UiRect::At({0.5f, 0.78f}, {480, 80}), "CHOOSE A MINIGAME", 40, Color::White());
  GameObject* view = MakeRect(w, "Minigame Scroll", phase1->transform(), UiRect::At({0.5f, 0.5f}, {540, 300}));
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->vertical = false;
  GameObject* content = MakeRect(w, end_names::kMinigameCards, view->transform(), {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f}});
  scroll->content = content->GetComponent<RectTransform>();
  auto* layout = content->AddComponent<HorizontalLayoutGroup>();
  layout->padding = {20, 20, 20, 20};
  layout->spacing = 20;
  layout->childAlignment = TextAnchor::MiddleLeft;
  auto* sizer = content->AddComponent<MinigameScroll>();
  sizer->_layoutGroup = layout;
  sizer->_contentPanel = content->GetComponent<RectTransform>();
  sizer->_totalMinigames = static_cast<int>(cards.size());
  sizer->_buttonWidth = 200;
  auto* factory = content->AddComponent<MinigameButtonFactory>();
  factory->_normal = kCardNormal;
  factory->_locked = kCardLocked;
  factory->_rewarded = kCardRewarded;
  factory->_upcoming = kCardUpcoming;
  auto* populator = content->AddComponent<MinigameButtonPopulator>();
  populator->_signalBus = a.bus;
  populator->_minigameFactory = factory;
  populator->_levelNumber = a.levelNumber;
  for (MinigameData* d : cards) populator->_minigamesData.push_back(d);
  populator->_buttonsParent = &content->transform();

  GameObject* phase2 = MakeRect(w, "Phase 2", panel->transform(), UiRect::Stretch());
  auto* phase2Group = phase2->AddComponent<CanvasGroup>();
  Text* phase2Text = MakeText(w, "New Minigame Text", phase2->transform(), UiRect::At({0.5f, 0.8f}, {480, 80}), "NEW MINIGAME!", 44, kGold);
  Button* play = MakeButton(w, end_names::kPlayMinigameButton, phase2->transform(), UiRect::At({0.5f, 0.15f}, {300, 90}),
                            {0.25f, 0.70f, 0.30f}, "PLAY", 40);
  phase2->SetActive(false);
  Image* stopper = MakeImage(w, end_names::kClickStopper, screen->transform(), UiRect::Stretch(), Color::Clear(), true);
  stopper->gameObject().SetActive(false);

  auto* handler = screen->gameObject().AddComponent<MinigameUiHandler>();
  handler->_signalBus = a.bus;
  handler->_buttonPopulator = populator;
  handler->_minigamePanel = panel;
  handler->_clickStopper = &stopper->gameObject();
  handler->_phase1 = phase1Group;
  handler->_phase2 = phase2Group;
  handler->_phase2Text = &phase2Text->rectTransform();
  handler->_contentPanel = content->GetComponent<RectTransform>();
  handler->_initialDelay = t.initialDelay;
  handler->_popScale = t.popScale;
  handler->_popDuration = t.popDuration;
  handler->_postPopDelay = t.postPopDelay;
  handler->_flyToCenterDuration = t.flyToCenterDuration;
  handler->_flyToCenterScale = t.flyToCenterScale;
  handler->_spinCircles = t.spinCircles;
  handler->_phase2PopDuration = t.phase2PopDuration;
  handler->_xDistPerElement = -(200 + layout->spacing);
  play->onClick.AddBound<&MinigameUiHandler::PlayMinigame>(handler, "PlayMinigame");

  // The panel slides in; when it is in place the new minigame (if any) is presented.
  auto* appear = panel->AddComponent<TweenAnimation>();
  appear->property = TweenAnimation::Property::Custom;
  appear->duration = 0.3f;
  appear->ease = Ease::OutBack;
  appear->restartOnEnable = true;
  Ref<MinigameUiHandler> ref(handler);
  appear->custom = [panel, ref](TweenManager& tweens, TweenAnimation& anim) {
    return tweens.Scale(panel->transform(), 1.0f, anim.duration).From(Vec3{0.8f, 0.8f, 0.8f}).OnComplete([ref] {
      if (MinigameUiHandler* h = ref.Get()) h->PostInit();
    });
  };
  screen->gameObject().SetActive(false);
  return handler;
}

}  // namespace

void BuildEndPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameSetup& setup = ctx.setup;
  const GameAssets& a = setup.assets;
  RegisterEndTemplates(w, setup);
  EndContent content = ReadEndContent(setup);
  RepairFaceIndex(*a.headIndex, static_cast<int>(content.heads.faces.size()));
  // Award points are projected by the interface camera; until the camera rig brings its own, the
  // main camera draws the interface.
  if (a.uiCam && !a.uiCam->Value()) a.uiCam->SetValue(ctx.camera);

  // The ad placements: every interstitial and rewarded request of the game goes through here.
  GameObject* ads = w.CreateGameObject("Ad Placements");
  auto* adsHandler = ads->AddComponent<AdsHandler>();
  adsHandler->_signalBus = a.bus;
  adsHandler->_levelNumber = a.levelNumber;
  ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = a.bus;

  // The minigames' card data, in card order.
  std::vector<MinigameData*> cards;
  MinigameData* byId[4] = {};
  for (const MinigameSpec& m : content.minigames.minigames) {
    auto* data = w.CreateAsset<MinigameData>("Minigame " + m.id, m.title, m.icon, m.level, m.status);
    cards.push_back(data);
    for (int i = 0; i < 4; ++i)
      if (m.id == kMinigameIds[i]) byId[i] = data;
  }

  // The hunger meter comes before any meter view, so it hears every view announce itself.
  GameObject* progression = w.CreateGameObject("Progression");
  auto* coins = progression->AddComponent<Coins>();
  coins->_coins = a.coins;
  coins->_coinValue = content.heads.coinValue;
  auto* hunger = progression->AddComponent<Hunger>();
  hunger->_signalBus = a.bus;
  hunger->_levelNumber = a.levelNumber;
  hunger->_endPlayerLayer = LayerMask::FromLayer(kEndPlayerLayer);
  hunger->_incrementOnRewarded = content.heads.incrementOnRewarded;
  hunger->_incrementOnLevel1 = content.heads.incrementOnLevel1;
  hunger->_fillDuration = content.heads.fillDuration;

  // Screens, above the gameplay screens: the minigame panel, the theme pop-up under the hunger
  // screen's queue, the hunger screen, the coin counter and the coins flying to it.
  GameObject& canvas = *ctx.canvas;
  MinigameUiHandler* minigameUi = BuildMinigameScreen(w, canvas, a, content.minigames, cards);
  ThemeUiHandler* theme = BuildThemeScreen(w, canvas, a.bus, a.levelNumber, content.themes);
  HungerUiHandler* hungerUi = BuildHungerScreen(w, canvas, a.bus, hunger, theme);
  hunger->_hungerUiHandler = hungerUi;
  auto* panelOpener = canvas.AddComponent<MinigamePanelUiHandler>();
  panelOpener->_signalBus = a.bus;
  panelOpener->_minigameUiHandler = minigameUi;

  Image* counter = MakeImage(w, end_names::kCoinCounter, canvas.transform(), UiRect::At({0, 1}, {150, 50}, {85, -185}), {0, 0, 0, 0.35f});
  Image* coinIcon = MakeImage(w, "Coin Icon", counter->transform(), UiRect::At({0, 0.5f}, {40, 40}, {25, 0}), kGold);
  Text* coinText = MakeText(w, "Coin Text", counter->transform(), UiRect::At({0.5f, 0.5f}, {100, 44}, {20, 0}), "0", 28, Color::White());
  coinText->wordWrap = false;  // "1.53 K" is one figure
  auto* coinCounter = counter->gameObject().AddComponent<CoinText>();
  coinCounter->_signalBus = a.bus;
  coinCounter->_coins = a.coins;
  coinCounter->_text = coinText;
  GameObject* coinLayer = MakeRect(w, end_names::kCoinLayer, canvas.transform(), UiRect::Stretch());
  auto* spawner = coinLayer->AddComponent<CoinSpawner>();
  const HeadsTuning& h = content.heads;
  spawner->_signalBus = a.bus;
  spawner->_uiCam = a.uiCam;
  spawner->_coinsHandler = coins;
  spawner->_coinTemplate = kCoinTemplate;
  spawner->_target = &coinIcon->rectTransform();
  spawner->_layer = coinLayer->GetComponent<RectTransform>();
  spawner->_curvePower = h.curvePower;
  spawner->_moveDuration = h.moveDuration;
  spawner->_popUpScale = h.popUpScale;
  spawner->_popDuration = h.popDuration;
  spawner->_spawnRadius = h.spawnRadius;
  spawner->_radiusMoveDuration = h.radiusMoveDuration;
  spawner->_delayAfterRadiusMove = h.delayAfterRadiusMove;
  spawner->_coinAmountCurve = h.coinAmountCurve;

  // The stage where the level ends: what stands there during the run, and where the minigame
  // is put up. It stands at the player, who stays at the origin while the level comes to them.
  GameObject* platform = w.CreateGameObject(end_names::kEndPlatform);
  Material* wood = ColorMaterial(w, "Cannon Wood", {0.55f, 0.35f, 0.18f});
  Material* metal = ColorMaterial(w, "Cannon Metal", {0.25f, 0.27f, 0.32f});
  Material* cloth = ColorMaterial(w, "Table Cloth", {0.95f, 0.35f, 0.30f});
  GameObject* dummy = w.CreateGameObject("Dummy Cannon", &platform->transform());
  dummy->transform().SetLocalPosition({0, 0, 2.2f});
  Visual(w, dummy->transform(), "Dummy Wheels", PrimitiveShape::Box, {0, 0.35f, 0}, {1.2f, 0.7f, 1.0f}, wood);
  Visual(w, dummy->transform(), "Dummy Barrel", PrimitiveShape::Cylinder, {0, 0.9f, 0.3f}, {0.55f, 0.5f, 0.55f}, metal)
      ->transform()
      .SetLocalEulerAngles({90, 0, 0});
  GameObject* table = w.CreateGameObject("Dining Table", &platform->transform());
  table->transform().SetLocalPosition({0, 0, 7.5f});
  Visual(w, table->transform(), "Table Top", PrimitiveShape::Box, {0, 1.0f, 0}, {3.0f, 0.15f, 1.4f}, cloth);
  GameObject* endFace = w.CreateGameObject("End Face", &platform->transform());
  endFace->transform().SetLocalPosition({0, 2.6f, 9.0f});
  auto* faceShown = endFace->AddComponent<EndFace>();
  faceShown->_signalBus = a.bus;
  faceShown->_headIndex = a.headIndex;
  GameObject* handlerObject = w.CreateGameObject("Minigame Handler", &platform->transform());
  auto* handler = handlerObject->AddComponent<MinigameHandler>();
  handler->_signalBus = a.bus;
  handler->_dummyCannon = dummy;
  handler->_diningTable = table;
  auto name = [&](const char* id) {
    const MinigameSpec* m = content.minigames.Find(id);
    return m ? m->templateName : std::string();
  };
  handler->_cannonShootName = name("cannon");
  handler->_catchFoodName = name("catch");
  handler->_mukbangName = name("mukbang");
  handler->_burgerStackName = name("stack");
  auto* actions = platform->AddComponent<MinigameActions>();
  actions->_signalBus = a.bus;
  actions->_levelNumber = a.levelNumber;
  actions->_uiHandler = minigameUi;
  actions->_minigameCannon = byId[0];
  actions->_minigameCatch = byId[1];
  actions->_minigameMukbang = byId[2];
  actions->_minigameStack = byId[3];
  actions->_minigameHandler = handler;
  actions->_endingLayer = LayerMask::FromLayer(kEndingLayer);
  actions->_firstShowOnLevel = content.minigames.firstShowOnLevel;
  SetLayerRecursive(*platform, kEndingLayer);
}

}  // namespace gobble
