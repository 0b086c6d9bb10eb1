#pragma once
// Turns the level's signals into analytics: "GameData" events for the second analytics
// service and the level_started / level_finished attribution events, and keeps the per-level
// state those events carry (play time, outcome, fail reason, minigame, revives).
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

class AnalyticsHandler : public Component {
  GOBBLE_COMPONENT(AnalyticsHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // zero-based: 0 on the first level

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnApplicationQuit() override;

  void OnLevelBegin();
  void OnPlayerHit(HurdleSignal signal);
  void OnLevelEnd(LevelEndSignal);
  void OnPlayerDie(PlayerDieSignal);
  void OnPlayerFall(PlayerFallSignal);
  void OnLevelComplete(LevelWinSignal);
  void OnFinishLineHit(FinishLineSignal);
  void OnPlayerRevive(PlayerReviveSignal);
  void OnNextLevelButton(LevelNextSignal);
  void OnLevelRefresh(LevelRefreshSignal);
  void OnLevelRestart(LevelRestartSignal);
  void OnMinigameCatch(MinigameCatchSignal);
  void OnMinigameStack(MinigameStackSignal);
  void OnMinigameCannon(MinigameCannonSignal);
  void OnMinigameMukbang(MinigameMukbangSignal);
  void OnHomeButtonClick(LevelImmediateNextSignal);

  bool levelWin() const { return _levelWin; }

 private:
  // "LVL_{0}" with the level as the player counts it (n + 1), or n itself.
  std::string LevelKey(bool asPlayerCounts = true) const;
  void GameData(std::vector<std::string> elements);

  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
  bool _levelWin = false;
};

}  // namespace gobble
