#pragma once
// The app-analytics service of the remote-configuration provider: its dependency check (which
// both services need), collection, user properties, events and consent.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/analytics_parameter.h"

namespace gobble {

// 0 available; every other code is a reason the services can't run.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
const char* DependencyStatusName(DependencyStatus s);
DependencyStatus DependencyStatusFromName(const std::string& name);  // UnavailableOther when unknown

enum class ConsentType { AdStorage, AnalyticsStorage, AdUserData, AdPersonalization };
enum class ConsentStatus { Granted, Denied };
const char* ConsentTypeName(ConsentType t);

// The provider's predefined names.
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";
inline constexpr const char* kEventLevelStart = "level_start";

class IAppAnalyticsService {
 public:
  virtual ~IAppAnalyticsService() = default;
  // Completes on the main thread with the status.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  virtual void SetLogLevelErrorsOnly() = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) = 0;
};

class ServiceQueue;
class AnalyticsJournal;

// Test mode: the dependency check answers the scripted status after a latency; every call is
// recorded, and events reach the record only while collection is on.
class LocalAppAnalytics : public IAppAnalyticsService {
 public:
  LocalAppAnalytics(ServiceQueue& queue, DependencyStatus status, int checkFrames);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetLogLevelErrorsOnly() override { errorsOnly_ = true; }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled_ = enabled; }
  void SetUserProperty(const std::string& name, const std::string& value) override { userProperties_[name] = value; }
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  // Where received events also go as JSON lines (none: memory only).
  void SetJournal(AnalyticsJournal* journal) { journal_ = journal; }
  void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) override;

  bool errorsOnly() const { return errorsOnly_; }
  bool collectionEnabled() const { return collectionEnabled_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  const std::vector<std::string>& events() const { return events_; }
  // Empty until set: the provider's own default.
  const std::map<ConsentType, ConsentStatus>& consent() const { return consent_; }

 private:
  ServiceQueue& queue_;
  DependencyStatus status_;
  int checkFrames_;
  bool errorsOnly_ = false;
  bool collectionEnabled_ = false;
  std::map<std::string, std::string> userProperties_;
  std::vector<std::string> events_;
  std::map<ConsentType, ConsentStatus> consent_;
  AnalyticsJournal* journal_ = nullptr;
};

}  // namespace gobble
