/*
 * Records app-analytics calls in memory and, when a journal is set, writes each accepted event as
 * one JSON line. The dependency check answers through the ServiceQueue with the status given at
 * construction, and events are dropped until collection is switched on.
 */
#include "platform/sdk/app_analytics.h"

#include "platform/engine/world.h"
#include "platform/log/bounded_history.h"
#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/service_queue.h"

namespace gobble {

namespace {
// Indexed by the enum's integer value, so the order must match DependencyStatus; both lookups also
// rely on there being eight names.
constexpr const char* kStatusNames[] = {"Available",
                                        "UnavailableDisabled",
                                        "UnavailableInvalid",
                                        "UnavailableMissing",
                                        "UnavailablePermission",
                                        "UnavailableUpdateRequired",
                                        "UnavailableUpdating",
                                        "UnavailableOther"};
}  // namespace

const char* DependencyStatusName(DependencyStatus s) {
  int i = static_cast<int>(s);
  // A status cast from an outside number, such as 9 or -1, reads as UnavailableOther instead of
  // indexing past the table.
  return i >= 0 && i < 8 ? kStatusNames[i] : "UnavailableOther";
}

DependencyStatus DependencyStatusFromName(const std::string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
  return DependencyStatus::UnavailableOther;
}

const char* ConsentTypeName(ConsentType t) {
  switch (t) {
    case ConsentType::AdStorage: return "AdStorage";
    case ConsentType::AnalyticsStorage: return "AnalyticsStorage";
    case ConsentType::AdUserData: return "AdUserData";
    case ConsentType::AdPersonalization: return "AdPersonalization";
  }
  return "";
}

LocalAppAnalytics::LocalAppAnalytics(ServiceQueue& queue, DependencyStatus status, int checkFrames)
    : queue_(queue), status_(status), checkFrames_(checkFrames) {}

void LocalAppAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  // The status is copied so that the queued callback does not refer to this object.
  DependencyStatus status = status_;
  queue_.After(checkFrames_, [status, done = std::move(done)] {
    if (done) done(status);
  });
}

void LocalAppAnalytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void LocalAppAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (!collectionEnabled_) return;
  events_.push_back(name);
  TrimToNewest(events_);
  if (!journal_) return;
  const int64_t frame = queue_.world().time().frameCount;
  // With one number parameter a line reads
  // {"frame":12,"call":"logEvent","name":"level_start","parameters":[{"name":"level","double":3.0}]};
  // the key "string" or "double" tells a reader the value's type.
  journal_->AppendLine([&](JsonLine& line) {
    line.Field("frame", frame).Field("call", "logEvent").Field("name", name).BeginArray("parameters");
    for (const AnalyticsParameter& p : parameters) {
      line.BeginObject().Field("name", p.name);
      if (const auto* text = std::get_if<std::string>(&p.value))
        line.Field("string", *text);
      else
        line.Field("double", std::get<double>(p.value));
      line.EndObject();
    }
    line.EndArray();
  });
}

void LocalAppAnalytics::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
  // Merges rather than replaces: a type absent from this call keeps the status it had.
  for (auto& [type, status] : consent) consent_[type] = status;
}

}  // namespace gobble
