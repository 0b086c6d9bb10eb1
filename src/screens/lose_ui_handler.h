#pragma once
// The lose panel: up from a loss until a revive or a level refresh. Revive pays with a
// rewarded ad; giving up always goes on to the same level again.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class TweenAnimation;

class LoseUiHandler : public Component {
  GOBBLE_COMPONENT(LoseUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  GameObject* _panel = nullptr;
  TweenAnimation* _tween = nullptr;  // the panel's own show animation

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void OnLevelLose(LevelLoseSignal) { Show(true); }
  void OnLevelRefresh(LevelRefreshSignal) { Show(false); }
  void OnPlayerRevive(PlayerReviveSignal) { Show(false); }

  // Bound to the buttons.
  void RevivePlayer();
  void LoseLevel();

 private:
  void Show(bool on) {
    if (_panel) _panel->SetActive(on);
  }
  void RewindTween();

  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
