#pragma once
// The coin counter: the balance in a short form (999, 1.5K, 2M), counting up with a pop on
// every change.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class Text;

// 999 -> "999", 1500 -> "1.5K", 1234567 -> "1.23M", 2000000000 -> "2B".
std::string ShortCoinText(int amount);

class CoinText : public Component {
  GOBBLE_COMPONENT(CoinText)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _coins = nullptr;  // the observed balance
  Text* _text = nullptr;
  float _textDuration = 0.5f;
  float _popDuration = 0.12f;
  float _popScale = 1.25f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnCoinsUpdate(int amount);
  void OnLevelRefresh(LevelRefreshSignal) { StopSequence(); }

  int ShownAmount() const { return _amount; }

 private:
  void StopSequence();

  ISignalObservable* _signalObservable = nullptr;
  IObservable<int>* _observableCoins = nullptr;
  SequenceHandle _sequence;
  int _amount = 0;  // last balance shown
};

// Replays the tween on its own object every time the object is shown.
class TweenAutoplayOnEnable : public Component {
  GOBBLE_COMPONENT(TweenAutoplayOnEnable)
 public:
  void OnEnable() override;

 private:
  Routine FirstPlay();
  void Replay();
  bool _playedOnce = false;
};

}  // namespace gobble
