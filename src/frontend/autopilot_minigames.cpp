/*
 * Plays three minigames by looking at the scene and moving the finger: catching falling food with
 * the mouth, carrying spoons to the mouth, and sliding a burger across a grid. One skill tries
 * them in that order, and each gives way when its own objects are not on screen. They work as
 * small state machines spread over frames, where the hand's state and the shared State record tell
 * which step comes next. A step usually queues one pointer action and returns, so the game can
 * react before the next look.
 */
#include "frontend/autopilot_minigames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "minigames/burger_stack/grid_solver.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "scenes/end_names.h"
#include "stack/pickup.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.4f;
constexpr float kDragSpeed = 40;  // pixels per frame: a quick, not a frantic, finger

// Lives as long as the skill and is shared by the three minigames, so each of them clears its own
// flags when its objects are gone.
struct State {
  Reaction seen;
  bool catchStarted = false;
  Ref<GameObject> spoon;  // the spoon the finger carries
  double heldSince = 0;
  bool stackTapped = false;
  int swipeFrames = 0;
  // Pixels the finger moves per frame during a flick; y grows upwards.
  Vec2 swipe;
  // Where the burger was at the last check, used to tell whether it is still sliding.
  Vec3 burgerWas;
};

// Parents come before their children, and a hidden object hides its whole subtree from the visit.
void Visit(GameObject& go, const std::function<void(GameObject&)>& f) {
  if (!go.activeInHierarchy()) return;
  f(go);
  for (Transform* c : go.transform().children()) Visit(c->gameObject(), f);
}

// The food falling from the pipe that will come down first: the lowest one still above the mouth.
std::optional<Vec3> NextFallingFood(World& world, Vec3 pipe, float mouthY) {
  std::optional<Vec3> best;
  for (GameObject* root : world.Roots())
    Visit(*root, [&](GameObject& go) {
      if (!go.GetComponent<Pickup>()) return;
      Vec3 p = go.transform().position();
      // Counts just what is within one unit of the pipe in depth and between mouth and pipe in
      // height. With the mouth at 1 and the pipe at 6, food at 0.5 is already lost, and of food at
      // 4 and 2 the one at 2 is chosen.
      if (std::abs(p.z - pipe.z) > 1.0f || p.y < mouthY || p.y > pipe.y) return;
      if (!best || p.y < best->y) best = p;
    });
  return best;
}

bool CatchFood(World& world, AutopilotHand& hand, State& s) {
  GameObject* pipe = hand.Find(world, end_names::kPipe);
  if (!pipe) {
    s.catchStarted = false;
    return false;
  }
  // The head is still turning mouth up.
  if (!hand.Find(world, end_names::kCatchHint)) return hand.state() == AutopilotHand::State::Holding ? (hand.Release(world), true) : false;
  // The clock is not reset while the catching goes on, so this delays the start and not the later
  // moves.
  if (!s.seen.Ready(world, kReaction)) return true;
  Vec2 size = world.input().screenSize();
  // The first action either lifts a finger still held from before or taps; the hold that steers
  // begins on a later frame.
  if (!s.catchStarted) {
    if (hand.state() == AutopilotHand::State::Holding) hand.Release(world);
    else hand.Tap(world, {size.x * 0.5f, size.y * 0.3f});
    s.catchStarted = true;
    return true;
  }
  if (hand.state() == AutopilotHand::State::Tapping) return true;
  Camera* cam = world.render().MainCamera();
  GameObject* mouth = hand.Find(world, end_names::kMouth);
  if (!cam || !mouth) return false;
  if (hand.state() != AutopilotHand::State::Holding) {
    hand.Hold(world, {size.x * 0.5f, size.y * 0.3f});
    return true;
  }
  Vec3 mouthAt = mouth->transform().position();
  Vec3 pipeAt = pipe->transform().position();
  std::optional<Vec3> food = NextFallingFood(world, pipeAt, mouthAt.y);
  // With nothing falling, the mouth waits under the pipe.
  float targetX = food ? food->x : pipeAt.x;
  float fromX = cam->WorldToScreenPoint(mouthAt).x;
  // Keeps the mouth's own height and depth, so the two projected points differ by the sideways
  // distance alone.
  float toX = cam->WorldToScreenPoint({targetX, mouthAt.y, mouthAt.z}).x;
  Vec2 at = hand.position();
  // The drag is relative: the finger moves by the gap between mouth and food, wherever it rests.
  // With the mouth at 300, the food at 420 and the finger at 360, the aim is 480, and the speed
  // limit takes the finger to 400 this frame.
  float next = at.x + (toX - fromX);
  // A finger at the edge of the screen lifts and comes back to the middle.
  if (next < size.x * 0.05f || next > size.x * 0.95f) {
    hand.Release(world);
    return true;
  }
  hand.DragTowards(world, {next, at.y}, kDragSpeed);
  return true;
}

// A spoon with a dish that has popped in, in table order.
GameObject* NextSpoon(World& world, AutopilotHand& hand) {
  for (int i = 1; i <= 8; ++i) {
    GameObject* spoon = hand.Find(world, std::string(end_names::kSpoon) + " " + std::to_string(i));
    // A scale below 0.99 means the spoon is still growing into place.
    if (!spoon || spoon->transform().localScale().x < 0.99f) continue;
    if (spoon->GetComponentInChildren<Pickup>()) return spoon;
  }
  return nullptr;
}

bool Mukbang(World& world, AutopilotHand& hand, State& s) {
  if (!hand.Find(world, end_names::kMukbangTable)) return false;
  Camera* cam = world.render().MainCamera();
  GameObject* mouth = hand.Find(world, end_names::kMouth);
  if (!cam || !mouth) return false;
  if (hand.state() == AutopilotHand::State::Tapping) return true;
  Vec2 size = world.input().screenSize();
  double now = world.time().unscaledTime;
  if (hand.state() == AutopilotHand::State::Holding) {
    GameObject* spoon = s.spoon.Get();
    // Lets go when there is no spoon to carry, as with a finger held since before the minigame,
    // and after three seconds, so a spoon that never arrives can't block the others.
    if (!spoon || now - s.heldSince > 3) {
      hand.Release(world);
      return true;
    }
    // The spoon rides above the finger: aim the finger under the mouth.
    Vec3 lips = cam->WorldToScreenPoint(mouth->transform().position());
    Vec3 at = cam->WorldToScreenPoint(spoon->transform().position());
    // On a screen 1280 pixels high the finger aims 128 pixels below the lips.
    hand.DragTowards(world, {lips.x, lips.y - size.y / 10}, kDragSpeed);
    // Let go once the spoon sits at the lips.
    GameObject* feed = hand.Find(world, end_names::kFeedPoint);
    Vec3 to = feed ? cam->WorldToScreenPoint(feed->transform().position()) : lips;
    // The spoon's position was read before this frame's drag, so the distance describes what is on
    // screen now. At a height of 1280 the spoon must be within about 25 pixels of the feed point.
    if (Vec2{at.x - to.x, at.y - to.y}.Length() < size.y * 0.02f) hand.Release(world);
    return true;
  }
  GameObject* spoon = NextSpoon(world, hand);
  if (!spoon) return false;
  if (!s.seen.Ready(world, kReaction)) return true;
  Vec3 p = cam->WorldToScreenPoint(spoon->transform().position());
  hand.Hold(world, {std::round(p.x), std::round(p.y)});
  s.spoon = Ref<GameObject>(spoon);
  s.heldSince = now;
  s.seen.Reset();
  return true;
}

// The puzzle as it lies on screen: the wall blocks, the ingredients still lying there, the
// finish plate and the burger, put on a grid of the blocks' spacing.
std::optional<GridPuzzle> ReadGrid(World& world, AutopilotHand& hand, GameObject& burger, float& cell) {
  GameObject* grid = hand.Find(world, end_names::kGrid);
  GameObject* goal = hand.Find(world, end_names::kGridFinish);
  if (!grid || !goal) return std::nullopt;
  std::vector<Vec3> walls, food;
  for (Transform* c : grid->transform().children()) {
    GameObject& go = c->gameObject();
    if (!go.activeInHierarchy()) continue;
    if (go.name == end_names::kGridWall) walls.push_back(go.transform().position());
    else if (go.name.rfind(end_names::kGridIngredient, 0) == 0) food.push_back(go.transform().position());
  }
  if (walls.size() < 2) return std::nullopt;
  // The spacing is the smallest offset from the first wall, taking the larger of the x and z
  // distances to each other wall. Offsets (2, 0) and (4, 2) give 2 and 4, so a cell is 2 units.
  // Distances up to 0.05 count as the same spot.
  cell = 1e9f;
  for (size_t i = 1; i < walls.size(); ++i) {
    float d = std::max(std::abs(walls[i].x - walls[0].x), std::abs(walls[i].z - walls[0].z));
    if (d > 0.05f) cell = std::min(cell, d);
  }
  float minX = 1e9f, maxZ = -1e9f, maxX = -1e9f, minZ = 1e9f;
  for (Vec3 w : walls) minX = std::min(minX, w.x), maxX = std::max(maxX, w.x), minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
  // Column 0 is at the smallest x and row 0 at the largest z, so rows run downwards as z falls.
  // With minX -4, maxZ 6 and a cell of 2, the point x 0, z 2 becomes column 2, row 2.
  auto cellOf = [&](Vec3 p) { return GridCell{static_cast<int>(std::lround((p.x - minX) / cell)), static_cast<int>(std::lround((maxZ - p.z) / cell))}; };
  GridPuzzle puzzle;
  GridCell size = cellOf({maxX, 0, minZ});
  puzzle.rows.assign(static_cast<size_t>(size.y + 1), std::string(static_cast<size_t>(size.x + 1), '.'));
  // The walls' bounding box sets the grid's size, and anything outside it is dropped instead of
  // written out of range.
  auto put = [&](Vec3 p, char c) {
    GridCell g = cellOf(p);
    if (puzzle.Inside(g)) puzzle.rows[static_cast<size_t>(g.y)][static_cast<size_t>(g.x)] = c;
  };
  for (Vec3 w : walls) put(w, '#');
  for (Vec3 f : food) put(f, 'a');
  puzzle.start = cellOf(burger.transform().position());
  puzzle.finish = cellOf(goal->transform().position());
  return puzzle;
}

bool BurgerStack(World& world, AutopilotHand& hand, State& s) {
  GameObject* burger = hand.Find(world, end_names::kGridBurger);
  if (!burger) {
    s.stackTapped = false;
    return false;
  }
  if (hand.state() == AutopilotHand::State::Tapping) return true;
  Vec2 size = world.input().screenSize();
  // The helicopter waits for a tap before it lands the burger.
  if (!hand.Find(world, end_names::kGridTutorial)) {
    if (hand.state() == AutopilotHand::State::Holding) {
      hand.Release(world);
      return true;
    }
    // One tap is enough; after it the skill keeps returning true until the tutorial object shows
    // up.
    if (s.stackTapped || !s.seen.Ready(world, kReaction)) return true;
    hand.Tap(world, {size.x * 0.5f, size.y * 0.4f});
    s.stackTapped = true;
    return true;
  }
  if (hand.state() == AutopilotHand::State::Holding) {
    // A quick flick, then the finger comes off.
    if (++s.swipeFrames > 4) {
      hand.Release(world);
      return true;
    }
    hand.DragTowards(world, hand.position() + s.swipe, 60);
    return true;
  }
  Vec3 at = burger->transform().position();
  bool moving = (at - s.burgerWas).SqrLength() > 1e-8f;
  s.burgerWas = at;
  // While the burger moves the clock is not asked, so the short pause begins once it is seen at
  // rest. Reading the grid mid-slide would round it into a cell it is just passing.
  if (moving || !s.seen.Ready(world, kReaction * 0.5f)) return true;
  float cell = 1;
  std::optional<GridPuzzle> puzzle = ReadGrid(world, hand, *burger, cell);
  if (!puzzle) return false;
  // The route is solved anew from the board on screen before each flick and its first swipe alone
  // is used, so a slide that ended elsewhere than planned does no harm.
  std::optional<GridSolution> route = SolveGrid(*puzzle);
  if (!route || route->swipes.empty()) return false;
  switch (route->swipes.front()) {
    case Swipe::Left: s.swipe = {-30, 0}; break;
    case Swipe::Right: s.swipe = {30, 0}; break;
    case Swipe::Up: s.swipe = {0, 30}; break;
    case Swipe::Down: s.swipe = {0, -30}; break;
  }
  // Must be zero before the hold, because the following frames count the flick's length from here.
  s.swipeFrames = 0;
  hand.Hold(world, {size.x * 0.5f, size.y * 0.4f});
  s.seen.Reset();
  return true;
}

}  // namespace

// The order matters through short-circuiting: once one minigame acts, the others are not asked
// that frame. When none acts, the shared reaction clock is cleared so the next one starts with a
// full wait.
AutopilotSkill MinigamesSkill() {
  auto state = std::make_shared<State>();
  return [state](World& world, AutopilotHand& hand) {
    if (CatchFood(world, hand, *state) || Mukbang(world, hand, *state) || BurgerStack(world, hand, *state)) return true;
    state->seen.Reset();
    return false;
  };
}

}  // namespace gobble
