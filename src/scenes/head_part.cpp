/*
 * Reads the heads' tuning and registers templates that build eating heads, clean faces and paint
 * bursts when they are asked for. The same reader serves validation and scene building, so both
 * apply the same limits. The builders run after registration and carry copies of the tuning they
 * need, but they reach GameSetup through a pointer, so it must outlive them. The eating heads
 * share one animator controller, and the two templates of a face share its skin material. Two
 * further helpers bring the stored face index into range and set up the hunger meter.
 */
#include "scenes/head_part.h"

#include <algorithm>
#include <set>

#include "head/faces.h"
#include "head/head.h"
#include "head/hunger.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"

namespace gobble {

namespace {

// [[amount, coins], ...] with rising amounts and straight segments between the keys.
AnimationCurve ReadAmountCurve(const ContentReader& r, const std::string& key) {
  // Stops at the first bad key and returns this constant curve instead of a partly read one. The
  // problem is reported under the key's own position, such as "amountCurve[2]".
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
    // A JSON number can be too large for a float: 1e39 fits a double but turns into infinity here.
    // An infinite key would spoil the slopes worked out below.
    if (!std::isfinite(f.time) || !std::isfinite(f.value)) {
      r.Problem(at, "expected finite numbers");
      return fallback;
    }
    // An award shown with no coin would never be credited.
    if (f.value < 1) {
      r.Problem(at, "coins " + std::to_string(f.value) + " below 1: every award needs a coin to carry it");
      return fallback;
    }
    // Equal amounts are refused as well as falling ones, because the slopes below divide by the
    // difference between neighbouring amounts.
    if (!frames.empty() && f.time <= frames.back().time) {
      r.Problem(at, "amounts must increase from key to key");
      return fallback;
    }
    frames.push_back(f);
  }
  // Gives both ends of a segment the slope of the line between its keys, which keeps the curve
  // straight there. For [0, 1], [10, 5], [30, 9] the slopes are 4/10 = 0.4 and 4/20 = 0.2, so the
  // middle key enters with 0.4 and leaves with 0.2. The first key's incoming and the last key's
  // outgoing slope stay 0.
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) frames[i].inTangent = (frames[i].value - frames[i - 1].value) / (frames[i].time - frames[i - 1].time);
    if (i + 1 < frames.size()) frames[i].outTangent = (frames[i + 1].value - frames[i].value) / (frames[i + 1].time - frames[i].time);
  }
  return AnimationCurve(frames);
}

}  // namespace

// Numbers pass the field's present value as their fallback, so their defaults live in HeadsTuning
// and not here. Durations have a lower limit of 0.01, while delayAfterRadiusMove may be 0. Reading
// goes on after a problem, so one pass covers the blocks that follow.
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
  // Looks for keys that match no paint; the loop after it reads the colours by going through the
  // paints instead. Since key is a std::string, == compares the text and not the pointers. The
  // message spells the names out by hand, so a change to Paint has to be made there too.
  for (const auto& item : b.node().items()) {
    const std::string& key = item.key();
    if (std::find_if(paintNames.begin(), paintNames.end(), [&](const char* n) { return key == n; }) == paintNames.end())
      b.Problem(key, "unknown paint (expected one of Green, Red, Yellow, Black, Orange, Salmon, Brown, Purple)");
  }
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
    // insert() gives false in `second` when the name is already in the set. Names must differ
    // because the materials and textures of a face are filed under "Face " plus its name, and two
    // faces with one name would share them.
    if (!names.insert(spec.name).second) face.Problem("name", "face \"" + spec.name + "\" is listed twice");
    spec.skin = ReadColor(face, "skin", Color::White());
    spec.eyes = ReadColor(face, "eyes", Color::Black());
    spec.mouth = ReadColor(face, "mouth", Color{1, 0, 0});
    spec.hair = ReadColor(face, "hair", Color::Black());
    // The position in this list becomes the index in the template paths and is what the stored
    // head index refers to. Reordering the list therefore changes which face a stored value shows.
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

// The validator is the reader itself with its result dropped: what counts at load is the problems
// it reports along the way.
ContentSection HeadsContentSection() {
  return {kHeadsFile, [](const ContentReader& r) { ReadHeadsTuning(r); }};
}

namespace {

// The head's state machine: reactions by trigger from any state, rest after a bite or a chew.
AnimatorController* HeadController(World& world) {
  // The controller is a world asset, so registering the templates again finds it by name and
  // returns before states and parameters are added a second time.
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset(kHeadControllerName))) return c;
  auto* c = world.CreateAsset<AnimatorController>(kHeadControllerName);
  // The returned numbers identify the parameters in the transitions below. The names come from
  // constants of HeadAnim, so the controller and the component agree on them.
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
  // One pass through Chew raises the same event at two marks, so a listener has to expect two
  // events for one chew trigger.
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
  // Smile, Hot and Terrible have no transition of their own back to Idle. They hold until another
  // trigger fires, so a reaction has to be ended by a reset or replaced by a different one.
  c->AddAnyStateTransition("Smile").If(smile).Duration(0.1f);
  c->AddAnyStateTransition("Smile").If(forceSmile).Duration(0.1f);
  c->AddAnyStateTransition("Hot").If(hot).Duration(0.1f);
  c->AddAnyStateTransition("Terrible").If(terrible).Duration(0.1f);
  // Open depends on a bool, not a trigger, and is entered from Idle alone. If the bool is still
  // set when a bite ends, the head goes from Bite to Idle and from there to Open again, so the
  // mouth reopens without a new request.
  c->AddTransition("Idle", "Open").If(open);
  c->AddTransition("Open", "Idle").IfNot(open);
  c->AddTransition("Bite", "Idle").ExitTime(1.0f);
  c->AddTransition("Chew", "Idle").ExitTime(1.0f);
  return c;
}

// The visible head of a face: skull, hair, eyes and mouth.
void DressFace(World& w, Transform& root, const FaceSpec& face, float size, Material* skin, const std::string& key) {
  // Offsets and sizes are fractions of `size`, so the proportions hold at any head size. With size
  // 2 the eyes sit 0.4 to either side, 0.24 up and 0.9 towards negative z, the side the lips are
  // on too. The skin is passed in because the caller shares it, while the other colours get
  // materials named after `key`.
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
  // Captured by pointer in the eating head's builder, which reads the bus from it when a head is
  // built. The setup must stay at this address for as long as the templates are in use; the face,
  // sizes and names are captured as copies, since the loop's variables are gone by then.
  GameSetup* s = &setup;
  AnimatorController* controller = HeadController(world);
  for (size_t i = 0; i < t.faces.size(); ++i) {
    const FaceSpec face = t.faces[i];
    const int index = static_cast<int>(i);
    const std::string key = "Face " + face.name;
    // One shared material per face; its texture shows the reaction.
    Material* skin = ColorMaterial(world, key, face.skin);
    // Looked up by name first, so registering again keeps these three textures instead of making
    // new ones.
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
      // The components are added in the order they depend on each other: HeadAnim is given the
      // animator, and Head is given HeadAnim, HeadTex and the effects made above.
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
      // Comes last so that the parts and effects created above get the layer too. It is the layer
      // AddHunger builds the meter's mask from, so the two have to change together.
      SetLayerRecursive(*root, kEndPlayerLayer);
      return root;
    });
    // A face for show, without animator, effects or Head. It wears the same skin material as the
    // eating head with this index, so a reaction texture left on that material shows here as well.
    world.templates().Register(FaceTemplatePath("Heads/Clean/", index), [face, size, skin, key](World& w) {
      GameObject* root = w.CreateGameObject("Clean Face " + face.name);
      DressFace(w, root->transform(), face, size, skin, key);
      SetLayerRecursive(*root, kEndingLayer);
      return root;
    });
  }
}

}  // namespace

void RegisterHeadTemplates(World& world, GameSetup& setup, const HeadsTuning& t) {
  RegisterFaceTemplates(world, setup, t);
  for (int p = 0; p < EnumCount<Paint>; ++p) {
    std::string paint = EnumInfo<Paint>::Names[static_cast<size_t>(p)];
    // ReadHeadsTuning fills burstColors in the order of the paint names, so a paint's number is
    // also its index there. A list that is too short gives white instead of a read past its end.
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
      // With the steady rate at 0, the drops come from the single burst entry below. Together with
      // looping switched off this lets the effect come to an end, which the Destroy action above
      // depends on: a looping one would stay in the scene.
      fx->emission.rateOverTime = 0;
      fx->emission.bursts.push_back({0, 16});
      fx->shape.shapeType = ParticleShapeType::Sphere;
      fx->shape.radius = 0.3f;
      fx->material = ColorMaterial(w, "Burst " + paint, color);
      return root;
    });
  }
}

// A stored face index past the faces this build has (a release with fewer faces) would
// leave no head to spawn: it wraps onto an existing face, and the log says so.
void RepairFaceIndex(ObservableIntPrefsVariable& headIndex, int faces) {
  int i = headIndex.Value();
  // An index in range is left untouched and nothing is logged. With no faces there is nothing to
  // wrap onto, and the remainder below would divide by zero.
  if (faces <= 0 || (i >= 0 && i < faces)) return;
  // In C++ the remainder keeps the sign of the left side, so the count is added and the remainder
  // taken again. With 8 faces, 10 becomes 2, and -3 becomes (-3 + 8) % 8 = 5.
  int repaired = ((i % faces) + faces) % faces;
  Log::Warning("prefs: " + headIndex.Key() + ": stored face index " + std::to_string(i) + " is outside the " +
               std::to_string(faces) + " faces; showing face " + std::to_string(repaired));
  headIndex.SetValue(repaired);
}

// Sets up the meter except for its screen, which does not exist yet: BuildEndHungerScreenPart
// fills in _hungerUiHandler later. The level number is handed over as the shared variable, so the
// meter can follow its changes, whereas the increments and the fill time are copied as plain
// numbers.
Hunger* AddHunger(GameObject& progression, const GameAssets& a, const HeadsTuning& t) {
  auto* hunger = progression.AddComponent<Hunger>();
  hunger->_signalBus = a.bus;
  hunger->_levelNumber = a.levelNumber;
  hunger->_endPlayerLayer = LayerMask::FromLayer(kEndPlayerLayer);
  hunger->_incrementOnRewarded = t.incrementOnRewarded;
  hunger->_incrementOnLevel1 = t.incrementOnLevel1;
  hunger->_fillDuration = t.fillDuration;
  return hunger;
}

}  // namespace gobble
