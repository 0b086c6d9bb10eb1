#pragma once
// The coin balance and the coins that fly to the counter. An award is announced with
// CoinRewardSignal at a world point; the spawner flies coins from there to the counter on the
// screen, and the balance is credited when the first coin of the award arrives.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/stored_limits.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class Camera;
class RectTransform;

class ICoinIncrementable {
 public:
  virtual ~ICoinIncrementable() = default;
  // Credits `amount` award units.
  virtual void Increment(int amount) = 0;
};

class ICoinRewarder {
 public:
  virtual ~ICoinRewarder() = default;
  virtual void Reward() = 0;
};

// Writes the stored balance.
class Coins : public Component, public ICoinIncrementable {
  GOBBLE_COMPONENT(Coins)
 public:
  // Scene data.
  Object* _coins = nullptr;  // the stored, observable balance
  int _coinValue = 1;        // coins per awarded unit

  void Awake() override;
  void Increment(int amount) override {
    SetAmount(SaturatingAdd(Amount(), static_cast<int64_t>(amount) * _coinValue, 0, kMaxCoins));
  }

 private:
  int Amount() const { return _getCoins->Value(); }
  void SetAmount(int value) { _setCoins->SetValue(value); }
  IReadable<int>* _getCoins = nullptr;
  IWriteable<int>* _setCoins = nullptr;
};

// An award source in the world: its position is where the coins appear.
class CoinRewarder : public Component, public ICoinRewarder {
  GOBBLE_COMPONENT(CoinRewarder)
 public:
  Object* _signalBus = nullptr;
  int _amount = 1;

  void Awake() override;
  void Reward() override;

 private:
  ISignalFireable* _signalFireable = nullptr;
};

// One coin image on the coin layer. Positions are anchored positions in the layer.
class Coin : public Component {
  GOBBLE_COMPONENT(Coin)
 public:
  using Callback = std::function<void()>;
  using FinalCallback = std::function<void(Coin*)>;

  GameObject* _trail = nullptr;  // scene data

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  // Single flight: an arc `curvePower` high (negative: below the line) to `target`.
  void Init(Vec2 origin, Vec2 target, float curvePower, float moveDuration, float popUpScale, float popDuration,
            Callback incrementCallback, Callback soundCallback, FinalCallback finalCallback);
  // Two legs: to `target1`, a pause, then on to `target2`.
  void Init(Vec2 origin, Vec2 target1, float moveDuration1, float delay, Vec2 target2, float moveDuration2,
            float popUpScale, float popDuration, Callback incrementCallback, Callback soundCallback,
            FinalCallback finalCallback);
  // Credits a pending increment, hides the coin and drops its flight.
  void Refresh();

  bool InFlight() const { return _sequence.IsActive(); }
  RectTransform& Rect() const { return *_rect; }

 private:
  void Activate(Vec2 origin, Callback incrementCallback);
  void Show(bool on);
  void Credit();
  void Finish(SequenceHandle sequence, float popUpScale, float popDuration, Callback soundCallback,
              FinalCallback finalCallback);

  RectTransform* _rect = nullptr;
  SequenceHandle _sequence;
  Callback _incrementAction;  // the pending credit, invoked at most once
};

// Pools coins on the coin layer and launches them for every award.
class CoinSpawner : public Component {
  GOBBLE_COMPONENT(CoinSpawner)
 public:
  // Scene data. The spawner's own object is the coin layer (its rectangle is `_layer`).
  Object* _signalBus = nullptr;
  Object* _uiCam = nullptr;        // projects award points to the screen
  Object* _coinsHandler = nullptr;  // ICoinIncrementable
  std::string _coinTemplate;        // template path of a Coin
  RectTransform* _target = nullptr; // the counter the coins fly to
  RectTransform* _layer = nullptr;
  float _curvePower = 150;
  float _moveDuration = 0.6f;
  float _popUpScale = 1.3f;
  float _popDuration = 0.15f;
  float _spawnRadius = 120;
  float _radiusMoveDuration = 0.3f;
  float _delayAfterRadiusMove = 0.15f;
  AnimationCurve _coinAmountCurve;  // award amount -> coins shown

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void RemapReferences(const CloneMap& map) override;

  void Reward(CoinRewardSignal signal);
  void OnLevelRefresh(LevelRefreshSignal);

  int FreeCoins() const { return static_cast<int>(_coins.size()); }
  int CoinsInFlight() const { return static_cast<int>(_tempCoins.size()); }

 private:
  Coin* TakeCoin();
  void ReturnCoin(Coin* coin);
  Vec2 ToLayer(Vec2 screenPoint) const;

  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
  ICoinIncrementable* _coinsIncrement = nullptr;
  std::deque<Ref<Coin>> _coins;     // free
  std::vector<Ref<Coin>> _tempCoins;  // in flight, in launch order
  Camera* _cam = nullptr;
};

}  // namespace gobble
