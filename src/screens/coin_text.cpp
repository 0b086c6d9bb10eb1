/*
 * Keeps a coin label in step with an observed balance, and replays a tween when its object is
 * shown. CoinText reads the balance once in Awake, then follows changes through a subscription
 * held while it is enabled. A change first finishes the running sequence, then counts from the
 * last amount to the new one, and a level refresh finishes it too.
 */
#include "screens/coin_text.h"

#include "core/signal_binding.h"
#include "platform/device/number_format.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

namespace gobble {

std::string ShortCoinText(int amount) {
  // Negative amounts also take this path and are written in full.
  if (amount < 1000) return std::to_string(amount);
  float q;
  const char* suffix;
  if (amount < 1'000'000) {
    q = static_cast<float>(amount) / 1000.0f;
    suffix = "K";
  } else if (amount < 1'000'000'000) {
    q = static_cast<float>(amount) / 1'000'000.0f;
    suffix = "M";
  } else {
    q = static_cast<float>(amount) / 1'000'000'000.0f;
    suffix = "B";
  }
  // The format drops trailing zeros: 1050 gives 1.05 and "1.05K", while 2000 gives "2K".
  return FormatNumber(q, "0.##") + suffix;
}

void CoinText::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _observableCoins = Cast<IObservable<int>>(_coins);
  // Starting from the real balance makes the first change count up from there and not from zero.
  if (auto* balance = Cast<IReadable<int>>(_coins)) _amount = balance->Value();
  if (_text) _text->SetText(ShortCoinText(_amount));
}

void CoinText::OnEnable() {
  if (_observableCoins) _observableCoins->Subscribe(IObservable<int>::Callback::Bind<&CoinText::OnCoinsUpdate>(this));
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&CoinText::OnLevelRefresh>(this));
}

void CoinText::OnDisable() {
  // The callback is built anew from the same method and object that were given to Subscribe.
  if (_observableCoins) _observableCoins->Unsubscribe(IObservable<int>::Callback::Bind<&CoinText::OnCoinsUpdate>(this));
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&CoinText::OnLevelRefresh>(this));
}

void CoinText::RemapReferences(const CloneMap& map) { _text = map.Map(_text); }

void CoinText::StopSequence() {
  if (!_sequence.IsActive()) return;
  // Killing with completion jumps to the end values; the scale is then set back to normal so that
  // the next pop does not start from a swollen label.
  _sequence.Kill(true);
  if (_text) _text->transform().SetLocalScale({1, 1, 1});
}

void CoinText::OnCoinsUpdate(int amount) {
  StopSequence();
  if (!_text) {
    // Without a label there is nothing to animate, but the amount is still tracked for
    // ShownAmount.
    _amount = amount;
    return;
  }
  SequenceHandle s = world().tweens().Sequence().SetTarget(_text);
  // The pop runs alongside the count: two yoyo loops of 0.12 s go up and back, 0.24 s of the
  // default 0.5 s.
  s.Append(TweenCounter(*_text, _amount, amount, _textDuration, ShortCoinText))
      .Join(TweenScale(*_text, _popScale, _popDuration).SetLoops(2, LoopType::Yoyo));
  _sequence = s;
  // Stored at once, not when the count ends: going from 10 to 15 and then to 20 in mid-count, the
  // second count starts at 15.
  _amount = amount;
}

// ---- TweenAutoplayOnEnable ----

void TweenAutoplayOnEnable::OnEnable() {
  if (_playedOnce) {
    Replay();
    return;
  }
  // The first showing waits a frame, so the screen's layout is in place before it moves.
  StartRoutine(FirstPlay());
}

Routine TweenAutoplayOnEnable::FirstPlay() {
  co_await NextFrame{};
  Replay();
  // Marked only after the wait, so an enable before that takes the delayed path again.
  _playedOnce = true;
}

void TweenAutoplayOnEnable::Replay() {
  if (auto* tween = GetComponent<TweenAnimation>()) tween->Restart();
}

}  // namespace gobble
