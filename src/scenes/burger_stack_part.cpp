/*
 * Reads the tuning of a sliding-grid puzzle and registers the templates that build it.
 * Registration makes the shared materials at once but leaves the game objects to the template
 * functions: one for each puzzle, numbered from 1, and one for the surrounding minigame with its
 * head, cameras and manager. Within a puzzle, rows of characters become walls, tiles and
 * ingredients, and the root's GridRefs gathers the burger's movement, stack and trigger with the
 * helicopter. The templates copy the tuning but hold the setup by pointer, so the setup must
 * outlive them.
 */
#include "scenes/burger_stack_part.h"

#include "head/head.h"
#include "head/splashes.h"
#include "minigames/burger_stack/grid.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/head_part.h"
#include "scenes/minigame_kit.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "stack/pickup.h"
#include "track/coins.h"

namespace gobble {

namespace {

// Where the far row of every puzzle lies, and the head beyond it.
constexpr float kFarRowZ = 15.0f;
// Three units behind the far row. The head area and both of its close cameras are placed from this
// value, so they move together when it changes.
constexpr float kHeadZ = 18.0f;

// Buns and ingredients share this reader, so "key" is accepted for both, although it is the
// ingredient loop that uses it. The name has to be set after the pickup spec is read, because that
// assignment replaces the whole struct.
PickupSpec ReadLayer(const ContentReader& r, const char* fallbackName) {
  r.OnlyKeys({"key", "name", "height", "width", "paint", "shape"});
  PickupSpec s = ReadPickupSpec(r, false);
  s.name = r.String("name", fallbackName, false);
  return s;
}

}  // namespace

// The struct's own defaults are passed as fallbacks, so the header stays the one place that holds
// them. Durations, dampings and the cell size have lower bounds above zero, while the finisher
// delay, the turn speed and the maximum angle may be zero.
BurgerStackTuning ReadBurgerStackTuning(const ContentReader& r) {
  BurgerStackTuning t;
  r.OnlyKeys({"comment", "minDragDist", "moveSpeed", "cellSize", "maxAngle", "turnSpeed", "moveDamping", "turnDamping", "twist",
              "landingDuration", "flyOffDuration", "finisherSize", "finisherHeight", "finisherDelay", "finisherDuration", "bottomBun",
              "topBun", "ingredients"});
  t.minDragDist = r.Float("minDragDist", t.minDragDist, 0.01f, 50);
  t.moveSpeed = r.Float("moveSpeed", t.moveSpeed, 0.5f, 100);
  t.cellSize = r.Float("cellSize", t.cellSize, 0.2f, 5);
  t.maxAngle = r.Float("maxAngle", t.maxAngle, 0, 90);
  t.turnSpeed = r.Float("turnSpeed", t.turnSpeed, 0, 1000);
  t.moveDamping = r.Float("moveDamping", t.moveDamping, 0.001f, 5);
  t.turnDamping = r.Float("turnDamping", t.turnDamping, 0.001f, 5);
  t.twist = r.Float("twist", t.twist, -360, 360);
  t.landingDuration = r.Float("landingDuration", t.landingDuration, 0.05f, 10);
  t.flyOffDuration = r.Float("flyOffDuration", t.flyOffDuration, 0.05f, 10);
  t.finisherSize = r.Float("finisherSize", t.finisherSize, 0.05f, 5);
  t.finisherHeight = r.Float("finisherHeight", t.finisherHeight, 0, 20);
  t.finisherDelay = r.Float("finisherDelay", t.finisherDelay, 0, 5);
  t.finisherDuration = r.Float("finisherDuration", t.finisherDuration, 0.05f, 5);
  t.bottomBun = ReadLayer(r.Object("bottomBun"), "Bottom Bun");
  t.topBun = ReadLayer(r.Object("topBun"), "Top Bun");
  for (const ContentReader& i : r.Objects("ingredients")) {
    StackIngredient ing;
    ing.spec = ReadLayer(i, "Ingredient");
    // The letter that stands for this ingredient in the puzzle rows. The length is tested first,
    // so an empty string never reaches key[0]. After a rejected key the ingredient keeps the
    // default 'a' and still goes through the duplicate check and into the list.
    std::string key = i.String("key", "a");
    if (key.size() != 1 || !GridPuzzle::IsIngredient(key[0]))
      i.Problem("key", "expected one letter from a to z");
    else
      ing.key = key[0];
    // Runs before the push, so an ingredient is not compared with itself. A duplicate is reported
    // but still added; with two entries for 'b', the lookup in the puzzle template ends on the
    // later one.
    for (const StackIngredient& o : t.ingredients)
      if (o.key == ing.key) i.Problem("key", std::string("'") + ing.key + "' is listed twice");
    t.ingredients.push_back(ing);
  }
  return t;
}

void RegisterBurgerStackTemplates(World& world, GameSetup& setup, const HeadsTuning& heads, const std::string& templateName,
                                  const BurgerStackTuning& t) {
  // The lambdas capture this pointer by value and read the assets through it when a template is
  // built. Capturing the reference parameter by value would copy the whole setup instead.
  GameSetup* s = &setup;
  const HeadsTuning h = heads;
  // Decals and materials are made once here and captured, so the puzzles share them rather than
  // creating new ones with each build.
  std::vector<Material*> decals = SplashDecals(world, h.splashDecals);
  Material* floor = ColorMaterial(world, "Grid Floor", {0.93f, 0.90f, 0.82f});
  Material* floorDark = ColorMaterial(world, "Grid Floor Dark", {0.86f, 0.82f, 0.72f});
  Material* wall = ColorMaterial(world, "Grid Wall", {0.42f, 0.46f, 0.58f});
  Material* finish = ColorMaterial(world, "Grid Finish", {0.30f, 0.80f, 0.35f});
  Material* heliBody = ColorMaterial(world, "Helicopter Body", {0.90f, 0.25f, 0.20f});
  Material* heliGlass = ColorMaterial(world, "Helicopter Glass", {0.55f, 0.80f, 0.95f});
  Material* heliRotor = ColorMaterial(world, "Helicopter Rotor", {0.20f, 0.20f, 0.22f});
  Material* pad = ColorMaterial(world, "Helipad", {0.98f, 0.80f, 0.15f});
  const std::vector<StackLevelData>& puzzles = s->content.StackLevels();
  const int total = static_cast<int>(puzzles.size());

  for (int n = 1; n <= total; ++n) {
    // Template numbers start at 1 and the vector at 0. The puzzle is copied into the lambda, so
    // building it later does not depend on the vector.
    const GridPuzzle puzzle = puzzles[static_cast<size_t>(n - 1)].puzzle;
    world.templates().Register(GridLevel::TemplatePath(n), [s, t, n, puzzle, floor, floorDark, wall, finish, heliBody, heliGlass, heliRotor,
                                                             pad](World& w) {
      const GameAssets& a = s->assets;
      const float cell = t.cellSize;
      const int width = puzzle.Width();
      // Turns a grid cell into a position local to the level root, with the columns centred on x =
      // 0 and row 0 farthest away. With cell size 1 and width 5, cell (0, 3) lands at x = -2, z =
      // -3; with width 4 the columns run from -1.5 to 1.5.
      auto at = [&](GridCell c) {
        return Vec3{(static_cast<float>(c.x) - static_cast<float>(width - 1) * 0.5f) * cell, 0, -static_cast<float>(c.y) * cell};
      };
      GameObject* root = w.CreateGameObject("Stack Level " + std::to_string(n));
      auto* refs = root->AddComponent<GridRefs>();
      GameObject* grid = w.CreateGameObject(end_names::kGrid, &root->transform());
      for (int y = 0; y < puzzle.Height(); ++y)
        for (int x = 0; x < width; ++x) {
          GridCell c{x, y};
          // Indexed by row, then column, so each row must hold at least Width() characters.
          char kind = puzzle.rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
          if (kind == '#') {
            GameObject* block = w.CreateGameObject(end_names::kGridWall, &grid->transform());
            block->transform().SetLocalPosition(at(c));
            Visual(w, block->transform(), "Block", PrimitiveShape::Box, {0, 0.35f * cell, 0}, {cell, 0.7f * cell, cell}, wall);
            // The collider fills the cell from the floor to a full cell in height, while the
            // visible block stops at 0.7 of that. It sits on the block object itself, which is the
            // object whose layer matters to the burger's wall mask.
            block->AddComponent<BoxCollider>(Vec3{cell, cell, cell}, false, Vec3{0, 0.5f * cell, 0});
            block->layer = kGridWallLayer;
            continue;
          }
          // Centred at -0.05 with a height of 0.1, the tile has its top exactly at y = 0. The 0.98
          // factor leaves a thin gap between neighbours, and the parity of x + y gives the
          // checkerboard.
          Visual(w, grid->transform(), "Tile", PrimitiveShape::Box, at(c) + Vec3{0, -0.05f, 0}, {cell * 0.98f, 0.1f, cell * 0.98f},
                 (x + y) % 2 ? floorDark : floor);
          // Characters that are neither a wall nor an ingredient get a bare tile. The start and
          // the finish are not built here but from the puzzle's own cells below.
          if (!GridPuzzle::IsIngredient(kind)) continue;
          // A letter without an entry in the tuning falls back to the first ingredient, or to a
          // default spec if the list is empty, so the cell still gets a pickup.
          PickupSpec spec = t.ingredients.empty() ? PickupSpec{} : t.ingredients.front().spec;
          for (const StackIngredient& i : t.ingredients)
            if (i.key == kind) spec = i.spec;
          GameObject* item = MakePickupObject(w, spec, &grid->transform(), a.bus, true, 0.3f * cell);
          item->name = std::string(end_names::kGridIngredient) + " " + spec.name;
          item->transform().SetLocalPosition(at(c));
        }
      GameObject* goal = w.CreateGameObject(end_names::kGridFinish, &root->transform());
      goal->transform().SetLocalPosition(at(puzzle.finish));
      // The plate spans y = -0.01 to 0.03, so its top stands clear of the tile beneath and the two
      // surfaces do not flicker.
      Visual(w, goal->transform(), "Finish Plate", PrimitiveShape::Box, {0, 0.01f, 0}, {cell * 0.9f, 0.04f, cell * 0.9f}, finish);
      // Half a cell wide, so a burger in the next cell does not touch it: with cell size 1 the box
      // reaches 0.25 from its centre, while the burger's sphere, 1 away with radius 0.3, comes no
      // nearer than 0.7.
      goal->AddComponent<BoxCollider>(Vec3{cell * 0.5f, 0.4f, cell * 0.5f}, true, Vec3{0, 0.2f, 0});
      auto* finisher = goal->AddComponent<GridFinisher>();
      finisher->_size = t.finisherSize;
      finisher->_height = t.finisherHeight;
      finisher->_delay = t.finisherDelay;
      finisher->_duration = t.finisherDuration;

      GameObject* helipad = w.CreateGameObject("Helipad", &root->transform());
      helipad->transform().SetLocalPosition(at(puzzle.start) + Vec3{0, 0.05f, 0});
      Visual(w, helipad->transform(), "Pad", PrimitiveShape::Cylinder, {0, -0.04f, 0}, {cell * 0.8f, 0.01f, cell * 0.8f}, pad);

      // The burger, hanging under the helicopter until it lands.
      GameObject* burger = w.CreateGameObject(end_names::kGridBurger, &root->transform());
      // The helicopter is 4.2 above the same cell and its rope ends 1.15 below it, at 3.05, just
      // over the burger's origin. Change these heights together.
      burger->transform().SetLocalPosition(at(puzzle.start) + Vec3{0, 3.0f, 0});
      auto* trigger = burger->AddComponent<SphereCollider>(0.3f * cell, true, Vec3{0, 0.3f * cell, 0});
      // Disabled from the start, so the hanging burger touches no ingredient or finish plate.
      // GridMovement gets the collider below.
      trigger->SetEnabled(false);
      auto* movement = burger->AddComponent<GridMovement>();
      movement->_trigger = trigger;
      // This mask finds walls by layer, so it relies on the wall blocks having kGridWallLayer once
      // the template is finished.
      movement->_wallLayer = LayerMask::FromLayer(kGridWallLayer);
      movement->_minDragDist = t.minDragDist;
      movement->_moveSpeed = t.moveSpeed;
      movement->_cellSize = cell;
      auto* gridTrigger = burger->AddComponent<GridTrigger>();
      GameObject* stackObject = w.CreateGameObject("Burger Stack", &burger->transform());
      // The bottom bun hangs directly under the burger, while the top bun belongs to the stack
      // object, so turning the stack object leaves the bottom bun still. The top bun starts one
      // bottom bun's height up, with nothing between them.
      GameObject* baseObject = MakePickupObject(w, t.bottomBun, &burger->transform(), a.bus, false, 0);
      GameObject* topObject = MakePickupObject(w, t.topBun, &stackObject->transform(), a.bus, false, 0);
      topObject->transform().SetLocalPosition({0, t.bottomBun.height, 0});
      auto* stack = stackObject->AddComponent<GridStack>();
      stack->_burgerBase = baseObject->GetComponent<Pickup>();
      stack->_burgerTop = topObject->GetComponent<Pickup>();
      stack->_maxAngle = t.maxAngle;
      stack->_turnSpeed = t.turnSpeed;
      stack->_moveDamping = t.moveDamping;
      stack->_turnDamping = t.turnDamping;
      stack->_twistValue = {0, t.twist, 0};
      auto* sway = burger->AddComponent<TweenAnimation>();
      // Swings from -8 to 8 degrees about z in 0.8 seconds and back again, without end. The
      // helicopter receives this tween along with the burger.
      sway->property = TweenAnimation::Property::LocalRotate;
      sway->endValue = {0, 0, 8};
      sway->useFrom = true;
      sway->fromValue = {0, 0, -8};
      sway->duration = 0.8f;
      sway->loops = -1;
      sway->loopType = LoopType::Yoyo;
      sway->ease = Ease::InOutSine;

      GameObject* heli = w.CreateGameObject(end_names::kHelicopter, &root->transform());
      heli->transform().SetLocalPosition(at(puzzle.start) + Vec3{0, 4.2f, 0});
      Visual(w, heli->transform(), "Cabin", PrimitiveShape::Sphere, {0, 0, 0}, {1.2f, 0.9f, 1.6f}, heliBody);
      Visual(w, heli->transform(), "Window", PrimitiveShape::Sphere, {0, 0.1f, -0.45f}, {0.8f, 0.5f, 0.7f}, heliGlass);
      Visual(w, heli->transform(), "Tail", PrimitiveShape::Box, {0, 0.1f, 1.3f}, {0.2f, 0.2f, 1.4f}, heliBody);
      Visual(w, heli->transform(), "Rope", PrimitiveShape::Box, {0, -0.7f, 0}, {0.04f, 0.9f, 0.04f}, heliRotor);
      GameObject* rotor = w.CreateGameObject("Rotor", &heli->transform());
      rotor->transform().SetLocalPosition({0, 0.55f, 0});
      Visual(w, rotor->transform(), "Blade", PrimitiveShape::Box, {0, 0, 0}, {3.0f, 0.04f, 0.18f}, heliRotor);
      auto* spin = rotor->AddComponent<TweenAnimation>();
      spin->property = TweenAnimation::Property::LocalRotate;
      // One full turn in 0.3 seconds, or 1200 degrees a second. The linear ease keeps the speed
      // constant across the join between loops.
      spin->endValue = {0, 360, 0};
      spin->duration = 0.3f;
      spin->loops = -1;
      spin->ease = Ease::Linear;
      auto* bob = heli->AddComponent<TweenAnimation>();
      bob->property = TweenAnimation::Property::LocalMove;
      bob->endValue = {0, 0.25f, 0};
      // Relative, so the helicopter floats between 4.2 and 4.45 above its start cell. As an
      // absolute target, the end value would pull it down to the level's origin.
      bob->relative = true;
      bob->duration = 0.9f;
      bob->loops = -1;
      bob->loopType = LoopType::Yoyo;
      bob->ease = Ease::InOutSine;
      bob->id = GridHelicopter::kFloatId;
      auto* helicopter = heli->AddComponent<GridHelicopter>();
      helicopter->_vfx = kBurstFxPrefix + std::string("Yellow");
      helicopter->_helipad = helipad;
      helicopter->_borgor = burger;
      helicopter->_borgorTween = sway;
      helicopter->_floatTween = bob;
      helicopter->_landingDuration = t.landingDuration;
      helicopter->_flyOffDuration = t.flyOffDuration;
      // Measured from the start cell in the level's coordinates, like the other positions here: 10
      // to the side, 9 up and 2 towards the far row.
      helicopter->_flyOffPosition = at(puzzle.start) + Vec3{10, 9, 2};

      refs->_gridMovement = movement;
      refs->_gridStack = stack;
      refs->_gridHelicopter = helicopter;
      refs->_gridTrigger = gridTrigger;
      // This also overwrites the layer given to the wall blocks above, so the loop after it must
      // stay after it. That loop restores only the block objects with their colliders; their
      // visible children keep the ending layer and are shown and hidden with the rest of the
      // ending.
      SetLayerRecursive(*root, kEndingLayer);
      for (Transform* block : grid->transform().children())
        if (block->gameObject().name == end_names::kGridWall) block->gameObject().layer = kGridWallLayer;
      return root;
    });
  }

  world.templates().Register("Minigames/" + templateName, [s, h, t, total, decals](World& w) {
    const GameAssets& a = s->assets;
    GameObject* root = w.CreateGameObject("Burger Stack Minigame");
    HeadAreaOptions o;
    o.at = {0, 0, kHeadZ};
    o.faceAt = {0, 2.6f, 0};
    o.tasting = false;
    o.splashWall = false;
    o.verdictCamAt = {0, 4, kHeadZ - 6};
    // Must come before the manager is wired, since the mouth, spawner, splashes, rewarder and HUD
    // used below all come from this result.
    HeadArea head = BuildHeadArea(w, *root, a, h, decals, o);

    GameObject* hub = w.CreateGameObject("Grid Manager", &root->transform());
    auto* manager = hub->AddComponent<GridManager>();
    auto* mouth = head.mouth->AddComponent<GridMouth>();
    mouth->_signalBus = a.bus;
    mouth->_headFactory = head.spawner;
    mouth->_splashes = head.splashes;
    mouth->_foodValue = h.foodValue;
    GameObject* front = w.CreateGameObject("Front Cam Pos", &root->transform());
    Vec3 frontAt{0, 4.2f, kHeadZ - 6.5f};
    front->transform().SetLocalPosition(frontAt);
    // The camera stands at (0, 4.2, 11.5) and looks at (0, 2.4, 18), so it tilts about 15 degrees
    // down. Both points are in the minigame root's space, which is why the local rotation is set.
    front->transform().SetLocalRotation(Quat::LookRotation(Vec3{0, 2.4f, kHeadZ} - frontAt));
    mouth->_frontCamPos = front;
    mouth->_endCamPos = front;

    GameObject* camObject = w.CreateGameObject("Grid Cam", &root->transform());
    // This puts the camera at z = 1. Pitched 52 degrees from a height of 13.5, its centre line
    // meets the floor about 10.5 further on, near z = 11.5, a few rows in front of the far row.
    camObject->transform().SetLocalPosition({0, 13.5f, kFarRowZ - 14.0f});
    camObject->transform().SetLocalEulerAngles({52, 0, 0});
    Text* tutorial = MakeText(w, end_names::kGridTutorial, head.hud->transform(), UiRect::At({0.5f, 0.12f}, {520, 60}), "SWIPE TO SLIDE THE BURGER!",
                              28, Color::White());
    tutorial->gameObject().SetActive(false);
    GameObject* levelObject = w.CreateGameObject("Grid Level", &root->transform());
    // Row 0 of a puzzle has local z = 0 and later rows come nearer, so this offset keeps the far
    // row in place whatever the puzzle's height.
    levelObject->transform().SetLocalPosition({0, 0.02f, kFarRowZ});

    manager->_signalBus = a.bus;
    manager->_coinRewarder = head.rewarder;
    manager->_layer = LayerMask::FromLayer(kEndingLayer);
    manager->_gridMouth = mouth;
    manager->_tutorial = &tutorial->gameObject();
    // The manager and the camera refer to each other, as do the manager and the level, so both
    // sides are linked here once the components exist.
    auto* cam = camObject->AddComponent<GridCam>();
    cam->_gridManager = manager;
    manager->_gridCam = cam;
    auto* level = levelObject->AddComponent<GridLevel>();
    level->_gridManager = manager;
    level->_totalLevels = total;
    manager->_gridLevel = level;
    // The level object is not in this list: each puzzle template sets its own layers, and a
    // recursive pass over a built puzzle would erase its wall layer.
    for (GameObject* part : {head.area, hub, front, camObject, head.verdictCam}) SetLayerRecursive(*part, kEndingLayer);
    return root;
  });
}

}  // namespace gobble
