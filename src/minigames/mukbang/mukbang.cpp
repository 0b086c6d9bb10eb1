/*
 * Runs a feeding game at a laid table. The spawner puts dishes on random spoons, counts them on
 * the manager, pops everything in and then opens feeding. The feeder turns touches into a held
 * spoon, and a release over the mouth hands the dish to the manager, which fires the score signals
 * and passes it on to the head. The manager's AllowFeed is the shared gate: it opens after the
 * pop-in, closes on a feed and reopens through a callback given to the head. Holding a spoon ends
 * the tutorial, and feeding the last counted dish ends the game.
 */
#include "minigames/mukbang/mukbang.h"

#include <algorithm>

#include "head/head_interfaces.h"
#include "platform/anim/animator.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/math/smooth.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/rect_transform.h"
#include "player/fixed_touch_field.h"
#include "stack/pickup.h"
#include "track/coins.h"

namespace gobble {

// ---- MukbangManager ----

void MukbangManager::Awake() {
  Cam = world().render().MainCamera();
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _rewarder = Cast<ICoinRewarder>(_coinRewarder);
  if (_camPos) {
    const Transform& t = _camPos->transform();
    // Duration 0 makes MinigameCamera jump to the table pose instead of tweening to it.
    _signalFireable->Fire(CamAdjustmentSignal(t.position(), t.rotation(), 0));
  }
  _signalFireable->Fire(CamVisibilitySignal(_foodLayer, true));
  _signalFireable->Fire(MinigameSkippableSignal(true));
}

void MukbangManager::OnDestroy() {
  if (_signalFireable) _signalFireable->Fire(CamVisibilitySignal(_foodLayer, false));
}

void MukbangManager::RemapReferences(const CloneMap& map) {
  _coinRewarder = map.Map(_coinRewarder);
  _mukbangFeeder = map.Map(_mukbangFeeder);
  _mukbangTutorial = map.Map(_mukbangTutorial);
  _mukbangHead = map.Map(_mukbangHead);
  _camPos = map.Map(_camPos);
  _mouth = map.Map(_mouth);
  _hud = map.Map(_hud);
}

MukbangSpoon* MukbangManager::TargetFood() const { return _mukbangFeeder ? _mukbangFeeder->TargetFood() : nullptr; }

void MukbangManager::OnSpawnComplete(Pickup* chosenFood) {
  AllowFeed = true;
  if (_mukbangTutorial) _mukbangTutorial->Init(chosenFood);
}

// The pickup must not be null, since its taste is read here. With the default value a Terrible
// dish fires -0.04 and gives no coins, while other dishes fire +0.04 and a coin reward. The done
// button appears on the exact count, so with the default of 3 it is switched on once, by the third
// dish; a winning dish hides it again through Done.
void MukbangManager::OnFoodFeed(Pickup* pickup, bool win, std::function<void()> callback) {
  _foodEaten += 1;
  if (_foodEaten == _doneButtonAfterFood && _hud) _hud->SetActive(true);
  if (pickup->Taste() == Taste::Terrible) {
    _signalFireable->Fire(FoodEatenSignal(-_foodValue));
  } else {
    if (_rewarder) _rewarder->Reward();
    _signalFireable->Fire(FoodEatenSignal(_foodValue));
  }
  if (win) Done();
  if (_mukbangHead) _mukbangHead->OnFoodFeed(pickup, win, std::move(callback));
}

void MukbangManager::Done() {
  if (_hud) _hud->SetActive(false);
  world().tweens().Scale(transform(), 0.0f, _popDuration);
  _signalFireable->Fire(LevelWinSignal());
  _signalFireable->Fire(MinigameSkippableSignal(false));
}

void MukbangManager::OnFoodPicked(bool picked) {
  if (_mukbangHead) _mukbangHead->OnFoodPicked(picked);
}

// ---- MukbangSpawner ----

void MukbangSpawner::Awake() {
  Random& random = world().random();
  // The upper bound is exclusive, so the defaults 5 and 8 give 5 to 7.
  const int p = random.Range(_minItems, _maxItems);
  std::vector<int> free;
  for (int i = 0; i < static_cast<int>(_positions.size()); ++i) free.push_back(i);
  Place(_spicyFood, free);
  if (!_badFoods.empty()) Place(_badFoods[static_cast<size_t>(random.Range(0, static_cast<int>(_badFoods.size())))], free);
  // Good dishes, each a different one.
  std::vector<bool> drawn(_goodFoods.size(), false);
  // The spicy and bad dishes come on top of these: p = 5 gives 4 good ones, 6 dishes in all if the
  // spoons and templates suffice. The cap by the number of good templates also lets the draw below
  // end, as an undrawn one is left on each pass.
  const int good = std::min(p - 1, static_cast<int>(_goodFoods.size()));
  Camera* cam = world().render().MainCamera();
  float nearest = 0;
  for (int placed = 0; placed < good; ++placed) {
    int g = 0;
    do {
      g = random.Range(0, static_cast<int>(_goodFoods.size()));
    } while (drawn[static_cast<size_t>(g)]);
    drawn[static_cast<size_t>(g)] = true;
    Pickup* dish = Place(_goodFoods[static_cast<size_t>(g)], free);
    if (!dish || !cam) continue;
    float d = Distance(dish->transform().position(), cam->transform().position());
    // Keeps the good dish nearest the camera; the tutorial points at it.
    if (!_chosen.Get() || d < nearest) _chosen = Ref<Pickup>(dish), nearest = d;
  }
  // Spoons left without a dish lose their trigger, so a tap can't pick them up.
  for (int i : free)
    if (Collider* c = _positions[static_cast<size_t>(i)]->_trigger) c->SetEnabled(false);
  StartRoutine(PopIn());
}

// Takes a random spoon out of `free`, so no spoon gets two dishes, and hangs the dish on it as a
// child. Returns null without using up a spoon when none is free or the path is empty. The count
// raised here is what TapUp counts down to find the last dish, so a dish laid some other way must
// raise it too.
Pickup* MukbangSpawner::Place(const std::string& dish, std::vector<int>& free) {
  if (free.empty() || dish.empty()) return nullptr;
  size_t slot = static_cast<size_t>(world().random().Range(0, static_cast<int>(free.size())));
  MukbangSpoon* spoon = _positions[static_cast<size_t>(free[slot])];
  free.erase(free.begin() + static_cast<std::ptrdiff_t>(slot));
  GameObject* go = world().Instantiate(dish, &spoon->transform());
  go->transform().SetLocalPosition({0, 0.1f, 0});
  go->transform().SetLocalRotation(Quat::Identity());
  auto* pickup = go->GetComponent<Pickup>();
  spoon->Food = pickup;
  if (pickup) {
    if (Collider* own = pickup->TriggerCollider()) own->SetEnabled(false);
    pickup->Capture();
  }
  if (_mukbangManager) _mukbangManager->FoodCount += 1;
  return pickup;
}

void MukbangSpawner::RemapReferences(const CloneMap& map) {
  _mukbangManager = map.Map(_mukbangManager);
  for (auto& s : _positions) s = map.Map(s);
}

Routine MukbangSpawner::PopIn() {
  TweenManager& tweens = world().tweens();
  // The scale is read before the spoons are zeroed, and the first spoon's scale is used for all of
  // them.
  Vec3 spoonScale = _positions.empty() ? Vec3::One() : _positions.front()->transform().localScale();
  for (MukbangSpoon* s : _positions) s->transform().SetLocalScale(Vec3::Zero());
  co_await NextFrame{};
  Vec3 own = transform().localScale();
  TweenHandle grow = tweens.Scale(transform(), own, _popDuration).From(Vec3::Zero());
  co_await WaitUntil{[grow] { return !grow.IsActive(); }};
  TweenHandle last;
  // The spoons grow together for the same time, so waiting for the last tween covers the others.
  for (MukbangSpoon* s : _positions) last = tweens.Scale(s->transform(), spoonScale, _popDuration).From(Vec3::Zero());
  co_await WaitUntil{[last] { return !last.IsActive(); }};
  if (_mukbangManager) _mukbangManager->OnSpawnComplete(_chosen.Get());
}

// ---- MukbangSpoon ----

void MukbangSpoon::Awake() { _defaultPos = transform().position(); }

void MukbangSpoon::Update() {
  Vec3 target = PickedUp ? TargetPos : _defaultPos;
  // _velocity carries over between frames, which keeps the motion smooth when the target switches
  // between the finger, the mouth and the resting place.
  transform().SetPosition(SmoothDamp(transform().position(), target, _velocity, _damping, world().time().deltaTime));
}

void MukbangSpoon::RemapReferences(const CloneMap& map) { _trigger = map.Map(_trigger); }

// ---- MukbangFeeder ----

void MukbangFeeder::Awake() { _offset = {0, static_cast<float>(world().input().screenHeight()) / 10}; }

void MukbangFeeder::OnEnable() {
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&MukbangFeeder::TapDown>(this));
  FixedTouchField::OnTouchUp.Subscribe(MouseActions::Listener::Bind<&MukbangFeeder::TapUp>(this));
}

void MukbangFeeder::OnDisable() {
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&MukbangFeeder::TapDown>(this));
  FixedTouchField::OnTouchUp.Unsubscribe(MouseActions::Listener::Bind<&MukbangFeeder::TapUp>(this));
}

// Shifts the touch by a tenth of the screen height, 192 pixels on a 1920 pixel high screen, so the
// held spoon isn't right under the finger. The camera must exist; both callers check it first.
Ray MukbangFeeder::OffsetRay() const {
  Vec2 p = world().input().mousePosition() + _offset;
  return _mukbangManager->Cam->ScreenPointToRay({p.x, p.y, 0});
}

void MukbangFeeder::TapDown() {
  MukbangManager* m = _mukbangManager;
  if (_halt || !m->Cam) return;
  Vec2 p = world().input().mousePosition();
  RaycastHit hit;
  // Picking uses the raw touch point, so the player grabs what is touched; the offset applies only
  // to where the spoon is then held.
  if (!world().physics().Raycast(m->Cam->ScreenPointToRay({p.x, p.y, 0}), 1e6f, _spoonLayer, hit)) return;
  MukbangSpoon* spoon = hit.gameObject ? hit.gameObject->GetComponentInParent<MukbangSpoon>() : nullptr;
  if (!spoon) return;
  _targetFood = Ref<MukbangSpoon>(spoon);
  spoon->TargetPos = OffsetRay().GetPoint(_pickedUpDistance);
  spoon->PickedUp = true;
  m->OnFoodPicked(true);
}

void MukbangFeeder::Update() {
  MukbangSpoon* spoon = _targetFood.Get();
  MukbangManager* m = _mukbangManager;
  if (!spoon || _halt || !m->Cam) return;
  Ray ray = OffsetRay();
  RaycastHit hit;
  // While AllowFeed is false the mouth is not tested, so a held spoon just follows the finger and
  // a release sends it back uneaten. Over the mouth the spoon snaps to it, and _inMouth tells
  // TapUp that the release is a feed.
  if (m->AllowFeed && m->Mouth() && world().physics().Raycast(ray, 1e6f, _mouthLayer, hit)) {
    spoon->TargetPos = m->Mouth()->transform().position();
    _inMouth = true;
  } else {
    spoon->TargetPos = ray.GetPoint(_pickedUpDistance);
    _inMouth = false;
  }
}

void MukbangFeeder::TapUp() {
  MukbangSpoon* spoon = _targetFood.Get();
  if (!spoon) return;
  MukbangManager* m = _mukbangManager;
  spoon->PickedUp = false;
  if (_inMouth) {
    // Tested before the decrement: a count of 1 means this is the last dish.
    const bool win = m->FoodCount == 1;
    m->FoodCount -= 1;
    // The emptied spoon can't be picked again.
    if (spoon->_trigger) spoon->_trigger->SetEnabled(false);
    Pickup* food = spoon->Food;
    // The head may run the callback later, so it holds a Ref and does nothing if the manager is
    // gone by then.
    Ref<MukbangManager> manager(m);
    if (food)
      m->OnFoodFeed(food, win, [manager] {
        if (MukbangManager* mm = manager.Get()) mm->AllowFeed = true;
      });
    // Destroyed only after OnFoodFeed, which still reads the taste and paint of the dish.
    if (food) world().Destroy(&food->gameObject());
    spoon->Food = nullptr;
    m->AllowFeed = false;
    _inMouth = false;
    // Stops TapDown and Update from handling spoons once the table is finished.
    if (win) _halt = true;
  } else {
    m->OnFoodPicked(false);
  }
  _targetFood.Reset();
}

// ---- MukbangHead ----

void MukbangHead::Awake() { _splashInjector = Cast<ISplashInjector>(_splashes); }

void MukbangHead::Start() {
  if (auto* factory = Cast<IHeadFactory>(_headFactory)) _head = factory->Head();
  if (_head && _controller) _head->SetController(_controller);
}

void MukbangHead::OnFoodPicked(bool picked) {
  if (_head) _head->Mouth(picked);
}

// The head gets the taste, not the pickup, because the feeder destroys the dish right after this
// returns.
void MukbangHead::OnFoodFeed(Pickup* pickup, bool win, std::function<void()> callback) {
  if (_splashInjector) _splashInjector->Inject(pickup->Paint(), true);
  if (_head) _head->Feed(pickup->Taste(), win, std::move(callback));
  pickup->HasBeenEaten = true;
  pickup->Rest();
}

// ---- MukbangTutorial ----

void MukbangTutorial::RemapReferences(const CloneMap& map) {
  _mukbangManager = map.Map(_mukbangManager);
  _pickFeed = map.Map(_pickFeed);
  _hand = map.Map(_hand);
  _handAnim = map.Map(_handAnim);
  _canvas = map.Map(_canvas);
}

void MukbangTutorial::Init(Pickup* food) { StartRoutine(Show(Ref<Pickup>(food))); }

Routine MukbangTutorial::Show(Ref<Pickup> food) {
  MukbangManager* m = _mukbangManager;
  if (_pickFeed) _pickFeed->SetActive(true);
  if (Pickup* f = food.Get()) f->gameObject().AddComponent<Outline>(Color{0, 1, 0, 1}, _tutorialOutlineWidth, OutlineMode::OutlineVisible);
  // Started before the early exit below, so the hint and outline go away even when there is no
  // hand to animate.
  StartRoutine(TutorialOff(food));
  if (!_hand || !_canvas || !m->Cam) co_return;
  const Vec2 rest = _hand->anchoredPosition();
  auto local = [this, m](Vec3 world) {
    Vec3 s = m->Cam->WorldToScreenPoint(world);
    Vec2 point;
    ScreenPointToLocalPointInRectangle(*_canvas, {s.x, s.y}, point);
    return point;
  };
  // The end points are worked out once, in canvas space; a missing mouth or dish falls back to the
  // hand's resting place.
  const Vec2 mouth = m->Mouth() ? local(m->Mouth()->transform().position()) : rest;
  const Vec2 dish = food.Get() ? local(food.Get()->transform().position()) : rest;
  TweenManager& tweens = world().tweens();
  while (true) {
    // Checked once per pass, so a pass under way plays out after a spoon is picked. With the
    // defaults a pass lasts about 0.35 + 0.8 + 0.35 = 1.5 seconds.
    if (m->TargetFood()) break;
    _hand->SetAnchoredPosition(dish);
    if (_handAnim) _handAnim->SetTrigger(kTapDown);
    co_await WaitSeconds{_tutorialTapDelay};
    RectTransform* hand = _hand;
    TweenHandle drag = tweens.To([hand] { return hand->anchoredPosition(); }, [hand](Vec2 v) { hand->SetAnchoredPosition(v); }, mouth,
                                 _tutorialDragDuration)
                           .SetTarget(this);
    co_await WaitUntil{[drag] { return !drag.IsActive(); }};
    if (_handAnim) _handAnim->SetTrigger(kTapUp);
    co_await WaitSeconds{_tutorialTapDelay};
  }
  _hand->SetAnchoredPosition(rest);
}

// Ends the hint as soon as any spoon is held, not just the outlined one. The Ref covers a dish
// that no longer exists by then.
Routine MukbangTutorial::TutorialOff(Ref<Pickup> food) {
  MukbangManager* m = _mukbangManager;
  co_await WaitUntil{[m] { return m->TargetFood() != nullptr; }};
  if (_pickFeed) _pickFeed->SetActive(false);
  if (Pickup* f = food.Get())
    if (auto* outline = f->GetComponent<Outline>()) world().Destroy(outline);
}

}  // namespace gobble
