/*
 * Listens to the level's signals and turns each into a GameData report, a change to the shared
 * AdjustCustomEvents state, or an attribution event. Awake resolves the scene references and
 * reports the first start; OnEnable and OnDisable attach and detach the handlers. During a level,
 * handlers record the outcome, minigame and revives, and a later signal such as death, level end
 * or restart sends level_finished with whatever the state then holds. OnLevelRefresh clears that
 * state and starts the next round, so a finish has to be sent before it.
 */
#include "analytics/analytics_handler.h"

#include "analytics/adjust_custom_events.h"
#include "analytics/analytics_manager.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"

namespace gobble {

namespace {
using Events = AdjustCustomEvents;
using EventType = AdjustCustomEvents::EventType;
using LevelStatus = AdjustCustomEvents::LevelStatus;
using FailReason = AdjustCustomEvents::FailReason;
using EndingGame = AdjustCustomEvents::EndingGame;
}  // namespace

// The single list behind both subscribing and unsubscribing, which keeps the two sets equal. A new
// signal handler needs an entry here to be called.
#define GOBBLE_ANALYTICS_HANDLERS(X)                                                                                  \
  X(OnPlayerHit)                                                                                                      \
  X(OnLevelEnd)                                                                                                       \
  X(OnPlayerDie)                                                                                                      \
  X(OnPlayerFall)                                                                                                     \
  X(OnLevelComplete)                                                                                                  \
  X(OnFinishLineHit)                                                                                                  \
  X(OnPlayerRevive)                                                                                                   \
  X(OnNextLevelButton)                                                                                                \
  X(OnLevelRefresh)                                                                                                   \
  X(OnLevelRestart)                                                                                                   \
  X(OnMinigameCatch)                                                                                                  \
  X(OnMinigameStack)                                                                                                  \
  X(OnMinigameCannon)                                                                                                 \
  X(OnMinigameMukbang)                                                                                                \
  X(OnHomeButtonClick)

// The casts come first because OnLevelBegin reads the level number through _getLevelNumber.
void AnalyticsHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  OnLevelBegin();
}

void AnalyticsHandler::OnEnable() {
  if (!_signalObservable) return;
#define GOBBLE_SUBSCRIBE(name) _signalObservable->Subscribe(BindSignal<&AnalyticsHandler::name>(this));
  GOBBLE_ANALYTICS_HANDLERS(GOBBLE_SUBSCRIBE)
#undef GOBBLE_SUBSCRIBE
}

void AnalyticsHandler::OnDisable() {
  if (!_signalObservable) return;
// The binding is rebuilt from the same method and object, not stored, so the bus has to recognise
// it as equal to the one subscribed.
#define GOBBLE_UNSUBSCRIBE(name) _signalObservable->Unsubscribe(BindSignal<&AnalyticsHandler::name>(this));
  GOBBLE_ANALYTICS_HANDLERS(GOBBLE_UNSUBSCRIBE)
#undef GOBBLE_UNSUBSCRIBE
}

// Real time: the play time goes on while the game is paused.
void AnalyticsHandler::Update() { Events::PlayTime += world().time().unscaledDeltaTime; }

// _levelWin stays set from the win until the next refresh, so quitting in between reports Success
// with the reason quit; quitting earlier reports Fail.
void AnalyticsHandler::OnApplicationQuit() {
  Events::Status = _levelWin ? LevelStatus::Success : LevelStatus::Fail;
  Events::Reason = FailReason::quit;
  Events::SendAdjustEvent(EventType::level_finished);
}

// With a stored number of 4 this gives "LVL_5", or "LVL_4" when asPlayerCounts is false. Without a
// number source n is 0, so the default key is "LVL_1".
std::string AnalyticsHandler::LevelKey(bool asPlayerCounts) const {
  const int n = _getLevelNumber ? _getLevelNumber->Value() : 0;
  return "LVL_" + std::to_string(asPlayerCounts ? n + 1 : n);
}

// The order of the elements is the nesting of the report: level key first, then the stage, then
// the detail.
void AnalyticsHandler::GameData(std::vector<std::string> elements) {
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, elements);
}

void AnalyticsHandler::OnLevelBegin() {
  // Stored once per start and not read live, so a finish sent after the level number has advanced
  // still names the level that was played. It must be set before the send below, which reads it.
  Events::Level = (_getLevelNumber ? _getLevelNumber->Value() : 0) + 1;
  GameData({LevelKey(), "Start"});
  Events::SendAdjustEvent(EventType::level_started);
}

void AnalyticsHandler::OnFinishLineHit(FinishLineSignal) { GameData({LevelKey(), "Finish"}); }

// Records the win for OnApplicationQuit only; the attribution finish is sent by OnLevelEnd.
void AnalyticsHandler::OnLevelComplete(LevelWinSignal) {
  _levelWin = true;
  GameData({LevelKey(), "Complete"});
}

// Only stores the outcome. No finish is sent yet, because the player may still revive; OnPlayerDie
// sends it.
void AnalyticsHandler::OnPlayerFall(PlayerFallSignal) {
  Events::Status = LevelStatus::Fail;
  Events::Reason = FailReason::fall;
  GameData({LevelKey(), "Lose", "Fall"});
}

// The hurdle's type reaches the GameData report alone; the attribution reason is hit_hurdles
// whatever was hit.
void AnalyticsHandler::OnPlayerHit(HurdleSignal signal) {
  Events::Status = LevelStatus::Fail;
  Events::Reason = FailReason::hit_hurdles;
  GameData({LevelKey(), "Lose", ToString(signal.Type)});
}

// Like the other minigame handlers, this leaves its value in the state for the finish event's
// ending_game, until a refresh sets it back to NA.
void AnalyticsHandler::OnMinigameCannon(MinigameCannonSignal) {
  Events::Minigame = EndingGame::Cannon;
  GameData({LevelKey(), "MiniGame", "CannonShoot"});
}

void AnalyticsHandler::OnMinigameCatch(MinigameCatchSignal) {
  Events::Minigame = EndingGame::CatchFood;
  GameData({LevelKey(), "MiniGame", "CatchTheFood"});
}

void AnalyticsHandler::OnMinigameMukbang(MinigameMukbangSignal) {
  Events::Minigame = EndingGame::Mukbang;
  GameData({LevelKey(), "MiniGame", "Mukbang"});
}

void AnalyticsHandler::OnMinigameStack(MinigameStackSignal) {
  Events::Minigame = EndingGame::BurgerStack;
  GameData({LevelKey(), "MiniGame", "BurgerStack"});
}

// Status and Reason keep the failure that led here; a later fall, hit or level end overwrites
// them.
void AnalyticsHandler::OnPlayerRevive(PlayerReviveSignal) {
  Events::Revive += 1;
  GameData({LevelKey(), "Lose", "Revive"});
}

// The win has already advanced the level number: n is the completed level as the player counts it.
void AnalyticsHandler::OnNextLevelButton(LevelNextSignal) { GameData({LevelKey(false), "Complete", "Next"}); }

// Both fields are set again because a fall or hit before a revive may have left Fail and its
// reason behind.
void AnalyticsHandler::OnLevelEnd(LevelEndSignal) {
  Events::Status = LevelStatus::Success;
  Events::Reason = FailReason::none;
  Events::SendAdjustEvent(EventType::level_finished);
}

// Sets no outcome of its own: the fall or hit signal has to arrive first, so that Status and
// Reason describe this death.
void AnalyticsHandler::OnPlayerDie(PlayerDieSignal) {
  Events::SendAdjustEvent(EventType::level_finished);
  GameData({LevelKey(), "Lose", "Continue"});
}

// A restart counts as a failed attempt, and its reason replaces one left by an earlier fall or
// hit.
void AnalyticsHandler::OnLevelRestart(LevelRestartSignal) {
  Events::Status = LevelStatus::Fail;
  Events::Reason = FailReason::restart;
  Events::SendAdjustEvent(EventType::level_finished);
}

void AnalyticsHandler::OnHomeButtonClick(LevelImmediateNextSignal) {
  Events::Status = LevelStatus::Success;
  Events::SendAdjustEvent(EventType::level_finished);
}

// Starts a new attempt, whether the level number has changed or not. Level is not cleared here
// because OnLevelBegin assigns it, and MinigameRemoteValue is kept across levels.
void AnalyticsHandler::OnLevelRefresh(LevelRefreshSignal) {
  _levelWin = false;
  Events::Interstitial = 0;
  Events::Rewarded = 0;
  Events::Revive = 0;
  Events::PlayTime = 0;
  Events::Status = LevelStatus::Fail;
  Events::Reason = FailReason::none;
  Events::Minigame = EndingGame::NA;
  OnLevelBegin();
}

}  // namespace gobble
