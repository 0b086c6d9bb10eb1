#pragma once
// The hunger meter: the long-term bar that the food of each won level fills. Its fill is stored;
// a full meter unlocks the next face and starts again from empty.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/physics/layer_mask.h"
#include "platform/routine/routine.h"

namespace gobble {

class IMeterView;
class IHungerView;
class IPopable;

class Hunger : public Component {
  GOBBLE_COMPONENT(Hunger)
 public:
  static constexpr const char* PREFS_KEY = "Hunger";

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _hungerUiHandler = nullptr;  // IHungerView
  Object* _levelNumber = nullptr;      // zero-based
  Object* _inAppReview = nullptr;      // IPopable, may be absent
  LayerMask _endPlayerLayer;           // drawn above the interface while the screen shows
  float _incrementOnRewarded = 0.25f;
  float _incrementOnLevel1 = 0.1f;
  float _fillDuration = 0.6f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Bound to the rewarded top-up button.
  void ExtraReward();

  void OnMeterSpawned(MeterSpawnedSignal signal);
  void OnFoodEaten(FoodEatenSignal signal);
  void OnLevelWin(LevelWinSignal);
  void OnLevelRefresh(LevelRefreshSignal);

  // The committed fill, normally 0..1.
  float HungerMeter() const;
  float FillAmountThisShift() const { return _fillAmountThisShift; }

 private:
  void SetHungerMeter(float value);
  IMeterView* View() const;
  Object* ViewTarget();
  Routine Commit();
  void MeterFull();

  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  IHungerView* _hungerView = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  IPopable* _review = nullptr;
  Ref<Object> _reviewObject;
  bool _reviewIsObject = false;
  float _fillAmountThisShift = 0;
  IMeterView* _meterView = nullptr;
  Ref<Object> _meterViewObject;  // the view may go with its minigame
  bool _meterViewIsObject = false;
};

}  // namespace gobble
