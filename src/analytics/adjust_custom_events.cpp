/*
 * Builds the parameters of the custom attribution event from shared static state, then sends and
 * logs them. SendAdjustEvent is the way in: GetEventData picks a builder by event type, the
 * resulting list is copied into an AttributionEvent, and the same list goes to LogGameData. The
 * builders only read the state, so a caller has to set the level, outcome and counters before it
 * sends. Sending clears nothing; the counters run on until someone resets them.
 */
#include "analytics/adjust_custom_events.h"

#include "platform/device/number_format.h"
#include "platform/log/log.h"
#include "platform/sdk/attribution.h"

namespace gobble {

std::string AnalyticsText(int value) { return std::to_string(value); }
std::string AnalyticsText(float value) { return FormatGeneral(value); }
// The AB_group parameter is this text, so a flag is reported as "True" or "False", capitalised.
std::string AnalyticsText(bool value) { return value ? "True" : "False"; }

namespace {
constexpr const char* kAbTest = "ending_minigames";
}  // namespace

AdjustCustomEvents::EventData AdjustCustomEvents::GetEvent_LevelStart() {
  return {{"level", AnalyticsText(Level)}, {"AB_test", kAbTest}, {"AB_group", AnalyticsText(MinigameRemoteValue)}};
}

AdjustCustomEvents::EventData AdjustCustomEvents::GetEvent_LevelFinish() {
  return {{"level", AnalyticsText(Level)},
          {"level_play_time", AnalyticsText(PlayTime)},
          {"level_status", ToString(Status)},
          {"fail_reason", ToString(Reason)},
          {"ending_game", ToString(Minigame)},
          {"rewarded_count", AnalyticsText(Rewarded)},
          {"revive_count", AnalyticsText(Revive)},
          {"interstitial_count", AnalyticsText(Interstitial)},
          {"AB_test", kAbTest},
          {"AB_group", AnalyticsText(MinigameRemoteValue)}};
}

AdjustCustomEvents::EventData AdjustCustomEvents::GetEvent_AdImpression(const AdjustAdData& d) {
  return {{"level", AnalyticsText(Level)}, {"ad_platform", d.Platform}, {"ad_source", d.Source},
          {"ad_unit_name", d.UnitName},    {"ad_format", d.Format},     {"ad_placement", d.Placement},
          {"ad_revenue", d.Revenue},       {"currency", d.Currency},    {"AB_test", kAbTest},
          {"AB_group", AnalyticsText(MinigameRemoteValue)}};
}

// adData matters only to ad_impression; the level events ignore it. An empty result does not stop
// the send: the event then goes out with its name alone.
AdjustCustomEvents::EventData AdjustCustomEvents::GetEventData(EventType type, const AdjustAdData* adData) {
  switch (type) {
    case EventType::level_started:
      return GetEvent_LevelStart();
    case EventType::level_finished:
      return GetEvent_LevelFinish();
    case EventType::ad_impression:
      // An impression without its record has nothing to say.
      return adData ? GetEvent_AdImpression(*adData) : EventData{};
  }
  return {};
}

void AdjustCustomEvents::SendAdjustEvent(EventType type, const AdjustAdData* data) {
  const EventData set = GetEventData(type, data);
  AttributionEvent event(EventToken);
  // One more than the set, for the event name added first: a level finish has 10 pairs and so 11
  // parameters.
  event.callbackParameters.reserve(set.size() + 1);
  event.AddCallbackParameter("adjust_event_name", ToString(type));
  // An absent value can't be text; it goes as an empty one.
  for (const auto& [key, value] : set) event.AddCallbackParameter(key, value.value_or(""));
  // With no service the event is dropped, but the log below is still written.
  if (IAttributionService* service = AttributionInstance::Instance) service->TrackEvent(event);
  LogGameData(set, type, "GameData");
}

void AdjustCustomEvents::LogGameData(const EventData& data, EventType type, const std::string& title) {
  static const std::string kPrefix = "[Adjust Custom Logs] ";
  static const std::string kRule = kPrefix + "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500";
  // One buffer for every line: a level's end logs fifteen.
  static std::string message;
  // Returns the shared static buffer, which the next call overwrites, so each line must be logged
  // before another is built, and calls must not overlap.
  auto line = [](std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {}) -> const std::string& {
    message.assign(kPrefix).append(a).append(b).append(c).append(d);
    return message;
  };
  Log::Info(line(title, " : Adjust Custom Event"));
  Log::Info(line("EventType: ", ToString(type)));
  Log::Info(kRule);
  // An absent value logs as the key with nothing after the separator. The views point into data,
  // which outlives the loop.
  for (const auto& [key, value] : data) Log::Info(line(key, " : ", value ? std::string_view(*value) : std::string_view()));
  Log::Info(kRule);
}

// EventToken is left alone, since it is configuration and not per-level state.
void AdjustCustomEvents::ResetState() {
  Level = 0;
  Revive = 0;
  PlayTime = 0;
  Interstitial = 0;
  Rewarded = 0;
  Status = LevelStatus::Fail;
  Reason = FailReason::none;
  Minigame = EndingGame::NA;
  MinigameRemoteValue = false;
}

}  // namespace gobble
