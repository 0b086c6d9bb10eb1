/*
 * Reads the tuning of the dish-eating minigame and registers the templates made from it: one for
 * each dish and one for the whole scene. The dish templates come first, under paths formed from
 * the dish names, and the scene's spawner is given those same paths instead of objects. Building
 * the scene makes the head area first, because the mouth and the canvas it returns carry later
 * parts. Then come the table with its spoons, the screen, and the components on the table, which
 * are wired to each other by pointer.
 */
#include "scenes/mukbang_part.h"

#include "head/head.h"
#include "head/splashes.h"
#include "track/coins.h"
#include "minigames/mukbang/mukbang.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/head_part.h"
#include "scenes/minigame_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"

namespace gobble {

namespace {

// Joined to a dish's name to make its template path, so the name has to tell dishes apart.
constexpr const char* kDishFolder = "Minigames/Mukbang Dishes/";

// Returns the dishes in file order. Faults are reported through the reader and reading goes on, so
// a faulty entry still ends up in the list.
std::vector<PickupSpec> ReadDishes(const ContentReader& r, const std::string& key, bool bad, int atLeast) {
  std::vector<PickupSpec> out;
  for (const ContentReader& d : r.Objects(key)) {
    d.OnlyKeys({"name", "height", "width", "paint", "shape"});
    PickupSpec s = ReadPickupSpec(d, bad);
    // Good dishes get the plain taste whatever the spec reader chose; bad ones keep what it gave
    // them.
    if (!bad) s.taste = Taste::Normal;
    s.name = d.String("name", "");
    // Each entry is compared with those before it, so the report lands on the later of two equal
    // names. Two equal names would mean one template path for two dishes.
    for (const PickupSpec& o : out)
      if (o.name == s.name) d.Problem("name", "\"" + s.name + "\" is listed twice");
    out.push_back(s);
  }
  // The minimum applies when the key is present. With maxItems at 8 the good list needs 6 entries,
  // so a list of 5 is reported; a list left out comes back empty without a report here.
  if (r.Has(key) && static_cast<int>(out.size()) < atLeast)
    r.Problem(key, "needs at least " + std::to_string(atLeast) + " dishes");
  return out;
}

}  // namespace

// Starts from the defaults in the struct and passes each one as the fallback, so a missing key
// leaves its default in place.
MukbangTuning ReadMukbangTuning(const ContentReader& r) {
  MukbangTuning t;
  r.OnlyKeys({"comment", "minItems", "maxItems", "popDuration", "tablePopDuration", "doneButtonAfterFood", "spoonDamping",
              "pickedUpDistance", "tutorialTapDelay", "tutorialDragDuration", "tutorialOutlineWidth", "goodFoods", "badFoods",
              "spicyFood"});
  // Both counts stop at the number of spoons, since the spawner gets exactly that many positions.
  t.minItems = r.Int("minItems", t.minItems, 3, kMukbangSpoons);
  t.maxItems = r.Int("maxItems", t.maxItems, 4, kMukbangSpoons);
  // Equal values are reported too, and defaults take part: a file that sets just minItems to 8
  // fails against the default maxItems of 8.
  if (t.maxItems <= t.minItems) r.Problem("maxItems", "must be above minItems");
  t.popDuration = r.Float("popDuration", t.popDuration, 0.01f, 10);
  t.tablePopDuration = r.Float("tablePopDuration", t.tablePopDuration, 0.01f, 10);
  t.doneButtonAfterFood = r.Int("doneButtonAfterFood", t.doneButtonAfterFood, 1, 100);
  t.spoonDamping = r.Float("spoonDamping", t.spoonDamping, 0.005f, 5);
  t.pickedUpDistance = r.Float("pickedUpDistance", t.pickedUpDistance, 0.5f, 50);
  t.tutorialTapDelay = r.Float("tutorialTapDelay", t.tutorialTapDelay, 0.01f, 10);
  t.tutorialDragDuration = r.Float("tutorialDragDuration", t.tutorialDragDuration, 0.01f, 10);
  t.tutorialOutlineWidth = r.Float("tutorialOutlineWidth", t.tutorialOutlineWidth, 0, 50);
  // The largest table holds maxItems - 2 different good dishes.
  t.goodFoods = ReadDishes(r, "goodFoods", false, t.maxItems - 2);
  t.badFoods = ReadDishes(r, "badFoods", true, 1);
  // One object, not a list. Taste and sound are set after the spec is read so that they replace
  // whatever it gave.
  ContentReader spicy = r.Object("spicyFood");
  spicy.OnlyKeys({"name", "height", "width", "paint", "shape"});
  t.spicyFood = ReadPickupSpec(spicy, false);
  t.spicyFood.taste = Taste::Hot;
  t.spicyFood.sfx = SFx::PickupHot;
  t.spicyFood.name = spicy.String("name", "Chili");
  return t;
}

// The registered builders run after this call has returned, so they hold copies of the tunings.
// The setup is held by pointer and must outlive the templates; its assets are looked up when
// something is built, not now.
void RegisterMukbangTemplate(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                             const MukbangTuning& t) {
  GameSetup* s = &setup;
  const HeadsTuning h = heads;
  std::vector<Material*> decals = SplashDecals(world, h.splashDecals);
  Material* steel = ColorMaterial(world, "Spoon Steel", {0.80f, 0.82f, 0.86f});
  Material* cloth = ColorMaterial(world, "Mukbang Cloth", {0.96f, 0.90f, 0.78f});

  // The single source of dish paths, used for registering and for the spawner: "Chili" gives
  // "Minigames/Mukbang Dishes/Chili". It captures nothing, so the scene builder can keep a copy.
  auto dishPath = [](const PickupSpec& d) { return kDishFolder + d.name; };
  std::vector<PickupSpec> all = t.goodFoods;
  all.insert(all.end(), t.badFoods.begin(), t.badFoods.end());
  all.push_back(t.spicyFood);
  // Each builder takes its own copy of the dish, because this list is gone once the function
  // returns.
  for (const PickupSpec& d : all)
    world.templates().Register(dishPath(d), [s, d](World& w) {
      GameObject* go = w.CreateGameObject("Dish " + d.name);
      DressPickup(w, go->transform().gameObject(), d, s->assets.bus, true, 0.3f);
      return go;
    });

  auto* handController = FindOrCreateAsset<AnimatorController>(world, "Tutorial Hand Controller");
  // The controller is an asset found by name and may already be filled. Without this check a
  // second registration would add its triggers, states and transitions again.
  if (handController->parameters().empty()) {
    int down = handController->AddTrigger(MukbangTutorial::kTapDown);
    int up = handController->AddTrigger(MukbangTutorial::kTapUp);
    handController->AddState("Up", 1, true);
    handController->AddState("Down", 1, true);
    // The transitions start from any state, so each trigger reaches its pose whichever one the
    // hand is in.
    handController->AddAnyStateTransition("Down").If(down);
    handController->AddAnyStateTransition("Up").If(up);
  }

  world.templates().Register("Minigames/" + templateName, [s, h, t, decals, steel, cloth, dishPath, handController](World& w) {
    const GameAssets& a = s->assets;
    GameObject* root = w.CreateGameObject("Mukbang Minigame");

    HeadAreaOptions o;
    o.at = {0, 0, 9};
    o.faceAt = {0, 2.6f, 0};
    o.tasting = false;
    o.verdictCamAt = {0, 4, 3};
    HeadArea head = BuildHeadArea(w, *root, a, h, decals, o);
    // The spoon is aimed at this volume; it snaps to the point just in front of the lips.
    GameObject* mouthZone = w.CreateGameObject("Mouth Zone", &head.mouth->transform());
    // The radius is 35% of the head size, so the target grows with the head.
    mouthZone->AddComponent<SphereCollider>(h.headSize * 0.35f, false);
    GameObject* feedPoint = w.CreateGameObject(end_names::kFeedPoint, &head.mouth->transform());
    feedPoint->transform().SetLocalPosition({0, -0.15f, -0.35f});

    GameObject* camPos = w.CreateGameObject("Cam Pos", &root->transform());
    Vec3 camAt{0, 4.6f, 2.4f};
    camPos->transform().SetLocalPosition(camAt);
    // A look rotation takes a direction, hence target minus camera: (0, -2.9, 5.5), which looks
    // forward and about 28 degrees down.
    camPos->transform().SetLocalRotation(Quat::LookRotation(Vec3{0, 1.7f, 7.9f} - camAt));

    // The spoons, on a cloth laid over the dining table.
    GameObject* table = w.CreateGameObject(end_names::kMukbangTable, &root->transform());
    table->transform().SetLocalPosition({0, 1.09f, 7.45f});
    // The cloth is 0.02 thick and centred at -0.01, so its top lies at the table object's own
    // height.
    Visual(w, table->transform(), "Cloth", PrimitiveShape::Box, {0, -0.01f, 0}, {3.1f, 0.02f, 1.5f}, cloth);
    auto* manager = table->AddComponent<MukbangManager>();
    std::vector<MukbangSpoon*> spoons;
    for (int i = 0; i < kMukbangSpoons; ++i) {
      GameObject* spoon = w.CreateGameObject(std::string(end_names::kSpoon) + " " + std::to_string(i + 1), &table->transform());
      // Four columns at x -1.2, -0.4, 0.4 and 1.2, in two rows. Spoon 6 has i = 5 and lands at
      // (-0.4, -0.35). With more than eight spoons the layout must change: i = 8 would fall on the
      // place of i = 4.
      float x = -1.2f + 0.8f * static_cast<float>(i % 4);
      float z = i < 4 ? 0.35f : -0.35f;
      spoon->transform().SetLocalPosition({x, 0.06f, z});
      Visual(w, spoon->transform(), "Bowl", PrimitiveShape::Sphere, {0, 0, 0}, {0.42f, 0.08f, 0.34f}, steel);
      Visual(w, spoon->transform(), "Handle", PrimitiveShape::Box, {0, 0.01f, -0.33f}, {0.07f, 0.03f, 0.4f}, steel);
      auto* spoonComponent = spoon->AddComponent<MukbangSpoon>();
      spoonComponent->_trigger = spoon->AddComponent<BoxCollider>(Vec3{0.6f, 0.2f, 0.55f}, true, Vec3{0, 0.05f, 0});
      spoonComponent->_damping = t.spoonDamping;
      spoons.push_back(spoonComponent);
    }

    // The screen: the done button and the tutorial.
    Button* done = MakeButton(w, end_names::kMukbangDoneButton, head.hud->transform(), UiRect::At({0.5f, 0.1f}, {280, 90}),
                              {0.25f, 0.70f, 0.30f}, "DONE", 40);
    done->gameObject().SetActive(false);
    done->onClick.AddBound<&MukbangManager::Done>(manager, "Done");
    GameObject* pickFeed = MakeRect(w, end_names::kMukbangTutorial, head.hud->transform(), UiRect::Stretch());
    MakeText(w, "Tutorial Text", pickFeed->transform(), UiRect::At({0.5f, 0.25f}, {480, 70}), "DRAG A SPOON TO THE MOUTH!", 32,
             Color::White());
    Image* hand = MakeImage(w, "Tutorial Hand", pickFeed->transform(), UiRect::At({0.5f, 0.5f}, {60, 80}), {1.0f, 0.85f, 0.70f});
    auto* handAnim = hand->gameObject().AddComponent<Animator>(handController);
    // Only the overlay is off. The tutorial component sits on the table, so it isn't switched off
    // along with it.
    pickFeed->SetActive(false);

    auto* feeder = table->AddComponent<MukbangFeeder>();
    feeder->_mukbangManager = manager;
    feeder->_spoonLayer = LayerMask::FromLayer(kSpoonLayer);
    feeder->_mouthLayer = LayerMask::FromLayer(kMouthLayer);
    feeder->_pickedUpDistance = t.pickedUpDistance;
    auto* mukbangHead = table->AddComponent<MukbangHead>();
    mukbangHead->_splashes = head.splashes;
    mukbangHead->_headFactory = head.spawner;
    // Null if no such asset exists or it has another type, so the head's controller has to be
    // there before the scene is built.
    mukbangHead->_controller = dynamic_cast<AnimatorController*>(w.FindAsset(kHeadControllerName));
    auto* tutorial = table->AddComponent<MukbangTutorial>();
    tutorial->_mukbangManager = manager;
    tutorial->_pickFeed = pickFeed;
    tutorial->_hand = &hand->rectTransform();
    tutorial->_handAnim = handAnim;
    tutorial->_canvas = head.hud->GetComponent<RectTransform>();
    tutorial->_tutorialTapDelay = t.tutorialTapDelay;
    tutorial->_tutorialDragDuration = t.tutorialDragDuration;
    tutorial->_tutorialOutlineWidth = t.tutorialOutlineWidth;

    // The manager is wired last because it and its helpers point at each other: they needed it to
    // exist first, and it needs them.
    manager->_signalBus = a.bus;
    manager->_coinRewarder = head.rewarder;
    manager->_mukbangFeeder = feeder;
    manager->_mukbangTutorial = tutorial;
    manager->_mukbangHead = mukbangHead;
    manager->_camPos = camPos;
    // The point at the lips, not the collider around the mouth.
    manager->_mouth = feedPoint;
    manager->_hud = &done->gameObject();
    manager->_foodLayer = LayerMask::FromLayer(kEndingLayer);
    manager->_foodValue = h.foodValue;
    // The table's pop time goes to the manager and the dishes' pop time to the spawner. Both
    // fields are called _popDuration, so they are easy to swap.
    manager->_popDuration = t.tablePopDuration;
    manager->_doneButtonAfterFood = t.doneButtonAfterFood;

    auto* spawner = table->AddComponent<MukbangSpawner>();
    spawner->_mukbangManager = manager;
    spawner->_minItems = t.minItems;
    spawner->_maxItems = t.maxItems;
    spawner->_popDuration = t.popDuration;
    spawner->_positions = spoons;
    for (const PickupSpec& d : t.goodFoods) spawner->_goodFoods.push_back(dishPath(d));
    for (const PickupSpec& d : t.badFoods) spawner->_badFoods.push_back(dishPath(d));
    spawner->_spicyFood = dishPath(t.spicyFood);

    // The order matters: the recursive pass also covers the spoons and the mouth zone, so their
    // own layers are set after it. Only the spoon object itself changes; its bowl and handle stay
    // on the ending layer.
    for (GameObject* part : {head.area, table, camPos, head.verdictCam}) SetLayerRecursive(*part, kEndingLayer);
    for (MukbangSpoon* spoon : spoons) spoon->gameObject().layer = kSpoonLayer;
    mouthZone->layer = kMouthLayer;
    return root;
  });
}

}  // namespace gobble
