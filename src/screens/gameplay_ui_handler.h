#pragma once
// The in-game bar: level text, progress bar and the settings, restart and home buttons, shown
// and hidden as the level goes from its start prompt through the run to the minigame.
#include <string>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class Text;

class GameplayUiHandler : public Component {
  GOBBLE_COMPONENT(GameplayUiHandler)
 public:
  static constexpr const char* kLevelTextFormat = "LEVEL {0}";

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // 0-based
  GameObject* _settingsButton = nullptr;
  GameObject* _restartButton = nullptr;
  GameObject* _homeButton = nullptr;
  GameObject* _progressBar = nullptr;
  Text* _leveltext = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  // Signal handlers.
  void OnLevelStart(LevelStartSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  void OnFinishLineHit(FinishLineSignal);
  void OnMinigameSkippable(MinigameSkippableSignal signal);
  void OnLevelWin(LevelWinSignal);

  // Bound to the buttons.
  void RestartLevel();
  void Home();

  // "LEVEL {0}" with the level as the player counts it, from 1.
  static std::string LevelText(int levelNumber);

 private:
  void UpdateLevelText();
  static void Show(GameObject* go, bool on);

  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
};

}  // namespace gobble
