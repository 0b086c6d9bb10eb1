/*
 * Turns the minigame tuning into objects: it reads and checks the JSON, registers builders for the
 * cards, the shot puff and the minigame sets under template paths, and assembles the choice screen
 * and the end platform. The tuning from ReadMinigamesTuning feeds the rest, and the builders
 * registered here copy what they need of it because they run later, when a template is put up.
 * Objects are linked by filling fields after creation. The card list runs parallel to the tuning's
 * list, so CreateMinigameCards comes before BuildMinigameScreen, whose handler is then passed to
 * BuildEndPlatform.
 */
#include "scenes/minigames_part.h"

#include <algorithm>
#include <set>

#include "head/faces.h"
#include "head/food_analyzer.h"
#include "head/head.h"
#include "head/splashes.h"
#include "minigames/cannon/cannon.h"
#include "minigames/minigame_actions.h"
#include "minigames/minigame_buttons.h"
#include "minigames/minigame_data.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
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
#include "player/head_mover.h"
#include "player/swerve.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/head_part.h"
#include "scenes/scene_kit.h"
#include "scenes/screens_part.h"
#include "scenes/ui_builder.h"
#include "screens/covered_by_screens.h"
#include "screens/meters_ui_handler.h"
#include "screens/minigame_ui_handler.h"
#include "track/coins.h"

namespace gobble {

namespace {

// Matches the text against the enum's own names, so the spelling in the file must be exactly that
// of the enumerator. An absent key reads as Available.
MinigameStatus ReadStatus(const ContentReader& r, const std::string& key) {
  std::string s = r.String(key, "Available");
  for (int i = 0; i < EnumCount<MinigameStatus>; ++i)
    if (s == EnumInfo<MinigameStatus>::Names[static_cast<size_t>(i)]) return static_cast<MinigameStatus>(i);
  // Reports only a value that is present and is a string but matches no name; for other cases this
  // function adds no message of its own.
  if (r.Has(key) && r.node()[key].is_string()) r.Problem(key, "unknown status \"" + s + "\" (expected Available, Rewarded or Upcoming)");
  // The fallback after an unknown name. For the cannon it leads to a second message: a misspelled
  // status becomes Upcoming here, and ReadMinigamesTuning then reports that the cannon can't be
  // Upcoming.
  return MinigameStatus::Upcoming;
}

}  // namespace

// Returns the first card with this id, or null when there is none, which callers have to check.
// The pointer goes into the minigames vector, so it holds only while this tuning lives and the
// vector is not changed.
const MinigameSpec* MinigamesTuning::Find(const std::string& id) const {
  for (const MinigameSpec& m : minigames)
    if (m.id == id) return &m;
  return nullptr;
}

// Starts from the defaults in MinigamesTuning and passes each one as the fallback for its own key,
// so a default is changed in the struct, not here. Content errors go to Problem and the code
// carries on to the next key, which lets one run report several of them.
MinigamesTuning ReadMinigamesTuning(const ContentReader& root) {
  MinigamesTuning t;
  // A new section must be added to this list as well as read below, or its key counts as unknown.
  // The same goes for the OnlyKeys lists of the sections.
  root.OnlyKeys({"comment", "selection", "minigames", "cannon", "panel", "catch", "mukbang", "stack"});

  ContentReader s = root.Object("selection");
  s.OnlyKeys({"firstShowOnLevel", "comment_firstShowOnLevel"});
  t.firstShowOnLevel = s.Float("firstShowOnLevel", t.firstShowOnLevel, 0, 100000);

  std::vector<ContentReader> list = root.Objects("minigames");
  // Holds known ids only. It serves twice: to spot a repeated card inside the loop and to find ids
  // without a card after it.
  std::set<std::string> seen;
  for (const ContentReader& m : list) {
    m.OnlyKeys({"id", "title", "icon", "level", "status", "template"});
    MinigameSpec spec;
    spec.id = m.String("id", "");
    // The left side is a std::string, so this compares the text and not the pointers of the id
    // table.
    bool known = std::find_if(std::begin(kMinigameIds), std::end(kMinigameIds), [&](const char* id) { return spec.id == id; }) !=
                 std::end(kMinigameIds);
    if (m.Has("id") && !known) m.Problem("id", "unknown minigame \"" + spec.id + "\" (expected cannon, catch, mukbang or stack)");
    // The test of known comes first so that an unknown id never enters the set. With two "catch"
    // entries the first insert succeeds, the second returns false in its pair, and the second
    // entry is reported.
    if (known && !seen.insert(spec.id).second) m.Problem("id", "minigame \"" + spec.id + "\" is listed twice");
    // The id stands in for a missing title, so it has to be read before this line.
    spec.title = m.String("title", spec.id);
    spec.icon = m.String("icon", "", false);
    spec.level = m.Int("level", 0, 0, 100000);
    spec.status = ReadStatus(m, "status");
    spec.templateName = m.String("template", "");
    if (m.Has("template") && spec.templateName.empty()) m.Problem("template", "needs a template name");
    if (spec.id == "cannon" && spec.status == MinigameStatus::Upcoming)
      m.Problem("status", "the cannon ends every level without a choice: it can't be Upcoming");
    // An entry is stored even when something in it was reported. The order of the file becomes the
    // card order, and BuildEndPlatform relies on it to pair entries with cards by index.
    t.minigames.push_back(spec);
  }
  // Runs only when the list is present at all. A list with just cannon and catch gives two
  // messages, one for mukbang and one for stack.
  if (root.Has("minigames"))
    for (const char* id : kMinigameIds)
      if (!seen.count(id)) root.Problem("minigames", std::string("no card for minigame \"") + id + "\"");

  ContentReader c = root.Object("cannon");
  c.OnlyKeys({"maxAmmo", "nozzleDuration", "ammoLoadDuration", "ammoLoadDelay", "ammoLoadHeight", "ammoLoadScale",
              "barrelLoadRotation", "shootHeight", "shootDuration", "shootSpin", "shootScale", "fireInterval", "aimRange",
              "headMinMovementLevel", "headMoveDuration", "headMinMoveDelay", "headMaxMoveDelay", "headPositions"});
  // The two numbers after the fallback are the allowed range. Durations in this section have a
  // floor above zero, while delays and heights may be zero.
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
  // This becomes the length of the looping Fire state in CannonController, hence the floor above
  // zero: 0.05 allows at most 20 shots a second.
  t.fireInterval = c.Float("fireInterval", t.fireInterval, 0.05f, 5);
  t.aimRange = c.Float("aimRange", t.aimRange, 0, 20);
  t.headMinMovementLevel = c.Float("headMinMovementLevel", t.headMinMovementLevel, 0, 100000, false);
  t.headMoveDuration = c.Float("headMoveDuration", t.headMoveDuration, 0.05f, 10, false);
  t.headMinMoveDelay = c.Float("headMinMoveDelay", t.headMinMoveDelay, 0, 10, false);
  t.headMaxMoveDelay = c.Float("headMaxMoveDelay", t.headMaxMoveDelay, 0, 10, false);
  // Compares the values in effect, defaults included. A file that sets only headMinMoveDelay to 2
  // is reported, because the default maximum is 1.6.
  if (t.headMaxMoveDelay < t.headMinMoveDelay) c.Problem("headMaxMoveDelay", "must not be below headMinMoveDelay");
  // The list in the file replaces the three default positions as a whole; it is not added to them.
  if (c.Has("headPositions")) t.headPositions = c.Points("headPositions");

  ContentReader p = root.Object("panel");
  p.OnlyKeys({"initialDelay", "popScale", "popDuration", "postPopDelay", "flyToCenterDuration", "flyToCenterScale", "spinCircles",
              "phase2PopDuration"});
  // The panel's values are handed unchanged to MinigameUiHandler in BuildMinigameScreen.
  t.initialDelay = p.Float("initialDelay", t.initialDelay, 0, 10);
  t.popScale = p.Float("popScale", t.popScale, 0.01f, 10);
  t.popDuration = p.Float("popDuration", t.popDuration, 0.01f, 10);
  t.postPopDelay = p.Float("postPopDelay", t.postPopDelay, 0, 10);
  t.flyToCenterDuration = p.Float("flyToCenterDuration", t.flyToCenterDuration, 0.01f, 10);
  t.flyToCenterScale = p.Float("flyToCenterScale", t.flyToCenterScale, 0.01f, 10);
  t.spinCircles = p.Int("spinCircles", t.spinCircles, 0, 20);
  t.phase2PopDuration = p.Float("phase2PopDuration", t.phase2PopDuration, 0.01f, 10);
  // These three sections are optional and have their own readers. Without its section a minigame
  // keeps the defaults of its tuning struct, and RegisterMinigameTemplates decides from the
  // contents whether it gets a template.
  if (root.Has("catch")) t.catchFood = ReadCatchTuning(root.Object("catch"));
  if (root.Has("mukbang")) t.mukbang = ReadMukbangTuning(root.Object("mukbang"));
  if (root.Has("stack")) t.stack = ReadBurgerStackTuning(root.Object("stack"));
  return t;
}

// Pairs the file name with the full reader and drops the resulting tuning: this run is wanted for
// the problems it reports, so the checks are the same as in a real load.
ContentSection MinigamesContentSection() {
  return {kMinigamesFile, [](const ContentReader& r) { ReadMinigamesTuning(r); }};
}

namespace {

// These paths are used twice, to register the card templates and to tell MinigameButtonFactory
// which one to put up for each kind of card. Both sides must use the same constants.
constexpr const char* kCardNormal = "UI/MinigameCard/Normal";
constexpr const char* kCardLocked = "UI/MinigameCard/Locked";
constexpr const char* kCardRewarded = "UI/MinigameCard/Rewarded";
constexpr const char* kCardUpcoming = "UI/MinigameCard/Upcoming";
constexpr const char* kShotFx = kShotFxPath;

// The cannon's: a load kick, and a firing loop whose start fires a shot each pass.
AnimatorController* CannonController(World& world, float fireInterval) {
  // The interval is part of the name because it is baked into the Fire state: cannons with
  // different intervals must not share a controller. 0.22 gives "Cannon Controller 0.220000", so
  // intervals equal to six decimals do share one.
  std::string name = "Cannon Controller " + std::to_string(fireInterval);
  // Reuses the controller built earlier in this world. The cast gives null when the name is not
  // found or belongs to another kind of asset, and a new controller is made then.
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset(name))) return c;
  auto* c = world.CreateAsset<AnimatorController>(name);
  int load = c->AddTrigger(CannonAnimator::kLoad);
  int shoot = c->AddBool(CannonAnimator::kShoot);
  c->AddState("Idle", 1.0f, true);
  c->AddState("Load", 0.2f, false);
  // One pass lasts fireInterval and the event sits at its start, so the first shot comes on
  // entering the state and not one interval later. At 0.22 seconds that makes about 4.5 shots a
  // second.
  c->AddState("Fire", fireInterval, true);
  c->AddEvent("Fire", 0.0f, CannonAnimator::kShootCallback);
  // Leaves from any state, so a load kick can cut into firing. The way back goes through Idle, and
  // from there to Fire again if the shoot flag is still set.
  c->AddAnyStateTransition("Load").If(load);
  c->AddTransition("Load", "Idle").ExitTime(1.0f);
  c->AddTransition("Idle", "Fire").If(shoot);
  c->AddTransition("Fire", "Idle").IfNot(shoot);
  return c;
}

// Registers one builder per kind of card. They share a layout and fill the same MinigameButton
// fields, so code that uses a card need not know its kind; only colours, the locked label and the
// badge differ.
void RegisterCardTemplates(World& world) {
  struct CardKind {
    const char* path;
    Color color;
    bool locked;
    const char* badge;
  };
  for (CardKind k : {CardKind{kCardNormal, {0.98f, 0.62f, 0.20f}, false, "PLAY"}, CardKind{kCardLocked, {0.55f, 0.55f, 0.58f}, true, ""},
                     CardKind{kCardRewarded, {0.30f, 0.65f, 0.90f}, false, "AD"}, CardKind{kCardUpcoming, {0.45f, 0.42f, 0.50f}, false, "SOON"}}) {
    // The kind is captured by value because the loop variable is gone by the time the builder
    // runs. Its char pointers refer to literals, so copying them is enough.
    world.templates().Register(k.path, [k](World& w) {
      GameObject* root = w.CreateGameObject("Minigame Card");
      auto* rect = root->AddComponent<RectTransform>();
      // BuildMinigameScreen repeats this width of 200 in _buttonWidth and _xDistPerElement. Change
      // all three together, or the row's size and its scroll steps no longer fit the cards.
      rect->SetSizeDelta({200, 260});
      Image* card = root->AddComponent<Image>();
      card->color = k.color;
      auto* button = root->AddComponent<Button>();
      button->targetGraphic = card;
      // A locked card's picture is dimmed so its white "UNLOCK AT" label reads over it.
      Image* icon = MakeImage(w, "Card Icon", root->transform(), UiRect::At({0.5f, 0.62f}, {120, 120}),
                              k.locked ? Color{0.32f, 0.32f, 0.36f} : kCard);
      Text* title = MakeText(w, "Card Title", root->transform(), UiRect::At({0.5f, 0.2f}, {190, 92}), "", 22, Color::White());  // three words, three lines
      Text* locked = MakeText(w, "Locked Label", root->transform(), UiRect::At({0.5f, 0.62f}, {120, 80}), "", 22, Color::White());
      // The label is made for all kinds and only switched off where it is not wanted, so
      // _lockedLabel is set on unlocked cards too.
      locked->gameObject().SetActive(k.locked);
      MakeText(w, end_names::kCardBadge, root->transform(), UiRect::At({0.5f, 0.93f}, {120, 30}), k.badge, 20, Color::White());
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

// A single puff: the steady rate is zero and one burst of 12 particles goes out at time 0. The
// longest-lived particle lasts 0.3 seconds, a little beyond the 0.2 second duration. It plays on
// its own when put up, so the code that spawns it has nothing to start.
void RegisterShotTemplate(World& world) {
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

// "Minigames/<cannon template>": the cannon before the player, the head and its mouth further
// on, and the minigame's own screen: the ammunition bar and the hunger meter.
void RegisterCannonTemplate(World& world, GameSetup& setup, const HeadsTuning& heads, const MinigamesTuning& minigames) {
  // Without a cannon card there is no template name to register under, so nothing is built.
  const MinigameSpec* spec = minigames.Find("cannon");
  if (!spec) return;
  // The builder keeps a pointer and reads the assets only when it runs, so it sees what they hold
  // at that moment. In return the setup has to outlive the registered template.
  GameSetup* s = &setup;
  // Copies, because the caller's tunings may be gone when the builder runs.
  const MinigamesTuning m = minigames;
  const HeadsTuning h = heads;
  AnimatorController* cannonController = CannonController(world, m.fireInterval);
  Material* metal = ColorMaterial(world, "Cannon Metal", {0.25f, 0.27f, 0.32f});
  Material* wood = ColorMaterial(world, "Cannon Wood", {0.55f, 0.35f, 0.18f});
  Material* wall = ColorMaterial(world, "Splash Wall", {0.96f, 0.94f, 0.90f});
  std::vector<Material*> decals;
  // One material per decal, fully transparent at first. The builder captures the pointers, so the
  // sets built from this template share them, and a colour put on one stays there for the next set
  // until something changes it.
  for (int i = 0; i < h.splashDecals; ++i) decals.push_back(ColorMaterial(world, "Splash Decal " + std::to_string(i), Color::Clear()));

  world.templates().Register("Minigames/" + spec->templateName, [s, m, h, cannonController, metal, wood, wall, decals](World& w) {
    const GameAssets& a = s->assets;
    GameObject* root = w.CreateGameObject("Cannon Minigame");

    // The cannon, steered sideways once loaded.
    GameObject* cannon = w.CreateGameObject(end_names::kCannon, &root->transform());
    // The position and the measures of wheels and tube equal those of the Dummy Cannon in
    // BuildEndPlatform. With both parents in the same place the two cannons coincide, so a change
    // here needs the same change there.
    cannon->transform().SetLocalPosition({0, 0, 2.2f});
    Visual(w, cannon->transform(), "Cannon Wheels", PrimitiveShape::Box, {0, 0.35f, 0}, {1.2f, 0.7f, 1.0f}, wood);
    // An unrotated pivot for the tube. The cylinder stands upright by nature and is laid along z
    // by its own 90 degree turn, which leaves the pivot's rotation free for the loader's tilt. The
    // nozzle hangs below the pivot and follows that tilt.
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
    // Steering is symmetric about the middle: an aimRange of 2 gives -2 to 2.
    swerve->_minRange = -m.aimRange;
    swerve->_maxRange = m.aimRange;
    // Manager, loader and shooter refer to each other and to the head, camera poses and bar made
    // further down, so they are created here and most of their fields are filled near the end of
    // the builder.
    auto* manager = cannon->AddComponent<CannonManager>();
    auto* loader = cannon->AddComponent<CannonLoader>();
    auto* shooter = cannon->AddComponent<CannonShooter>();
    auto* cannonAnim = cannon->AddComponent<CannonAnimator>();
    cannonAnim->_cannonManager = manager;
    cannonAnim->_anim = animator;

    // The head, facing the cannon, with a mouth that tastes what flies in.
    GameObject* headArea = w.CreateGameObject("Head Area", &root->transform());
    // The distance 9 appears again in the wander positions, in both camera directions and in the
    // End Face of BuildEndPlatform. They have to move together.
    headArea->transform().SetLocalPosition({0, 0, 9.0f});
    // From a later level on the head wanders sideways: the cannon has to aim.
    auto* wander = headArea->AddComponent<HeadMover>();
    wander->_signalBus = a.bus;
    wander->_levelNumber = a.levelNumber;
    wander->_moveDuration = m.headMoveDuration;
    wander->_minMoveDelay = m.headMinMoveDelay;
    wander->_maxMoveDelay = m.headMaxMoveDelay;
    wander->_minMovementLevel = m.headMinMovementLevel;
    // The tuning gives offsets from the area's resting place, while these are positions under the
    // template root, so the resting place is added: {-1.2, 0, 0} becomes {-1.2, 0, 9}. Without it
    // the head would wander off to the cannon's side of the set.
    for (Vec3 p : m.headPositions) wander->_positions.push_back(p + Vec3{0, 0, 9.0f});
    GameObject* splashWall = Visual(w, headArea->transform(), "Splash Wall", PrimitiveShape::Box, {0, 2.5f, 1.8f}, {7, 5, 0.2f}, wall);
    for (size_t i = 0; i < decals.size(); ++i) {
      // Spreads the decals evenly from -2.4 to 2.4: three of them land at -2.4, 0 and 2.4. A
      // single decal divides by 1 instead of 0 and sits at -2.4.
      float x = -2.4f + 4.8f * static_cast<float>(i) / static_cast<float>(decals.size() > 1 ? decals.size() - 1 : 1);
      // Values are in the wall's scaled space, hence x / 7. The depth of -0.6 times the wall's 0.2
      // is 0.12 from its centre, just 0.02 in front of the face at 0.1, which keeps the decal from
      // sinking into the wall. The size comes to 0.84 by 1, and odd and even decals alternate in
      // height.
      Visual(w, splashWall->transform(), "Splash Decal", PrimitiveShape::Quad, {x / 7, (i % 2 ? 0.25f : -0.2f), -0.6f}, {0.12f, 0.2f, 1},
             decals[i]);
    }
    GameObject* face = w.CreateGameObject("Head Spawner", &headArea->transform());
    face->transform().SetLocalPosition({0, 2.6f, 0});
    // The mouth belongs to the area and not to the face: it moves along when the head wanders, but
    // switching the face object off leaves the mouth and the shot target in it active.
    GameObject* mouth = w.CreateGameObject(end_names::kMouth, &headArea->transform());
    // Scales with the head, slightly below its centre and half a head towards the cannon. A
    // headSize of 2 puts it at height 2.24 and depth -1, with a collider radius of 0.6.
    mouth->transform().SetLocalPosition({0, 2.6f - h.headSize * 0.18f, -h.headSize * 0.5f});
    mouth->AddComponent<SphereCollider>(h.headSize * 0.3f, true);
    GameObject* target = w.CreateGameObject("Shot Target", &mouth->transform());
    GameObject* left = w.CreateGameObject("Bounce Left", &headArea->transform());
    left->transform().SetLocalPosition({-2.8f, 0.2f, -1.5f});
    GameObject* right = w.CreateGameObject("Bounce Right", &headArea->transform());
    right->transform().SetLocalPosition({2.8f, 0.2f, -1.5f});
    GameObject* camPos = w.CreateGameObject("Cam Pos", &root->transform());
    camPos->transform().SetLocalPosition({0, 5.5f, -4.0f});
    // Looks from the camera to the resting head: target minus position is {0, -2.9, 13}, about 13
    // degrees downwards. It is worked out once, so the pose does not follow a wandering head. The
    // verdict pose below is made the same way from nearer by.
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
    // One burst for each Paint. The enum value indexes burstColors, which therefore needs an entry
    // for each, and the enumerator's name completes the effect's path, so renaming one changes the
    // path that is looked up.
    for (int p = 0; p < EnumCount<Paint>; ++p)
      splashes->_bursts.push_back({static_cast<Paint>(p), h.burstColors[static_cast<size_t>(p)],
                                   kBurstFxPrefix + std::string(EnumInfo<Paint>::Names[static_cast<size_t>(p)])});
    auto* analyzer = headArea->AddComponent<FoodAnalyzer>();
    analyzer->_signalBus = a.bus;
    analyzer->_headFactory = spawner;
    analyzer->_coinRewarder = rewarder;
    analyzer->_camPos = verdictCam;
    analyzer->_foodValue = h.foodValue;
    // The mouth and the catcher hold the same analyzer, so both work with one state of the
    // tasting. The analyzer in turn holds the spawner of the head and the coin rewarder.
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
    // Parented to the set's root so that the screen shares the lifetime of the minigame.
    hud->transform().SetParent(&root->transform(), false);
    GameObject* barCanvas = MakeRect(w, end_names::kAmmoBar, hud->transform(), UiRect::At({0.5f, 0.12f}, {360, 40}));
    Slider* ammo = MakeSlider(w, "Ammo Slider", barCanvas->transform(), UiRect::Stretch(), {0, 0, 0, 0.4f}, {0.35f, 0.85f, 0.35f});
    // A slider without a fill rect leaves this null, and the bar then gets no image to colour.
    Image* fill = ammo->fillRect ? ammo->fillRect->GetComponent<Image>() : nullptr;
    barCanvas->SetActive(false);
    Text* tapHint = MakeText(w, end_names::kTapHint, hud->transform(), UiRect::At({0.5f, 0.2f}, {400, 60}), "TAP TO SHOOT!", 38,
                             Color::White());
    tapHint->gameObject().SetActive(false);
    auto* bar = barCanvas->AddComponent<CannonBar>();
    bar->_canvas = barCanvas->GetComponent<RectTransform>();
    bar->_slider = ammo;
    bar->_image = fill;
    // Colours by how full the bar is: red at empty, yellow at half, green at full.
    bar->_gradient.keys = {{0, {0.90f, 0.25f, 0.20f}}, {0.5f, {0.98f, 0.80f, 0.15f}}, {1, {0.35f, 0.85f, 0.35f}}};

    MetersUiHandler* meters = BuildMeterView(w, hud->transform(), a.bus);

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
    // Only the tap hint is listed here; the ammunition bar reaches the manager separately through
    // _bar.
    manager->_hud = {&tapHint->gameObject()};
    // The reward, theme and choice screens open over the minigame: its prompt and bar leave
    // (and the meter too under the screens that do not show it).
    auto* covered = hud->AddComponent<CoveredByScreens>();
    covered->_screenNames = {end_names::kHungerScreen, end_names::kThemeScreen, end_names::kMinigameScreen, screen_names::kLosePanel};
    covered->_hidden = {&tapHint->gameObject(), barCanvas};
    auto* meterCovered = hud->AddComponent<CoveredByScreens>();
    meterCovered->_screenNames = {end_names::kThemeScreen, end_names::kMinigameScreen, screen_names::kLosePanel};
    meterCovered->_hidden = {&meters->gameObject()};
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
    // Comes last because it reaches only the children that exist by now. The screen is left out of
    // the list and keeps its own layer.
    for (GameObject* part : {cannon, headArea, camPos, verdictCam}) SetLayerRecursive(*part, kEndingLayer);
    return root;
  });
}

}  // namespace

// Call this before a minigame is put up by name. The catch, mukbang and stack templates are
// registered only when they have a card, a template name and enough content to play; choosing one
// that was left out plays the cannon instead.
void RegisterMinigameTemplates(World& world, GameSetup& setup, const HeadsTuning& heads, const MinigamesTuning& minigames) {
  RegisterShotTemplate(world);
  RegisterCardTemplates(world);
  RegisterCannonTemplate(world, setup, heads, minigames);
  if (const MinigameSpec* spec = minigames.Find("catch"); spec && !spec->templateName.empty())
    RegisterCatchTemplate(world, setup, heads, spec->templateName, minigames.catchFood);
  // Mukbang also needs at least one good food.
  if (const MinigameSpec* spec = minigames.Find("mukbang"); spec && !spec->templateName.empty() && !minigames.mukbang.goodFoods.empty())
    RegisterMukbangTemplate(world, setup, heads, spec->templateName, minigames.mukbang);
  // The stack needs ingredients as well as at least one stack level, and the levels come from the
  // setup's content, not from the tuning.
  if (const MinigameSpec* spec = minigames.Find("stack");
      spec && !spec->templateName.empty() && !minigames.stack.ingredients.empty() && !setup.content.StackLevels().empty())
    RegisterBurgerStackTemplates(world, setup, heads, spec->templateName, minigames.stack);
}

// Makes one asset per entry in the same order, so cards[i] belongs to t.minigames[i]. The cards
// are passed on without their ids, so BuildEndPlatform depends on this match; do not sort or
// filter either list alone.
std::vector<MinigameData*> CreateMinigameCards(World& w, const MinigamesTuning& t) {
  std::vector<MinigameData*> cards;
  for (const MinigameSpec& m : t.minigames) cards.push_back(w.CreateAsset<MinigameData>("Minigame " + m.id, m.title, m.icon, m.level, m.status));
  return cards;
}

// Builds the choice screen hidden and returns the handler that runs it. The populator fills the
// row from the cards, through the factory that knows the template paths. When the screen is shown,
// the panel's opening tween ends in the handler's PostInit, and the handler has the two phases,
// the row and the timings it needs from there.
MinigameUiHandler* BuildMinigameScreen(World& w, GameObject& canvas, const GameAssets& a, const MinigamesTuning& t,
                                       const std::vector<MinigameData*>& cards) {
  Image* screen = MakeImage(w, end_names::kMinigameScreen, canvas.transform(), UiRect::Stretch(), {0.12f, 0.10f, 0.20f, 0.92f}, true);
  GameObject* panel = MakeRect(w, "Minigame Panel", screen->transform(), UiRect::Stretch());
  GameObject* phase1 = MakeRect(w, "Phase 1", panel->transform(), UiRect::Stretch());
  auto* phase1Group = phase1->AddComponent<CanvasGroup>();
  MakeText(w, "Choose Title", phase1->transform(), UiRect::At({0.5f, 0.735f}, {480, 80}), "CHOOSE A MINIGAME", 40, Color::White());
  // Clear but hit: a swipe between two cards still drags the row.
  GameObject* view = &MakeImage(w, "Minigame Scroll", phase1->transform(), UiRect::At({0.5f, 0.5f}, {540, 300}), Color::Clear(), true)->gameObject();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->vertical = false;
  // Tied to the left edge at full height with its pivot on the left, so the row grows to the
  // right. Its width is zero here; the MinigameScroll below gets the numbers to size it.
  GameObject* content = MakeRect(w, end_names::kMinigameCards, view->transform(), {{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f}});
  scroll->content = content->GetComponent<RectTransform>();
  auto* layout = content->AddComponent<HorizontalLayoutGroup>();
  layout->padding = {20, 20, 20, 20};
  layout->spacing = 20;
  layout->childAlignment = TextAnchor::MiddleLeft;
  auto* sizer = content->AddComponent<MinigameScroll>();
  sizer->_layoutGroup = layout;
  sizer->_contentPanel = content->GetComponent<RectTransform>();
  // Four cards take 4 x 200 plus three gaps of 20 and 20 of padding at each end, 900 in all,
  // against a view 540 wide: the row has to scroll.
  sizer->_totalMinigames = static_cast<int>(cards.size());
  sizer->_buttonWidth = 200;
  // The card row is rebuilt on every level refresh, which comes while the screen is hidden; so
  // the builder sits on the always-shown canvas, not on the screen.
  auto* factory = canvas.AddComponent<MinigameButtonFactory>();
  factory->_normal = kCardNormal;
  factory->_locked = kCardLocked;
  factory->_rewarded = kCardRewarded;
  factory->_upcoming = kCardUpcoming;
  // The populator and the handler stay on the always shown canvas: under the hidden screen they
  // would miss the first frame, every level refresh and the minigame signals.
  auto* populator = canvas.AddComponent<MinigameButtonPopulator>();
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
  // Made after the panel and therefore above it: once switched on, this clear image takes the
  // clicks meant for cards and buttons. It starts switched off so that the cards can be pressed.
  Image* stopper = MakeImage(w, end_names::kClickStopper, screen->transform(), UiRect::Stretch(), Color::Clear(), true);
  stopper->gameObject().SetActive(false);

  auto* handler = canvas.AddComponent<MinigameUiHandler>();
  handler->_signalBus = a.bus;
  handler->_buttonPopulator = populator;
  handler->_screen = &screen->gameObject();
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
  // The way the row moves per card, negative because it goes left to bring later cards in: 200
  // plus the spacing of 20 gives -220, so two cards on is -440. The spacing has to be set on the
  // layout before this line.
  handler->_xDistPerElement = -(200 + layout->spacing);
  play->onClick.AddBound<&MinigameUiHandler::PlayMinigame>(handler, "PlayMinigame");

  // The panel slides in; when it is in place the new minigame (if any) is presented.
  auto* appear = panel->AddComponent<TweenAnimation>();
  appear->property = TweenAnimation::Property::Custom;
  appear->duration = 0.3f;
  appear->ease = Ease::OutBack;
  // The panel sits under the screen, so showing the screen enables it and plays the tween again,
  // and with it the PostInit call, on each opening and not just the first.
  appear->restartOnEnable = true;
  // The tween ends later than this function, and the handler may be destroyed in between. The Ref
  // is asked at that moment and gives null then, where a plain pointer would dangle.
  Ref<MinigameUiHandler> ref(handler);
  // Grows the panel from 0.8 to full size. The start is given explicitly, so a replay does not
  // depend on the scale at which the last run stopped.
  appear->custom = [panel, ref](TweenManager& tweens, TweenAnimation& anim) {
    return tweens.Scale(panel->transform(), 1.0f, anim.duration).From(Vec3{0.8f, 0.8f, 0.8f}).OnComplete([ref] {
      if (MinigameUiHandler* h = ref.Get()) h->PostInit();
    });
  };
  screen->gameObject().SetActive(false);
  return handler;
}

void BuildEndPlatform(World& w, const GameAssets& a, const MinigamesTuning& t, MinigameUiHandler* minigameUi,
                      const std::vector<MinigameData*>& cards) {
  // One slot per entry of kMinigameIds, in its order: 0 cannon, 1 catch, 2 mukbang, 3 stack. A
  // minigame without a card leaves null in its slot. A new id means changing the size here, the
  // loop's bound and the assignments at the end.
  MinigameData* byId[4] = {};
  // The id is taken from the tuning entry at the same index as the card. Stopping at the shorter
  // list keeps both indexes in range.
  for (size_t c = 0; c < cards.size() && c < t.minigames.size(); ++c)
    for (int i = 0; i < 4; ++i)
      if (t.minigames[c].id == kMinigameIds[i]) byId[i] = cards[c];

  // The stage where the level ends, where the minigame is put up. Each level's Ender takes it to
  // where that level comes to rest after its finish line.
  GameObject* platform = w.CreateGameObject(end_names::kEndPlatform);
  // Same names and colours as in RegisterCannonTemplate, so that the dummy looks like the real
  // cannon.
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
  // The same place as the head's in the cannon template: height 2.6, distance 9.
  endFace->transform().SetLocalPosition({0, 2.6f, 9.0f});
  auto* faceShown = endFace->AddComponent<EndFace>();
  faceShown->_signalBus = a.bus;
  faceShown->_headIndex = a.headIndex;
  // Called after the bus and the head index are set, since the index tells which face is due.
  faceShown->StockFaceAhead();
  GameObject* handlerObject = w.CreateGameObject("Minigame Handler", &platform->transform());
  auto* handler = handlerObject->AddComponent<MinigameHandler>();
  handler->_signalBus = a.bus;
  handler->_dummyCannon = dummy;
  handler->_diningTable = table;
  auto name = [&](const char* id) {
    // A minigame without a card gives an empty name instead of a null dereference.
    const MinigameSpec* m = t.Find(id);
    return m ? m->templateName : std::string();
  };
  handler->_cannonShootName = name("cannon");
  handler->_catchFoodName = name("catch");
  handler->_mukbangName = name("mukbang");
  handler->_burgerStackName = name("stack");
  // Must stay below the four names: the handler needs the cannon's template name before it can
  // build one.
  handler->BuildCannonAhead();  // the first level's, behind the splash
  auto* actions = platform->AddComponent<MinigameActions>();
  actions->_signalBus = a.bus;
  actions->_levelNumber = a.levelNumber;
  actions->_uiHandler = minigameUi;
  actions->_minigameCannon = byId[0];
  actions->_minigameCatch = byId[1];
  actions->_minigameMukbang = byId[2];
  actions->_minigameStack = byId[3];
  actions->_minigameHandler = handler;
  // The eating head (end player layer) comes up with the set it sits in, or the set's wall covers it.
  actions->_endingLayer = LayerMask::FromLayers({kEndingLayer, kEndPlayerLayer});
  actions->_firstShowOnLevel = t.firstShowOnLevel;
  // Done last so that the layer reaches the children added above; an object attached to the
  // platform later has to get its layer by itself.
  SetLayerRecursive(*platform, kEndingLayer);
}

}  // namespace gobble
