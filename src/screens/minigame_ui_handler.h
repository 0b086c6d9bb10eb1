#pragma once
// The minigame panel: offered at the finish line when the choice is switched on, it presents a
// minigame unlocked on this level with a card animation and starts the chosen minigame.
#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "minigames/minigame_interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class CanvasGroup;
class RectTransform;

// Sits apart from the screen it shows and hides (`_screen`): the background step resets the
// screen before it fires the catch and mukbang signals, which this handler must still hear.
class MinigameUiHandler : public Component, public IInitializable, public IReadable<MinigameAction> {
  GOBBLE_COMPONENT(MinigameUiHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _buttonPopulator = nullptr;  // IMinigameButtonPopulator
  GameObject* _screen = nullptr;        // the panel's screen root
  GameObject* _minigamePanel = nullptr;
  GameObject* _clickStopper = nullptr;  // blocks touches while the card animates
  CanvasGroup* _phase1 = nullptr;
  CanvasGroup* _phase2 = nullptr;
  RectTransform* _phase2Text = nullptr;
  RectTransform* _contentPanel = nullptr;
  float _initialDelay = 0.2f;
  float _popScale = 1.2f;
  float _popDuration = 0.25f;
  float _postPopDelay = 0.3f;
  float _flyToCenterDuration = 0.6f;
  float _flyToCenterScale = 1.6f;
  Vec3 _centerPosition{0, 60, 0};  // x and y used
  int _spinCircles = 2;
  float _phase2PopDuration = 0.25f;
  float _xDistPerElement = -220;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // IInitializable: shows the panel scrolled to the newly unlocked card, if any.
  void Init() override;
  // After the panel has appeared: presents the newly unlocked card.
  void PostInit();
  // Button of the presented minigame.
  void PlayMinigame();
  // IReadable: an action that resets the panel.
  MinigameAction Value() const override;

  void OnCannon(MinigameCannonSignal) { ResetScreen(); }
  void OnStack(MinigameStackSignal) { ResetScreen(); }
  void OnCatch(MinigameCatchSignal) { ShowAsBackground(); }
  void OnMukbang(MinigameMukbangSignal) { ShowAsBackground(); }
  // The catch's and mukbang's backdrop goes with their level.
  void OnLevelRefresh(LevelRefreshSignal) { ResetScreen(); }

  void ResetScreen();
  GameObject* Icon() const { return _icon.Get(); }

 private:
  void ShowAsBackground();
  void ShowScreen(bool on);
  void LetTouchesThrough(bool through);

  ISignalObservable* _signalObservable = nullptr;
  IMinigameButtonPopulator* _populator = nullptr;
  Ref<GameObject> _icon;
  MinigameAction _methodCall;
};

// Opens the panel when the minigame phase starts.
class MinigamePanelUiHandler : public Component {
  GOBBLE_COMPONENT(MinigamePanelUiHandler)
 public:
  Object* _signalBus = nullptr;
  Object* _minigameUiHandler = nullptr;  // IInitializable

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnMinigame(MinigameSignal) { _uiHandler->Init(); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  IInitializable* _uiHandler = nullptr;
};

}  // namespace gobble
