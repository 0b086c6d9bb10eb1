#pragma once
// The start prompt: a touch anywhere while it shows starts the run.
#include <functional>
#include <vector>

#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class StartUiHandler : public Component {
  GOBBLE_COMPONENT(StartUiHandler)
 public:
  Object* _signalBus = nullptr;
  GameObject* _panel = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void OnClick();
  void OnLevelRefresh(LevelRefreshSignal) { Show(true); }
  void OnPlayerRevive(PlayerReviveSignal) { Show(true); }
  void OnNoInput(MovementHaltSignal) { Show(true); }
  void OnFinishLineHit(FinishLineSignal) { Show(false); }
  void OnFalseNoInput(MovementStartSignal) { Show(false); }
  // The prompt has done its job once the run starts (the idle-stop observer that would hide it
  // is absent unless idle stops are switched on).
  void OnLevelStart(LevelStartSignal) { Show(false); }

 private:
  void Show(bool on) {
    if (_panel) _panel->SetActive(on);
  }
  ISignalFireable* _signalFireable = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

// On the start prompt: a touch-down on the touch field invokes the bound calls.
class StartPanel : public Component {
  GOBBLE_COMPONENT(StartPanel)
 public:
  std::vector<std::function<void()>> _onTap;
  void OnEnable() override;
  void OnDisable() override;
  void TapDown();
};

}  // namespace gobble
