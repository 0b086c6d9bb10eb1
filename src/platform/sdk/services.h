#pragma once
// Every outside service of a run, in its local test mode, made from the services settings.
// One run owns one Services (the Game, or a test); each service also registers itself as its
// interface's default instance while it lives, the way the real SDKs hand out theirs.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdk/ad_services_settings.h"
#include "platform/sdk/analytics_settings.h"
#include "platform/sdk/service_queue.h"
#include "platform/sdk/services_settings.h"

namespace gobble {

class World;
class IRemoteConfigService;
class LocalRemoteConfig;
class IAppAnalyticsService;
class LocalAppAnalytics;
class AnalyticsJournal;
class JournalWriter;
class LocalAttribution;
class LocalSecondAnalytics;
class AnalyticsOutbox;
class LocalMediation;
class LocalSecondNetwork;
class LocalConsent;
class PrefsStore;

struct ServicesOptions {
  std::filesystem::path dataDir;
  std::string remoteConfigValues;  // --remote-config FILE or http:// address
  bool deterministic = true;       // false: a windowed run never waits for a worker
  std::string analyticsMode;       // --analytics: off, files or upload (empty: the settings say)
  std::string network;             // --network online|offline at start (empty: the settings say)
};

class Services {
 public:
  Services(World& world, const ServicesSettings& settings, ServicesOptions options);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  ServiceQueue& queue() { return queue_; }
  LocalRemoteConfig& remoteConfig() { return *remoteConfig_; }
  LocalAppAnalytics& appAnalytics() { return *appAnalytics_; }
  LocalAttribution& attribution() { return *attribution_; }
  LocalSecondAnalytics& secondAnalytics() { return *secondAnalytics_; }
  // The analytics journals: app analytics, attribution, second analytics.
  AnalyticsJournal& appAnalyticsJournal() { return *appJournal_; }
  AnalyticsJournal& attributionJournal() { return *attributionJournal_; }
  AnalyticsJournal& secondAnalyticsJournal() { return *secondJournal_; }
  const AnalyticsSettings& analyticsSettings() const { return analytics_; }
  const DeviceSettings& deviceSettings() const { return device_; }
  // The frame's analytics lines go to the journals' writer thread (the front end calls it after
  // each frame); FlushAnalytics returns once every line is in its file (quit, focus loss).
  void FlushAnalyticsInBackground();
  void FlushAnalytics();
  // Upload mode: the outbox posts only once the player accepted the privacy terms.
  void SetUploadAllowed(bool allowed);
  AnalyticsOutbox* outbox() { return outbox_.get(); }
  // The ad networks and the consent service, and the application's default preferences the
  // consent service writes (DATA/app_prefs.json; in memory without a data folder).
  LocalMediation& mediation() { return *mediation_; }
  LocalSecondNetwork& secondNetwork() { return *secondNetwork_; }
  LocalConsent& consent() { return *consent_; }
  PrefsStore& applicationPreferences() { return *appPrefs_; }
  const ConnectivitySettings& connectivity() const { return connectivity_; }

 private:
  void MakeAdServices(World& world, const ServicesSettings& settings, const ServicesOptions& options);
  ServiceQueue queue_;
  std::unique_ptr<LocalRemoteConfig> remoteConfig_;
  std::unique_ptr<LocalAppAnalytics> appAnalytics_;
  AnalyticsSettings analytics_;
  DeviceSettings device_;
  std::unique_ptr<JournalWriter> journalWriter_;  // outlives the journals
  std::unique_ptr<AnalyticsJournal> appJournal_, attributionJournal_, secondJournal_;
  std::unique_ptr<LocalAttribution> attribution_;
  std::unique_ptr<LocalSecondAnalytics> secondAnalytics_;
  std::unique_ptr<AnalyticsOutbox> outbox_;
  std::unique_ptr<PrefsStore> appPrefs_;
  std::unique_ptr<LocalMediation> mediation_;
  std::unique_ptr<LocalSecondNetwork> secondNetwork_;
  std::unique_ptr<LocalConsent> consent_;
  ConnectivitySettings connectivity_;
};

// The default instances (none while no Services lives).
struct RemoteConfigInstance {
  static inline IRemoteConfigService* Instance = nullptr;
};
struct AppAnalyticsInstance {
  static inline IAppAnalyticsService* Instance = nullptr;
};

}  // namespace gobble
