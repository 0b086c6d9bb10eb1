#pragma once
// The mukbang minigame: the head sits at a table laid with spoons, each holding one dish; the
// player drags spoons to its mouth one at a time. The table is a fixed menu of different good
// dishes plus one spicy and one bad one, on random spoons.
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/templates.h"
#include "platform/math/vec.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/ray.h"
#include "platform/routine/routine.h"

namespace gobble {

class Pickup;
class Camera;
class Collider;
class Animator;
class AnimatorController;
class RectTransform;
class IHeadModel;
class ICoinRewarder;
class ISplashInjector;
class MukbangSpoon;
class MukbangFeeder;
class MukbangTutorial;
class MukbangHead;

// Camera and layers, the counters, the feeding results and the end.
class MukbangManager : public Component {
  GOBBLE_COMPONENT(MukbangManager)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _coinRewarder = nullptr;  // ICoinRewarder
  MukbangFeeder* _mukbangFeeder = nullptr;
  MukbangTutorial* _mukbangTutorial = nullptr;
  MukbangHead* _mukbangHead = nullptr;
  GameObject* _camPos = nullptr;
  GameObject* _mouth = nullptr;  // where a spoon over the mouth goes
  GameObject* _hud = nullptr;    // the done button
  LayerMask _foodLayer;
  float _foodValue = 0.04f;
  float _popDuration = 0.3f;
  int _doneButtonAfterFood = 3;

  int FoodCount = 0;
  bool AllowFeed = false;
  Camera* Cam = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

  GameObject* Mouth() const { return _mouth; }
  MukbangSpoon* TargetFood() const;
  int FoodEaten() const { return _foodEaten; }

  void OnSpawnComplete(Pickup* chosenFood);
  void OnFoodFeed(Pickup* pickup, bool win, std::function<void()> callback);
  void Done();
  void OnFoodPicked(bool picked);

 private:
  ISignalFireable* _signalFireable = nullptr;
  ICoinRewarder* _rewarder = nullptr;
  int _foodEaten = 0;
};

// Lays the table on creation and pops the spoons in.
class MukbangSpawner : public Component {
  GOBBLE_COMPONENT(MukbangSpawner)
 public:
  MukbangManager* _mukbangManager = nullptr;
  int _minItems = 5;
  int _maxItems = 8;
  float _popDuration = 0.25f;
  std::vector<MukbangSpoon*> _positions;
  std::vector<std::string> _goodFoods;  // dish template paths
  std::vector<std::string> _badFoods;
  std::string _spicyFood;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  Pickup* ChosenFood() const { return _chosen.Get(); }

 private:
  Pickup* Place(const std::string& dish, std::vector<int>& free);
  Routine PopIn();
  Ref<Pickup> _chosen;
};

// One spoon: follows the finger while held and springs back otherwise.
class MukbangSpoon : public Component {
  GOBBLE_COMPONENT(MukbangSpoon)
 public:
  Collider* _trigger = nullptr;
  float _damping = 0.08f;

  Pickup* Food = nullptr;
  bool PickedUp = false;
  Vec3 TargetPos;

  void Awake() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  Vec3 DefaultPos() const { return _defaultPos; }

 private:
  Vec3 _defaultPos;
  Vec3 _velocity;
};

// Picking a spoon, steering it and feeding it.
class MukbangFeeder : public Component {
  GOBBLE_COMPONENT(MukbangFeeder)
 public:
  MukbangManager* _mukbangManager = nullptr;
  LayerMask _spoonLayer;
  LayerMask _mouthLayer;
  float _pickedUpDistance = 4.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override { _mukbangManager = map.Map(_mukbangManager); }

  void TapDown();
  void TapUp();

  MukbangSpoon* TargetFood() const { return _targetFood.Get(); }
  bool Halted() const { return _halt; }
  bool InMouth() const { return _inMouth; }
  Vec2 Offset() const { return _offset; }

 private:
  Ray OffsetRay() const;
  bool _halt = false;
  bool _inMouth = false;
  Vec2 _offset;
  Ref<MukbangSpoon> _targetFood;
};

// The eating head and the splashes, as the table sees them.
class MukbangHead : public Component {
  GOBBLE_COMPONENT(MukbangHead)
 public:
  Object* _splashes = nullptr;     // ISplashInjector
  Object* _headFactory = nullptr;  // IHeadFactory
  AnimatorController* _controller = nullptr;

  void Awake() override;
  void Start() override;

  void OnFoodPicked(bool picked);
  void OnFoodFeed(Pickup* pickup, bool win, std::function<void()> callback);
  IHeadModel* Head() const { return _head; }

 private:
  ISplashInjector* _splashInjector = nullptr;
  IHeadModel* _head = nullptr;
};

// The animated hand that shows how to feed until the player first holds a spoon.
class MukbangTutorial : public Component {
  GOBBLE_COMPONENT(MukbangTutorial)
 public:
  MukbangManager* _mukbangManager = nullptr;
  GameObject* _pickFeed = nullptr;
  RectTransform* _hand = nullptr;
  Animator* _handAnim = nullptr;  // triggers "TapDown" and "TapUp"
  RectTransform* _canvas = nullptr;
  float _tutorialTapDelay = 0.35f;
  float _tutorialDragDuration = 0.8f;
  float _tutorialOutlineWidth = 4.0f;

  static constexpr const char* kTapDown = "TapDown";
  static constexpr const char* kTapUp = "TapUp";

  void RemapReferences(const CloneMap& map) override;

  void Init(Pickup* food);

 private:
  Routine Show(Ref<Pickup> food);
  Routine TutorialOff(Ref<Pickup> food);
};

}  // namespace gobble
