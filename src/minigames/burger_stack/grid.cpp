/*
 * Runs a puzzle in which a burger slides from wall to wall, gathers layers and is fed to a mouth.
 * GridLevel builds the puzzle and hands its parts to GridManager, the hub the other parts report
 * to. The helicopter's landing opens the movement, GridTrigger reports the pickups and the
 * finisher it touches, and GridFinisher then throws the stack to GridMouth piece by piece. The
 * last piece eaten fires the win, which GridManager answers by advancing the puzzle level.
 */
#include "minigames/burger_stack/grid.h"

#include <algorithm>

#include "core/signal_binding.h"
#include "head/head_interfaces.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/smooth.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/tween/tween_animation.h"
#include "platform/tween/tween_manager.h"
#include "stack/pickup.h"
#include "track/coins.h"

namespace gobble {

// ---- GridRefs ----

void GridRefs::RemapReferences(const CloneMap& map) {
  _gridMovement = map.Map(_gridMovement);
  _gridStack = map.Map(_gridStack);
  _gridHelicopter = map.Map(_gridHelicopter);
  _gridTrigger = map.Map(_gridTrigger);
}

// ---- GridManager ----

void GridManager::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _rewarder = Cast<ICoinRewarder>(_coinRewarder);
  _signalFireable->Fire(MinigameSkippableSignal(true));
}

void GridManager::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&GridManager::OnLevelWin>(this));
}

void GridManager::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&GridManager::OnLevelWin>(this));
  // Leaves the camera layer switched off when the minigame goes away.
  if (_signalFireable) _signalFireable->Fire(CamVisibilitySignal(_layer, false));
}

void GridManager::RemapReferences(const CloneMap& map) {
  _coinRewarder = map.Map(_coinRewarder);
  _gridMouth = map.Map(_gridMouth);
  _gridCam = map.Map(_gridCam);
  _gridLevel = map.Map(_gridLevel);
  _tutorial = map.Map(_tutorial);
}

void GridManager::ProvideRefs(GridRefs* refs) {
  if (!refs) return;
  // Stored before the helicopter starts, because its landing calls back into OnHelicopterLand,
  // which needs _gridMovement. The movement itself is not started here but at that landing.
  _gridMovement = refs->GridMovement();
  _gridStack = refs->GridStack();
  if (refs->GridHelicopter()) refs->GridHelicopter()->Init(this);
  if (refs->GridTrigger()) refs->GridTrigger()->Init(this);
}

void GridManager::OnMovementStart() { _signalFireable->Fire(SoundSignal(SFx::GridMove)); }
void GridManager::OnMovementEnd() { _signalFireable->Fire(SoundSignal(SFx::GridStop)); }

void GridManager::OnPickupTriggered(Pickup* pickup) {
  if (_gridStack) _gridStack->Add(pickup);
  _signalFireable->Fire(VibrationSignal(75));
  _signalFireable->Fire(SoundSignal(SFx::AmmoLoad));
}

void GridManager::OnFinisherTriggered(GridFinisher* finisher) {
  if (_gridMovement) _gridMovement->Finish();
  // Skipping is allowed from Awake until this point; from here on the stack is on its way to the
  // win.
  _signalFireable->Fire(MinigameSkippableSignal(false));
  if (finisher && _gridStack) finisher->Init(this, _gridStack->Stack(), _gridStack->Base());
}

Vec3 GridManager::GetMouthPosition() {
  // More than a getter: it stops GridCam, whose LateUpdate would keep sending its own pose over
  // the front view that Begin asks for. Without a mouth the manager's own position is the target.
  if (_gridCam) _gridCam->SetEnabled(false);
  if (!_gridMouth) return transform().position();
  _gridMouth->Begin();
  return _gridMouth->transform().position();
}

void GridManager::OnPickupDelivered(Pickup* pickup, bool isLast) {
  // Rewards once for each piece, bun included: a top, three pickups and a base give five rewards.
  if (_rewarder) _rewarder->Reward();
  if (_gridMouth) _gridMouth->Eat(pickup, isLast);
}

void GridManager::SetCamPos() {
  if (!_gridCam) return;
  const Transform& t = _gridCam->transform();
  _signalFireable->Fire(CamAdjustmentSignal(t.position(), t.rotation(), 0));
}

void GridManager::OnHelicopterFly() {
  // Called as the flight starts, so the camera keeps the distance it has to the burger at that
  // moment.
  if (_gridCam && _gridMovement) _gridCam->SetTarget(&_gridMovement->gameObject());
}

void GridManager::OnHelicopterLand() {
  if (_tutorial) _tutorial->SetActive(true);
  if (_gridMovement) _gridMovement->Init(this);
}

void GridManager::OnLevelWin(LevelWinSignal) {
  if (_gridLevel) _gridLevel->IncrementLevel();
}

// ---- GridLevel ----

std::string GridLevel::TemplatePath(int number) { return "StackLevels/Level " + std::to_string(number); }

int GridLevel::Level() const { return world().prefs().GetInt(PREFS_KEY, 0); }
void GridLevel::SetLevel(int value) { world().prefs().SetInt(PREFS_KEY, value); }

void GridLevel::Awake() {
  const int stored = Level();
  // A total of zero or less counts as one, so the random range is not empty.
  const int total = std::max(1, _totalLevels);
  // Past the last puzzle every later game plays a random one of them.
  const int index = stored >= 0 && stored < total ? stored : world().random().Range(0, total);
  // The stored level counts from 0 and the templates from 1: with 5 puzzles, stored 0 loads "Level
  // 1", and stored 5 draws an index from 0 to 4. The draw is not written back.
  _number = index + 1;
  GameObject* level = world().Instantiate(TemplatePath(_number), &transform());
  // GridRefs is looked for on the template's root object; if it is absent, ProvideRefs gets null
  // and returns.
  if (_gridManager && level) _gridManager->ProvideRefs(level->GetComponent<GridRefs>());
}

// ---- GridHelicopter ----

void GridHelicopter::RemapReferences(const CloneMap& map) {
  _helipad = map.Map(_helipad);
  _borgor = map.Map(_borgor);
  _borgorTween = map.Map(_borgorTween);
  _floatTween = map.Map(_floatTween);
}

void GridHelicopter::Init(GridManager* manager) { StartRoutine(Opening(manager)); }

Routine GridHelicopter::Opening(GridManager* manager) {
  Input& input = world().input();
  TweenManager& tweens = world().tweens();
  co_await NextFrame{};  // a press from before the minigame does not count
  co_await WaitUntil{[&input] { return input.GetMouseButtonDown(0); }};
  manager->OnHelicopterFly();
  // The idle motion is stopped before the positions are read, or its tweens would pull against the
  // landing moves on the same transforms.
  tweens.KillById(kFloatId);
  if (_borgor) tweens.KillAll(&_borgor->transform());
  if (_floatTween) world().Destroy(_floatTween);
  if (_borgorTween) world().Destroy(_borgorTween);
  _floatTween = nullptr;
  _borgorTween = nullptr;
  if (_helipad && _borgor) {
    const Vec3 pad = _helipad->transform().localPosition();
    const Vec3 heli = transform().localPosition();
    const Vec3 burger = _borgor->transform().localPosition();
    TweenHandle carry = tweens.MoveLocal(_borgor->transform(), pad, _landingDuration);
    // Keeps the helicopter's height above the burger: with the pad at 0, the helicopter at 5 and
    // the burger at 3, they end at 2 and 0. The local positions are mixed here, so the three
    // objects need a common parent space.
    TweenHandle fly = tweens.MoveLocal(transform(), {pad.x, pad.y + heli.y - burger.y, pad.z}, _landingDuration);
    co_await WaitUntil{[carry, fly] { return !carry.IsActive() && !fly.IsActive(); }};
  }
  _landed = true;
  // Play opens now, while the helicopter is still flying off.
  manager->OnHelicopterLand();
  if (!_vfx.empty() && _helipad) world().Instantiate(_vfx, _helipad->transform().position(), Quat::Identity());
  TweenHandle off = tweens.MoveLocal(transform(), _flyOffPosition, _flyOffDuration).SetEase(Ease::InQuad);
  co_await WaitUntil{[off] { return !off.IsActive(); }};
  world().Destroy(&gameObject());
}

// ---- GridMovement ----

void GridMovement::Awake() { _cellSizeCheck = _cellSize + 0.1f; }

void GridMovement::Init(GridManager* manager) {
  _gridManager = manager;
  // The trigger is switched on only with the movement, so nothing is picked up through it while
  // the burger is being carried in.
  if (_trigger) _trigger->SetEnabled(true);
  _canMove = true;
}

void GridMovement::Update() {
  if (!_canMove || _finishLineReached || !_gridManager) return;
  Input& input = world().input();
  if (!input.GetMouseButton(0)) return;
  _horizontal = input.GetAxis("Mouse X");
  _vertical = input.GetAxis("Mouse Y");
  _absHorizontal = std::abs(_horizontal);
  _absVertical = std::abs(_vertical);
  _canMoveHorizontal = _absHorizontal >= _minDragDist;
  _canMoveVertical = _absVertical >= _minDragDist;
  // The stronger drag axis is tried first, a tie going to the horizontal, and the other one only
  // if it also reaches _minDragDist. With a minimum of 0.3, a drag of (0.6, -0.4) tries right,
  // then back if right is blocked; with a minimum of 0.5 it stops after right.
  if (_absHorizontal >= _absVertical) {
    if (_canMoveHorizontal) TryHorizontal();
  } else if (_canMoveVertical) {
    TryVertical();
  }
}

bool GridMovement::TryHorizontal() {
  if (TryAxis(_horizontal > 0 ? Vec3::Right() : Vec3::Left())) return true;
  return _canMoveVertical && TryAxis(_vertical > 0 ? Vec3::Forward() : Vec3::Back());
}

bool GridMovement::TryVertical() {
  if (TryAxis(_vertical > 0 ? Vec3::Forward() : Vec3::Back())) return true;
  return _canMoveHorizontal && TryAxis(_horizontal > 0 ? Vec3::Right() : Vec3::Left());
}

bool GridMovement::TryAxis(Vec3 direction) {
  const Vec3 at = transform().position();
  RaycastHit hit;
  // A direction with no wall on _wallLayer gives no move, so the puzzle has to be walled in.
  if (!world().physics().Raycast(Ray(at, direction), 1e4f, _wallLayer, hit) || !hit.gameObject) return false;
  const Vec3 wall = hit.gameObject->transform().position();
  // Measured to the centre of the wall's object, not to the point hit, and along the direction
  // only, so a sideways offset does not count. With cells of 1 and a wall 4 ahead, the burger
  // stops 3 ahead.
  const float along = Dot(wall - at, direction);
  // _cellSizeCheck is a cell plus 0.1, which absorbs rounding: with cells of 1, a wall at 1.0001
  // still blocks.
  if (along <= _cellSizeCheck) return false;  // the wall is in the next cell
  Vec3 target = at + direction * (along - _cellSize);
  MoveTo(target);
  return true;
}

void GridMovement::MoveTo(Vec3 target) {
  // Closed until the tween completes, so a held drag cannot start a second slide midway.
  _canMove = false;
  _targetPos = target;
  _gridManager->OnMovementStart();
  // The tween may outlast this object, so the callback goes through a Ref instead of this.
  Ref<GridMovement> self(this);
  world().tweens().Move(transform(), target, _moveSpeed).SetSpeedBased().SetEase(Ease::InQuad).OnComplete([self] {
    if (GridMovement* m = self.Get()) {
      m->_canMove = true;
      if (m->_gridManager) m->_gridManager->OnMovementEnd();
    }
  });
}

// ---- GridTrigger ----

void GridTrigger::OnTriggerEnter(Collider& other) {
  if (!_gridManager) return;
  GameObject& go = other.gameObject();
  // Looked up through the parents because the collider may sit on a child. The finisher is tested
  // first, so an object under both counts as the finisher alone.
  if (auto* finisher = go.GetComponentInParent<GridFinisher>()) {
    _gridManager->OnFinisherTriggered(finisher);
    return;
  }
  if (auto* pickup = go.GetComponentInParent<Pickup>()) _gridManager->OnPickupTriggered(pickup);
}

// ---- GridStack ----

void GridStack::Awake() {
  // The list runs from the lowest layer to the highest. Add also inserts at the front, so the top
  // stays last and each new pickup goes in right above the base: [newest, oldest, top].
  if (_burgerTop) _pickups.insert(_pickups.begin(), _burgerTop);
}

void GridStack::RemapReferences(const CloneMap& map) {
  _burgerBase = map.Map(_burgerBase);
  _burgerTop = map.Map(_burgerTop);
}

void GridStack::Add(Pickup* pickup) {
  // The world pose is kept, so LateUpdate eases the layer in from where it lay.
  pickup->transform().SetParent(&transform(), true);
  // A collected layer must not set off the trigger again.
  if (Collider* c = pickup->TriggerCollider()) c->SetEnabled(false);
  pickup->Init();
  _pickups.insert(_pickups.begin(), pickup);
}

// Walks the stack upwards, each layer following the one below, which has already moved this frame;
// that carries the sway up the stack. The damping velocities live on the layer, so each keeps its
// own motion when new ones are inserted.
void GridStack::LateUpdate() {
  if (!_burgerBase) return;
  const float dt = world().time().deltaTime;
  const Transform* below = &_burgerBase->transform();
  float belowHeight = _burgerBase->Height();
  for (Pickup* layer : _pickups) {
    // A layer on its way to the mouth is skipped, since its pose belongs to the jump.
    if (!layer || layer == _burgerBase || layer->CapturedByCannon()) continue;
    Transform& t = layer->transform();
    const Vec3 at = t.position();
    const Vec3 under = below->position();
    const Vec3 angles = t.eulerAngles();
    // The layer leans by how far it trails the one below: an offset of 0.2 with _turnSpeed 100
    // asks for 20 degrees, cut to 15 if _maxAngle is 15.
    float z = SmoothDampAngle(angles.z, Clamp((under.x - at.x) * _turnSpeed, -_maxAngle, _maxAngle), layer->AngleVelocityZ, _turnDamping, dt);
    float x = SmoothDampAngle(angles.x, Clamp((at.z - under.z) * _turnSpeed, -_maxAngle, _maxAngle), layer->AngleVelocityX, _turnDamping, dt);
    t.SetRotation(Quat::Euler({x, _twistValue.y, z}));
    // Taken in the space of the layer below, so its tilt also shifts this one.
    Vec3 target = below->TransformPoint({_heightValue.x, belowHeight, _heightValue.z});
    t.SetPosition(SmoothDamp(at, target, layer->Velocity, _moveDamping, dt));
    below = &t;
    belowHeight = layer->Height();
  }
}

// ---- GridFinisher ----

void GridFinisher::Init(GridManager* manager, std::vector<Pickup*> layers, Pickup* bun) {
  // A finisher touched again must not throw the same stack twice.
  if (_started) return;
  _started = true;
  StartRoutine(Send(manager, std::move(layers), bun));
}

Routine GridFinisher::Send(GridManager* manager, std::vector<Pickup*> layers, Pickup* bun) {
  const Vec3 mouth = manager->GetMouthPosition();
  // The throws are spread over many frames, so each layer is held by a Ref and left out if it has
  // gone by its turn.
  std::vector<Ref<Pickup>> refs(layers.begin(), layers.end());
  // Goes from the top of the burger down; testing before the decrement keeps the unsigned index
  // from wrapping at 0, and an empty list goes straight to the bun.
  for (size_t i = refs.size(); i-- > 0;) {
    if (Pickup* layer = refs[i].Get()) SendOne(manager, layer, mouth, false);
    co_await WaitSeconds{_delay};
  }
  // The base alone is sent as the last piece, and that flag is what makes GridMouth::Eat fire the
  // win.
  if (bun) SendOne(manager, bun, mouth, true);
}

void GridFinisher::SendOne(GridManager* manager, Pickup* layer, Vec3 mouth, bool last) {
  // Captured before the tweens start, so that GridStack lets go of it.
  layer->Capture();
  TweenManager& tweens = world().tweens();
  Transform& t = layer->transform();
  // Relative to the present scale: _size 0.5 on a layer at 0.8 gives 0.4. Only x is read, so the
  // layer should be scaled evenly.
  float size = _size * t.localScale().x;
  TweenHandle jump = tweens.Jump(t, mouth, _height, _duration);
  TweenHandle turn = tweens.Rotate(t, Quat::Identity(), _duration);
  TweenHandle shrink = tweens.Scale(t, size, _duration);
  if (_curve.length() > 0) {
    jump.SetEase(_curve);
    turn.SetEase(_curve);
    shrink.SetEase(_curve);
  }
  Ref<Pickup> food(layer);
  Ref<GridManager> hub(manager);
  // The three tweens play together and delivery follows once they are done; if the layer or the
  // manager has gone by then, nothing is delivered.
  tweens.Sequence().SetTarget(layer).Append(jump).Join(turn).Join(shrink).OnComplete([food, hub, last] {
    Pickup* p = food.Get();
    GridManager* m = hub.Get();
    if (p && m) m->OnPickupDelivered(p, last);
  });
}

// ---- GridMouth ----

void GridMouth::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _splasher = Cast<ISplashMaker>(_splashes);
  if (auto* factory = Cast<IHeadFactory>(_headFactory)) _head = factory->Head();
}

void GridMouth::RemapReferences(const CloneMap& map) {
  _headFactory = map.Map(_headFactory);
  _splashes = map.Map(_splashes);
  _frontCamPos = map.Map(_frontCamPos);
  _endCamPos = map.Map(_endCamPos);
}

void GridMouth::Begin() {
  if (!_frontCamPos) return;
  const Transform& t = _frontCamPos->transform();
  _signalFireable->Fire(CamAdjustmentSignal(t.position(), t.rotation(), 0));
}

void GridMouth::Eat(Pickup* layer, bool last) {
  // Hidden, not destroyed, as its paint is still read on the next line.
  layer->gameObject().SetActive(false);
  if (_splasher) _splasher->Splash(layer->Paint());
  _signalFireable->Fire(SoundSignal(SFx::FaceGulp));
  _signalFireable->Fire(FoodEatenSignal(_foodValue));
  // Earlier pieces only make the head bite; the closing reaction, the win and the end camera wait
  // for the last one.
  if (!last) {
    if (_head) _head->Bite();
    return;
  }
  if (_head) _head->Eat(Taste::Normal);
  _signalFireable->Fire(LevelWinSignal());
  if (_endCamPos) {
    const Transform& t = _endCamPos->transform();
    _signalFireable->Fire(CamAdjustmentSignal(t.position(), t.rotation(), 0));
  }
}

// ---- GridCam ----

void GridCam::Awake() {
  // SetCamPos fires a signal, so GridManager must have woken before this camera.
  if (_gridManager) _gridManager->SetCamPos();
}

void GridCam::RemapReferences(const CloneMap& map) {
  _gridManager = map.Map(_gridManager);
  _target = map.Map(_target);
}

void GridCam::SetTarget(GameObject* target) {
  _target = target;
  // With the target at z 10 and the camera at 4 the offset is 6, so a target at 13 puts the camera
  // at 7. A null target stops the following.
  if (target) _zOffset = target->transform().position().z - transform().position().z;
}

// Runs late so that the target has already moved this frame. Only z follows; the new pose reaches
// the real camera through the manager's signal.
void GridCam::LateUpdate() {
  if (!_target) return;
  Vec3 at = transform().position();
  transform().SetPosition({at.x, at.y, _target->transform().position().z - _zOffset});
  if (_gridManager) _gridManager->SetCamPos();
}

}  // namespace gobble
