/*
 * Turns an award into coins that fly across the UI, with the credit carried as a callback by one
 * of them. CoinRewarder fires the signal, and CoinSpawner converts the award point and the counter
 * to layer coordinates, takes coins from its free list or creates them, and starts each with
 * Coin::Init. On arrival a coin plays its sound, credits, pops, hides and hands itself back
 * through the final callback. A level refresh cuts the flights short but still pays what is
 * pending.
 */
#include "track/coins.h"

#include <algorithm>

#include "core/global_values.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tweens.h"

namespace gobble {

void Coins::Awake() {
  _getCoins = Cast<IReadable<int>>(_coins);
  _setCoins = Cast<IWriteable<int>>(_coins);
}

void CoinRewarder::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void CoinRewarder::Reward() { _signalFireable->Fire(CoinRewardSignal(transform().position(), _amount)); }

// ---- Coin ----

void Coin::Awake() {
  _rect = GetComponent<RectTransform>();
  if (!_rect) _rect = gameObject().AddComponent<RectTransform>();
}

void Coin::RemapReferences(const CloneMap& map) { _trail = map.Map(_trail); }

void Coin::Show(bool on) {
  gameObject().SetActive(on);
  if (_trail) _trail->SetActive(on);
}

void Coin::Activate(Vec2 origin, Callback incrementCallback) {
  // Ends any earlier sequence first, so it cannot keep moving the coin during the new flight.
  _sequence.Kill();
  _rect->SetAnchoredPosition(origin);
  _incrementAction = std::move(incrementCallback);
  Show(true);
}

void Coin::Credit() {
  // The callback is moved out and the member cleared before the call, so a second Credit, even one
  // made from inside the callback, finds nothing to pay. The explicit null is needed because a
  // moved-from std::function is not guaranteed to be empty.
  Callback credit = std::move(_incrementAction);
  _incrementAction = nullptr;
  if (credit) GuardedCall(this, "CoinCredit", credit);
}

// Adds the ending both kinds of flight share: sound and credit on arrival, then the pop, then the
// return. The coin is hidden before the final callback runs, so it is already inactive when it
// joins the free list.
void Coin::Finish(SequenceHandle sequence, float popUpScale, float popDuration, Callback soundCallback,
                  FinalCallback finalCallback) {
  Coin* self = this;
  sequence
      .AppendCallback([self, soundCallback] {
        if (soundCallback) soundCallback();
        self->Credit();
      })
      .Append(TweenScale(*_rect, popUpScale, popDuration).SetEase(Ease::InBack))
      .OnComplete([self, finalCallback] {
        self->Show(false);
        if (finalCallback) finalCallback(self);
      });
  _sequence = sequence;
}

void Coin::Init(Vec2 origin, Vec2 target, float curvePower, float moveDuration, float popUpScale, float popDuration,
                Callback incrementCallback, Callback soundCallback, FinalCallback finalCallback) {
  Activate(origin, std::move(incrementCallback));
  SequenceHandle s = world().tweens().Sequence().SetTarget(this);
  // The coin reaches full size in the first quarter of the flight: 0.15 of 0.6 seconds.
  s.Append(TweenJumpAnchoredPosition(*_rect, target, curvePower, moveDuration))
      .Join(TweenScale(*_rect, 1.0f, moveDuration * 0.25f));
  Finish(s, popUpScale, popDuration, std::move(soundCallback), std::move(finalCallback));
}

void Coin::Init(Vec2 origin, Vec2 target1, float moveDuration1, float delay, Vec2 target2, float moveDuration2,
                float popUpScale, float popDuration, Callback incrementCallback, Callback soundCallback,
                FinalCallback finalCallback) {
  Activate(origin, std::move(incrementCallback));
  SequenceHandle s = world().tweens().Sequence().SetTarget(this);
  // The legs run one after another: times of 0.3, 0.15 and 0.6 bring the coin to the counter, and
  // its credit, after 1.05 seconds.
  s.Append(TweenAnchoredPosition(*_rect, target1, moveDuration1))
      .Join(TweenScale(*_rect, 1.0f, moveDuration1))
      .AppendInterval(delay)
      .Append(TweenAnchoredPosition(*_rect, target2, moveDuration2));
  Finish(s, popUpScale, popDuration, std::move(soundCallback), std::move(finalCallback));
}

// A killed sequence does not reach its arrival step, so the pending credit is paid here. The final
// callback does not run either, which leaves it to the caller to put the coin back on the free
// list.
void Coin::Refresh() {
  Credit();
  Show(false);
  _sequence.Kill();
}

// ---- CoinSpawner ----

void CoinSpawner::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _coinsIncrement = Cast<ICoinIncrementable>(_coinsHandler);
}

void CoinSpawner::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&CoinSpawner::Reward>(this));
  _signalObservable->Subscribe(BindSignal<&CoinSpawner::OnLevelRefresh>(this));
}

void CoinSpawner::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&CoinSpawner::Reward>(this));
  _signalObservable->Unsubscribe(BindSignal<&CoinSpawner::OnLevelRefresh>(this));
}

void CoinSpawner::Start() {
  if (auto* cam = Cast<IReadable<Camera*>>(_uiCam)) _cam = cam->Value();
}

void CoinSpawner::RemapReferences(const CloneMap& map) {
  _target = map.Map(_target);
  _layer = map.Map(_layer);
}

Vec2 CoinSpawner::ToLayer(Vec2 screenPoint) const {
  Vec2 local;
  ScreenPointToLocalPointInRectangle(*_layer, screenPoint, local);
  return local;
}

// Takes the longest-waiting free coin, dropping entries whose coin no longer exists, and
// instantiates one when the list runs out. The coin is recorded as in flight before the caller
// starts it.
Coin* CoinSpawner::TakeCoin() {
  Coin* coin = nullptr;
  while (!coin && !_coins.empty()) {
    coin = _coins.front().Get();
    _coins.pop_front();
  }
  if (!coin) {
    GameObject* clone = world().Instantiate(_coinTemplate, &transform());
    coin = clone->GetComponent<Coin>();
    if (!coin) throw std::runtime_error("coin template \"" + _coinTemplate + "\" has no Coin");
  }
  _tempCoins.emplace_back(coin);
  return coin;
}

void CoinSpawner::ReturnCoin(Coin* coin) {
  // Searched for rather than taken from the front, as coins with different timings can land out of
  // launch order.
  auto it = std::find(_tempCoins.begin(), _tempCoins.end(), coin);
  if (it != _tempCoins.end()) _tempCoins.erase(it);
  _coins.emplace_back(coin);
}

void CoinSpawner::Reward(CoinRewardSignal signal) {
  // Without a camera the coins start from screen point (0, 0).
  Vec3 screen = _cam ? _cam->WorldToScreenPoint(signal.Point) : Vec3{};
  Vec2 origin = ToLayer({screen.x, screen.y});
  Vec2 counter = _target ? ToLayer(WorldToScreenPoint(_target->worldPosition())) : Vec2{};
  CoinSpawner* self = this;
  ICoinIncrementable* coins = _coinsIncrement;
  ISignalFireable* fire = _signalFireable;
  int amount = signal.Amount;
  auto back = [self](Coin* c) { self->ReturnCoin(c); };
  // Runs when the coin lands, so it holds its own copies of the handler pointer and the amount
  // instead of referring to this call's locals.
  auto credit = [coins, amount] { coins->Increment(amount); };

  // A single unit flies straight to the counter on an arc of random height, bulging to either side
  // of the line; larger awards burst first.
  if (amount == 1) {
    Coin* coin = TakeCoin();
    float curve = world().random().Range(-_curvePower, _curvePower);
    coin->Init(origin, counter, curve, _moveDuration, _popUpScale, _popDuration, credit,
               [fire] { fire->Fire(SoundSignal(SFx::Coin)); }, back);
    return;
  }
  // Halves round to the even neighbour: a curve value of 2.5 shows 2 coins, 3.5 shows 4.
  int n = RoundHalfEven(_coinAmountCurve.Evaluate(static_cast<float>(amount)));
  for (int i = 0; i < n; ++i) {
    Coin* coin = TakeCoin();
    Vec2 burst = world().random().InsideUnitCircle() * _spawnRadius;
    Coin::Callback increment, sound;
    // The first coin carries the whole award and its sound.
    if (i == 0) {
      // The other coins keep empty callbacks, which are skipped on arrival. An award of 10 shown
      // as 6 coins is credited once, as 10.
      increment = credit;
      sound = [fire, amount] { fire->Fire(SoundsSignal(SFx::Coin, amount)); };
    }
    coin->Init(origin, burst, _radiusMoveDuration, _delayAfterRadiusMove, counter, _moveDuration, _popUpScale,
               _popDuration, increment, sound, back);
  }
}

void CoinSpawner::OnLevelRefresh(LevelRefreshSignal) {
  // Nothing in flight is lost: a pending credit is paid now.
  std::vector<Ref<Coin>> flying;
  // Swapped out before the loop because Refresh runs credit callbacks: a coin launched from one
  // would go into the emptied member list and leave this iteration valid.
  flying.swap(_tempCoins);
  for (Ref<Coin>& r : flying) {
    if (Coin* c = r.Get()) {
      c->Refresh();
      _coins.emplace_back(c);
    }
  }
}

}  // namespace gobble
