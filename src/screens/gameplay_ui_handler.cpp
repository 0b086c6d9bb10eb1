/*
 * Turns level signals into which pieces of the bar are showing, and button presses into signals.
 * The handlers listen only while the component is enabled. Starting, finishing and winning a level
 * each change a few pieces, and OnLevelRefresh puts the whole bar back to its opening state.
 * RestartLevel and Home do not touch the bar themselves: they pass the refresh along as a
 * callback, and its signal comes back through OnLevelRefresh.
 */
#include "screens/gameplay_ui_handler.h"

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"
#include "screens/remote_settings_access.h"

namespace gobble {

std::string GameplayUiHandler::LevelText(int levelNumber) {
  std::string text = kLevelTextFormat;
  // The stored number counts from 0, so 0 becomes "LEVEL 1" and 41 becomes "LEVEL 42". The format
  // must contain "{0}", or find returns npos and replace throws.
  text.replace(text.find("{0}"), 3, std::to_string(levelNumber + 1));
  return text;
}

void GameplayUiHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  // Fills in the text at once, without waiting for the first refresh signal.
  UpdateLevelText();
}

void GameplayUiHandler::OnEnable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Subscribe(BindSignal<&GameplayUiHandler::OnLevelStart>(this));
  b->Subscribe(BindSignal<&GameplayUiHandler::OnLevelRefresh>(this));
  b->Subscribe(BindSignal<&GameplayUiHandler::OnFinishLineHit>(this));
  b->Subscribe(BindSignal<&GameplayUiHandler::OnMinigameSkippable>(this));
  b->Subscribe(BindSignal<&GameplayUiHandler::OnLevelWin>(this));
}

// Mirrors OnEnable line for line: a handler added there needs its removal here, or its
// subscription would outlive the disable.
void GameplayUiHandler::OnDisable() {
  if (!_signalObservable) return;
  auto* b = _signalObservable;
  b->Unsubscribe(BindSignal<&GameplayUiHandler::OnLevelStart>(this));
  b->Unsubscribe(BindSignal<&GameplayUiHandler::OnLevelRefresh>(this));
  b->Unsubscribe(BindSignal<&GameplayUiHandler::OnFinishLineHit>(this));
  b->Unsubscribe(BindSignal<&GameplayUiHandler::OnMinigameSkippable>(this));
  b->Unsubscribe(BindSignal<&GameplayUiHandler::OnLevelWin>(this));
}

void GameplayUiHandler::RemapReferences(const CloneMap& map) {
  _settingsButton = map.Map(_settingsButton);
  _restartButton = map.Map(_restartButton);
  _homeButton = map.Map(_homeButton);
  _progressBar = map.Map(_progressBar);
  _leveltext = map.Map(_leveltext);
}

void GameplayUiHandler::OnLevelStart(LevelStartSignal) {
  // Restart takes over from settings for the length of the run; OnLevelRefresh swaps them back.
  Show(_restartButton, true);
  Show(_settingsButton, false);
}

void GameplayUiHandler::OnLevelRefresh(LevelRefreshSignal) {
  Show(_progressBar, true);
  Show(_homeButton, false);
  Show(_restartButton, false);
  Show(_settingsButton, true);
  UpdateLevelText();
  // The finish line hid the level text; it comes back with the next level's number.
  if (_leveltext) Show(&_leveltext->gameObject(), true);
}

void GameplayUiHandler::OnFinishLineHit(FinishLineSignal) {
  Show(_progressBar, false);
  Show(_restartButton, false);
  if (_leveltext) Show(&_leveltext->gameObject(), false);
}

void GameplayUiHandler::OnMinigameSkippable(MinigameSkippableSignal signal) {
  // A store that says no keeps the home button out of the minigame; no store at all lets it in.
  IRemoteSettings* settings = RemoteSettingsInstance::Instance;
  // Returning here leaves the home button as it stands; it does not hide it.
  if (settings && !settings->EndingMinigames()) return;
  Show(_homeButton, signal.IsSkippable);
}

void GameplayUiHandler::OnLevelWin(LevelWinSignal) { Show(_homeButton, false); }

void GameplayUiHandler::RestartLevel() {
  // The restart is announced right away, but the refresh waits inside the callback until the
  // receiver of the interstitial signal runs it.
  _signalFireable->Fire(LevelRestartSignal());
  // The callback captures the bus pointer and not this handler, so it does not need the handler to
  // be alive, only the bus.
  ISignalFireable* fireable = _signalFireable;
  _signalFireable->Fire(InterstitialSignal("InGame_Restart", [fireable] { fireable->Fire(LevelRefreshSignal()); }));
}

void GameplayUiHandler::Home() {
  _signalFireable->Fire(LevelImmediateNextSignal());
  // The increment goes out ahead of the refresh, because OnLevelRefresh reads the level number
  // again for the text.
  _signalFireable->Fire(LevelIncrementSignal());
  ISignalFireable* fireable = _signalFireable;
  _signalFireable->Fire(InterstitialSignal("Minigame_Home", [fireable] { fireable->Fire(LevelRefreshSignal()); }));
}

void GameplayUiHandler::UpdateLevelText() {
  // Needs both the label and the number source; if either is absent the text stays as it is.
  if (_leveltext && _getLevelNumber) _leveltext->SetText(LevelText(_getLevelNumber->Value()));
}

void GameplayUiHandler::Show(GameObject* go, bool on) {
  // Accepts null, so a scene may leave out a button or the progress bar.
  if (go) go->SetActive(on);
}

}  // namespace gobble
