/*
 * Shows and hides the lose panel on bus signals and turns its two buttons into signals. Neither
 * button hides the panel itself: each fires an ad signal carrying a callback, and the revive or
 * refresh signal fired by that callback comes back here and closes it.
 */
#include "screens/lose_ui_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_animation.h"

namespace gobble {

void LoseUiHandler::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _signalObservable = Cast<ISignalObservable>(_signalBus);
}

void LoseUiHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&LoseUiHandler::OnLevelLose>(this));
  b->Subscribe(BindSignal<&LoseUiHandler::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&LoseUiHandler::OnPlayerRevive>(this));
}

void LoseUiHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&LoseUiHandler::OnLevelLose>(this));
  b->Unsubscribe(BindSignal<&LoseUiHandler::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&LoseUiHandler::OnPlayerRevive>(this));
}

void LoseUiHandler::RemapReferences(const CloneMap& map) {
  _panel = map.Map(_panel);
  _tween = map.Map(_tween);
}

void LoseUiHandler::RevivePlayer() {
  RewindTween();
  // The callback captures the bus pointer rather than this handler, so it does not need the
  // handler to exist still.
  ISignalFireable* fireable = _signalFireable;
  _signalFireable->Fire(RewardedSignal("Level_Revive", [fireable] { fireable->Fire(PlayerReviveSignal()); }));
}

void LoseUiHandler::LoseLevel() {
  RewindTween();
  // Goes out at once, ahead of the ad signal; the level refresh waits for the callback.
  _signalFireable->Fire(PlayerDieSignal());
  ISignalFireable* fireable = _signalFireable;
  _signalFireable->Fire(InterstitialSignal("Level_Fail", [fireable] { fireable->Fire(LevelRefreshSignal()); }));
}

void LoseUiHandler::RewindTween() {
  if (_tween) _tween->Rewind();
}

}  // namespace gobble
