#pragma once
// The burger-stack minigame: a sliding puzzle with its own sequence of levels. A helicopter
// lands a burger on a grid; each swipe slides it to the cell before the next wall, collecting
// the ingredients it passes; on the finish cell its layers fly one by one into the head's mouth.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/templates.h"
#include "platform/math/vec.h"
#include "platform/physics/layer_mask.h"
#include "platform/routine/routine.h"
#include "platform/tween/animation_curve.h"

namespace gobble {

class Pickup;
class Collider;
class IHeadModel;
class ICoinRewarder;
class ISplashMaker;
class TweenAnimation;
class GridMovement;
class GridStack;
class GridHelicopter;
class GridTrigger;
class GridFinisher;
class GridMouth;
class GridCam;
class GridLevel;

// On each puzzle level's root: that level's parts.
class GridRefs : public Component {
  GOBBLE_COMPONENT(GridRefs)
 public:
  ::gobble::GridMovement* _gridMovement = nullptr;
  ::gobble::GridStack* _gridStack = nullptr;
  ::gobble::GridHelicopter* _gridHelicopter = nullptr;
  ::gobble::GridTrigger* _gridTrigger = nullptr;

  ::gobble::GridMovement* GridMovement() const { return _gridMovement; }
  ::gobble::GridStack* GridStack() const { return _gridStack; }
  ::gobble::GridHelicopter* GridHelicopter() const { return _gridHelicopter; }
  ::gobble::GridTrigger* GridTrigger() const { return _gridTrigger; }
  void RemapReferences(const CloneMap& map) override;
};

// The hub: events from the puzzle level, and the end.
class GridManager : public Component {
  GOBBLE_COMPONENT(GridManager)
 public:
  Object* _signalBus = nullptr;
  Object* _coinRewarder = nullptr;  // ICoinRewarder
  LayerMask _layer;
  GridMouth* _gridMouth = nullptr;
  GridCam* _gridCam = nullptr;
  GridLevel* _gridLevel = nullptr;
  GameObject* _tutorial = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void ProvideRefs(GridRefs* refs);
  void OnMovementStart();
  void OnMovementEnd();
  void OnPickupTriggered(Pickup* pickup);
  void OnFinisherTriggered(GridFinisher* finisher);
  Vec3 GetMouthPosition();
  void OnPickupDelivered(Pickup* pickup, bool isLast);
  void SetCamPos();
  void OnHelicopterFly();
  void OnHelicopterLand();
  void OnLevelWin(LevelWinSignal);

  GridMovement* Movement() const { return _gridMovement; }
  GridStack* Stack() const { return _gridStack; }

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  ICoinRewarder* _rewarder = nullptr;
  GridMovement* _gridMovement = nullptr;
  GridStack* _gridStack = nullptr;
};

// Picks and builds the puzzle level; keeps the stored progress.
class GridLevel : public Component {
  GOBBLE_COMPONENT(GridLevel)
 public:
  static constexpr const char* PREFS_KEY = "BurgerStackLevel";
  // "StackLevels/Level N": the template of puzzle N (from 1).
  static std::string TemplatePath(int number);
  GridManager* _gridManager = nullptr;
  int _totalLevels = 1;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override { _gridManager = map.Map(_gridManager); }

  // Puzzle levels won so far.
  int Level() const;
  void SetLevel(int value);
  void IncrementLevel() { SetLevel(Level() + 1); }
  // The puzzle number built (from 1).
  int Number() const { return _number; }

 private:
  int _number = 0;
};

// The opening: waits for the first tap, lands the burger on the helipad, flies off.
class GridHelicopter : public Component {
  GOBBLE_COMPONENT(GridHelicopter)
 public:
  std::string _vfx;  // landing effect template
  GameObject* _helipad = nullptr;
  GameObject* _borgor = nullptr;
  TweenAnimation* _borgorTween = nullptr;
  TweenAnimation* _floatTween = nullptr;  // id "float"
  float _landingDuration = 1.0f;
  float _flyOffDuration = 1.0f;
  Vec3 _flyOffPosition{8, 8, 0};

  static constexpr const char* kFloatId = "float";

  void RemapReferences(const CloneMap& map) override;
  void Init(GridManager* manager);
  bool Landed() const { return _landed; }

 private:
  Routine Opening(GridManager* manager);
  bool _landed = false;
};

// The swipe-to-slide movement, on the burger.
class GridMovement : public Component {
  GOBBLE_COMPONENT(GridMovement)
 public:
  Collider* _trigger = nullptr;
  LayerMask _wallLayer;
  float _minDragDist = 0.5f;
  float _moveSpeed = 9.0f;
  float _cellSize = 1.0f;

  void Awake() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override { _trigger = map.Map(_trigger); }

  void Init(GridManager* manager);
  void Finish() { _finishLineReached = true; }
  bool CanMove() const { return _canMove; }
  bool FinishLineReached() const { return _finishLineReached; }

 private:
  bool TryHorizontal();
  bool TryVertical();
  bool TryAxis(Vec3 direction);
  void MoveTo(Vec3 target);

  bool _canMove = false;
  bool _canMoveVertical = false;
  bool _canMoveHorizontal = false;
  bool _finishLineReached = false;
  float _vertical = 0, _horizontal = 0, _absVertical = 0, _absHorizontal = 0;
  float _cellSizeCheck = 1.1f;
  GridManager* _gridManager = nullptr;
  Vec3 _targetPos;
};

// The burger's trigger volume: ingredients and the finish.
class GridTrigger : public Component {
  GOBBLE_COMPONENT(GridTrigger)
 public:
  void Init(GridManager* manager) { _gridManager = manager; }
  void OnTriggerEnter(Collider& other) override;

 private:
  GridManager* _gridManager = nullptr;
};

// The burger's layers and their wobble.
class GridStack : public Component {
  GOBBLE_COMPONENT(GridStack)
 public:
  Pickup* _burgerBase = nullptr;
  Pickup* _burgerTop = nullptr;
  float _maxAngle = 25;
  float _turnSpeed = 60;
  float _moveDamping = 0.04f;
  float _turnDamping = 0.08f;
  Vec3 _twistValue{0, 0, 0};
  Vec3 _heightValue{0, 0, 0};

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  void Add(Pickup* pickup);
  const std::vector<Pickup*>& Stack() const { return _pickups; }
  Pickup* Base() const { return _burgerBase; }

 private:
  std::vector<Pickup*> _pickups;
};

// On the finish cell: sends the layers to the mouth.
class GridFinisher : public Component {
  GOBBLE_COMPONENT(GridFinisher)
 public:
  AnimationCurve _curve;
  float _size = 0.8f;
  float _height = 2.0f;
  float _delay = 0.2f;
  float _duration = 0.5f;

  void Init(GridManager* manager, std::vector<Pickup*> layers, Pickup* bun);

 private:
  Routine Send(GridManager* manager, std::vector<Pickup*> layers, Pickup* bun);
  void SendOne(GridManager* manager, Pickup* layer, Vec3 mouth, bool last);
  bool _started = false;
};

// Eats the arriving layers with the eating head.
class GridMouth : public Component {
  GOBBLE_COMPONENT(GridMouth)
 public:
  Object* _signalBus = nullptr;
  Object* _headFactory = nullptr;  // IHeadFactory
  Object* _splashes = nullptr;     // ISplashMaker
  GameObject* _frontCamPos = nullptr;
  GameObject* _endCamPos = nullptr;
  float _foodValue = 0.04f;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  void Begin();
  void Eat(Pickup* layer, bool last);

 private:
  ISignalFireable* _signalFireable = nullptr;
  ISplashMaker* _splasher = nullptr;
  IHeadModel* _head = nullptr;
};

// The minigame's camera pose, following the burger in depth.
class GridCam : public Component {
  GOBBLE_COMPONENT(GridCam)
 public:
  GridManager* _gridManager = nullptr;
  float _zOffset = 0;
  GameObject* _target = nullptr;

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

  void SetTarget(GameObject* target);
};

}  // namespace gobble
