#pragma once
// Judging what the head eats: the mouth tastes food that flies into it, the catcher deals with
// food that missed, and the analyzer counts the tasting run and gives the level's verdict.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "head/head_interfaces.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"

namespace gobble {

class Pickup;
class ICoinRewarder;

// The verdict of a tasting run of `total` foods: trash dominates, a spicy run needs at least
// two hot foods and no trash, everything else is a happy meal.
Taste TastingVerdict(float total, int terrible, int good, int hot);

class FoodAnalyzer : public Component, public ITasteTester, public IFoodCounter {
  GOBBLE_COMPONENT(FoodAnalyzer)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _headFactory = nullptr;   // IHeadFactory
  Object* _coinRewarder = nullptr;  // ICoinRewarder
  GameObject* _camPos = nullptr;    // camera pose taken after the verdict
  float _foodValue = 0.05f;         // hunger value of one food

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void SetPickups(CannonLoadedSignal signal) { SetPickups(signal.AmmoCount); }
  void SetPickups(PipeLoadedSignal signal) { SetPickups(signal.AmmoCount); }
  void Test(Taste taste) override;
  void Count() override { Check(false); }

  int PickupsLeft() const { return _pickupsLeft; }

 private:
  void SetPickups(int ammoCount);
  void Check(bool bite);

  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IHeadFactory* _headSpawner = nullptr;
  ICoinRewarder* _rewarder = nullptr;
  float _totalPickups = 0;
  int _terribleTaste = 0;
  int _pickupsLeft = 0;
  int _goodTaste = 0;
  int _hotTaste = 0;
};

// A trigger volume at the head's mouth: food entering it is eaten once.
class Mouth : public Component {
  GOBBLE_COMPONENT(Mouth)
 public:
  Object* _foodAnalyzer = nullptr;  // ITasteTester
  Object* _splashes = nullptr;      // ISplashMaker

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  ITasteTester* _taster = nullptr;
  ISplashMaker* _splasher = nullptr;
};

// Food that ended its flight uneaten bounces off the face (or falls) and counts as missed.
class FoodCatcher : public Component {
  GOBBLE_COMPONENT(FoodCatcher)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _foodAnalyzer = nullptr;  // IFoodCounter
  GameObject* _face = nullptr;
  GameObject* _leftPos = nullptr;
  GameObject* _rightPos = nullptr;
  float _bounceDispersion = 0.5f;
  float _bounceDuration = 0.6f;
  float _bounceHeight = 1.5f;
  float _bounceScale = 1.0f;
  float _bounceSpin = 360;
  float _bounceRange = 2.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnFoodCapture(FoodCaptureSignal signal);

 private:
  Routine Catch(Ref<Pickup> food);

  ISignalObservable* _signalObservable = nullptr;
  IFoodCounter* _foodCounter = nullptr;
};

}  // namespace gobble
