/*
 * Serves configuration values from two layers: activated remote values first, then the defaults
 * given by the game. A fetch, from a file or over HTTP, fills a separate staging map, and nothing
 * in it is visible until ActivateAsync copies it over. Results are reported through the service
 * queue after delays counted in frames. The queued callbacks hold a plain pointer to this object,
 * so it has to outlive them.
 */
#include "platform/sdk/local_remote_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/json/json_text.h"
#include "platform/log/log.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/http_get.h"
#include "platform/sdk/service_queue.h"

namespace gobble {

// The numeric settings fall back to the values the struct starts with, so those defaults are kept
// in one place.
RemoteConfigSettings ReadRemoteConfigSettings(const SettingsReader& r) {
  RemoteConfigSettings s;
  r.OnlyKeys({"comment", "dependencyStatus", "dependencyCheckFrames", "setDefaultsFrames", "fetchLatencyFrames", "fetchOutcome",
              "activateFrames", "values", "httpTimeoutMilliseconds", "throttleSeconds"});
  std::string status = r.Choice("dependencyStatus", "Available",
                                {"Available", "UnavailableDisabled", "UnavailableInvalid", "UnavailableMissing", "UnavailablePermission",
                                 "UnavailableUpdateRequired", "UnavailableUpdating", "UnavailableOther"});
  s.dependencyStatus = static_cast<int>(DependencyStatusFromName(status));
  s.dependencyCheckFrames = r.Int("dependencyCheckFrames", s.dependencyCheckFrames, 2, 100000);
  s.setDefaultsFrames = r.Int("setDefaultsFrames", s.setDefaultsFrames, 1, 100000);
  s.fetchLatencyFrames = r.Int("fetchLatencyFrames", s.fetchLatencyFrames, 1, 1000000);
  std::string outcome = r.Choice("fetchOutcome", "success", {"success", "failure", "throttled", "pending"});
  s.fetchOutcome = outcome == "failure"     ? FetchOutcome::Failure
                   : outcome == "throttled" ? FetchOutcome::Throttled
                   : outcome == "pending"   ? FetchOutcome::Pending
                                            : FetchOutcome::Success;
  s.activateFrames = r.Int("activateFrames", s.activateFrames, 1, 100000);
  s.values = r.String("values", "");
  // A malformed address is reported while the settings are read, not at the first fetch. A file
  // path gets no such check and is only opened by a fetch.
  if (IsHttpAddress(s.values)) {
    HttpAddress a;
    std::string why;
    if (!ParseHttpAddress(s.values, a, why)) r.Problem("values", why);
  }
  s.httpTimeoutMilliseconds = r.Int("httpTimeoutMilliseconds", s.httpTimeoutMilliseconds, 1, 600000);
  // The upper limit is 30 days, 2,592,000 seconds. Zero is allowed and ends the throttling at the
  // moment the fetch is answered.
  s.throttleSeconds = r.Int("throttleSeconds", s.throttleSeconds, 0, 86400 * 30);
  return s;
}

// On success the map is replaced whole. On failure it is left as it was and why says what went
// wrong.
bool ParseServedValues(const std::string& text, std::map<std::string, std::string>& out, std::string& why) {
  JsonTextResult parsed = ParseJsonText(text);
  if (!parsed.value) {
    why = "not valid JSON: " + parsed.error;
    return false;
  }
  const nlohmann::json& doc = *parsed.value;
  if (!doc.is_object()) {
    why = "expected a JSON object of keys and values";
    return false;
  }
  out.clear();
  // Served as text, like the real service: a value that can't be read as the asked type is
  // caught by the reader, key by key.
  for (auto it = doc.begin(); it != doc.end(); ++it) out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
  return true;
}

LocalRemoteConfig::LocalRemoteConfig(ServiceQueue& queue, RemoteConfigSettings settings, std::filesystem::path dataDir,
                                     std::string valuesOverride)
    : queue_(queue), settings_(std::move(settings)), dataDir_(std::move(dataDir)) {
  // The override wins over the settings, and the settings win over a file in the data directory.
  // The override is used exactly as given, so a relative path in it is not joined to the data
  // directory as one from the settings is.
  if (!valuesOverride.empty()) {
    source_ = valuesOverride;
  } else if (!settings_.values.empty()) {
    std::filesystem::path p(settings_.values);
    source_ = IsHttpAddress(settings_.values) || p.is_absolute() ? settings_.values : (dataDir_ / p).string();
  } else {
    std::error_code ec;
    std::filesystem::path inData = dataDir_ / kRemoteConfigFileName;
    // The error_code overload keeps a failed check from throwing. The source then stays empty,
    // which ReadFile treats as a successful fetch with no keys.
    if (!dataDir_.empty() && std::filesystem::exists(inData, ec)) source_ = inData.string();
  }
}

void LocalRemoteConfig::SetDefaultsAsync(std::vector<std::pair<std::string, BoxedValue>> defaults, std::function<void(ServiceTask)> done) {
  // Defaults are readable at once, before done is called. A repeated key takes the newer value,
  // and keys from earlier calls stay.
  for (auto& [key, value] : defaults) defaults_[key] = BoxedText(value);
  queue_.After(settings_.setDefaultsFrames, [done = std::move(done)] {
    if (done) done(ServiceTask{});
  });
}

LocalRemoteConfig::Answer LocalRemoteConfig::ReadFile() const {
  Answer a;
  if (source_.empty()) {
    a.ok = true;  // the server knows no keys
    return a;
  }
  std::ifstream in(source_, std::ios::binary);
  if (!in) {
    a.error = source_ + ": cannot read";
    return a;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!ParseServedValues(text.str(), a.values, why)) {
    a.error = source_ + ": " + why;
    return a;
  }
  a.ok = true;
  return a;
}

// The cases are tried in order: a recent enough earlier success, then a configured outcome other
// than success, then a real read of the source. The first two never touch the source.
void LocalRemoteConfig::FetchAsync(int64_t cacheLifetimeSeconds, std::function<void(ServiceTask)> done) {
  ++fetchCount_;
  DateTime now = queue_.world().device().Now();
  // With a lifetime of 3600, a success 600 seconds ago is reused, while one exactly 3600 seconds
  // old is fetched again. A lifetime of zero skips the reuse. Only a successful read sets
  // fetchTime, so failures do not extend the window.
  if (cacheLifetimeSeconds > 0 && hasFetched_ && now.SecondsSince(info_.fetchTime) < static_cast<double>(cacheLifetimeSeconds)) {
    queue_.After(1, [this, done = std::move(done)] {
      // The status may still show a later failed fetch, so it is set back to success. The fetch
      // time stays, or repeated calls would keep the old values fresh forever.
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.lastFetchFailureReason = FetchFailureReason::None;
      if (done) done(ServiceTask{});
    });
    return;
  }
  if (settings_.fetchOutcome != FetchOutcome::Success) {
    queue_.After(settings_.fetchLatencyFrames, [this, done = std::move(done)] {
      // The time is taken when the answer arrives, so throttling is counted from then and not from
      // the request.
      DateTime t = queue_.world().device().Now();
      switch (settings_.fetchOutcome) {
        case FetchOutcome::Throttled:
          info_.lastFetchStatus = LastFetchStatus::Failure;
          info_.lastFetchFailureReason = FetchFailureReason::Throttled;
          // Widened before multiplying, because 30 days in milliseconds is 2,592,000,000, too much
          // for a 32-bit int.
          info_.throttledEndTime = t.AddMilliseconds(int64_t{settings_.throttleSeconds} * 1000);
          break;
        case FetchOutcome::Pending:
          info_.lastFetchStatus = LastFetchStatus::Pending;
          info_.lastFetchFailureReason = FetchFailureReason::None;
          break;
        default:
          info_.lastFetchStatus = LastFetchStatus::Failure;
          info_.lastFetchFailureReason = FetchFailureReason::Error;
          break;
      }
      // The second flag marks a failure, so a pending outcome completes without it.
      if (done) done(ServiceTask{true, info_.lastFetchStatus == LastFetchStatus::Failure});
    });
    return;
  }
  if (IsHttpAddress(source_)) {
    HttpAddress address;
    std::string why;
    // An address given as the override has not been through the settings check, so parsing can
    // still fail here. The failure takes the usual delay and path through Finish.
    if (!ParseHttpAddress(source_, address, why)) {
      Answer bad;
      bad.error = source_ + ": " + why;
      queue_.After(settings_.fetchLatencyFrames, [this, bad, done = std::move(done)] { Finish(bad, done); });
      return;
    }
    int timeout = settings_.httpTimeoutMilliseconds;
    std::string shown = source_;
    // The work function holds copies of the address, timeout and source text and no pointer to
    // this object, so it shares no state with it. Members change only in the second function,
    // through Finish.
    queue_.OnWorker<Answer>(
        settings_.fetchLatencyFrames,
        [address, timeout, shown] {
          Answer a;
          HttpGetResult r = HttpGet(address, timeout);
          if (!r.ok) {
            a.error = shown + ": " + r.error;
            return a;
          }
          std::string why;
          if (!ParseServedValues(r.body, a.values, why)) {
            a.error = shown + ": " + why;
            return a;
          }
          a.ok = true;
          return a;
        },
        [this, done = std::move(done)](Answer a) { Finish(a, done); });
    return;
  }
  // The file is read when the delay ends, so changes made to it in the meantime are picked up.
  queue_.After(settings_.fetchLatencyFrames, [this, done = std::move(done)] { Finish(ReadFile(), done); });
}

// A failure leaves the fetched values and the fetch time of the last success in place, so a later
// activation can still use them.
void LocalRemoteConfig::Finish(const Answer& answer, std::function<void(ServiceTask)> done) {
  if (answer.ok) {
    // The whole map is replaced, so a key the source no longer serves disappears at the next
    // activation.
    fetched_ = answer.values;
    hasFetched_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.lastFetchFailureReason = FetchFailureReason::None;
    info_.fetchTime = queue_.world().device().Now();
  } else {
    // What went wrong stays in the service's own log; the caller sees a failed fetch.
    Log::Warning("remote config: " + answer.error);
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
  }
  if (done) done(ServiceTask{true, !answer.ok});
}

void LocalRemoteConfig::ActivateAsync(std::function<void(ServiceTask)> done) {
  queue_.After(settings_.activateFrames, [this, done = std::move(done)] {
    // This is a copy, so a later fetch does not alter live values until the next activation. With
    // no successful fetch yet, nothing changes and done is still called.
    if (hasFetched_) active_ = fetched_;
    if (done) done(ServiceTask{});
  });
}

// With a default of 5 and a fetched 7 for the same key, this returns 5 marked Default before
// activation and 7 marked Remote after it. A key in neither map gives an empty text marked Static.
ConfigValue LocalRemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return ConfigValue(it->second, ConfigValueSource::Remote);
  if (auto it = defaults_.find(key); it != defaults_.end()) return ConfigValue(it->second, ConfigValueSource::Default);
  return ConfigValue("", ConfigValueSource::Static);
}

}  // namespace gobble
