#pragma once
// The one custom attribution event, which carries level starts, level ends and ad impressions
// as parameters, and the per-level counters and state it reports. The state is written by the
// gameplay analytics, the ad placements and the level flow.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/adjust_ad_data.h"
#include "core/enums.h"

namespace gobble {


struct AdjustCustomEvents {
  using EventType = AdjustEventType;
  using LevelStatus = AdjustLevelStatus;
  using FailReason = AdjustFailReason;
  using EndingGame = AdjustEndingGame;

  // Key and value text, in insertion order; an absent value is none.
  using EventData = std::vector<std::pair<std::string, std::optional<std::string>>>;

  static inline int Level = 0;  // the level number as reported
  static inline int Revive = 0;
  static inline float PlayTime = 0;
  static inline int Interstitial = 0;
  static inline int Rewarded = 0;
  static inline LevelStatus Status = LevelStatus::Fail;
  static inline FailReason Reason = FailReason::none;
  static inline EndingGame Minigame = EndingGame::NA;
  static inline bool MinigameRemoteValue = false;

  // Six lowercase letters or digits, from the scene data; the same for every custom event.
  static inline std::string EventToken = "gbl3vt";

  static void SendAdjustEvent(EventType type, const AdjustAdData* data = nullptr);
  static EventData GetEventData(EventType type, const AdjustAdData* adData);
  static EventData GetEvent_LevelStart();
  static EventData GetEvent_LevelFinish();
  static EventData GetEvent_AdImpression(const AdjustAdData& adData);
  static void LogGameData(const EventData& data, EventType type, const std::string& title);

  // The state a fresh process starts with (tests and a second game in one process).
  static void ResetState();
};

// Text of the values the events carry, as the runtime writes them.
std::string AnalyticsText(int value);
std::string AnalyticsText(float value);
std::string AnalyticsText(bool value);

}  // namespace gobble
