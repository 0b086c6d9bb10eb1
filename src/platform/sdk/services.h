#pragma once
// Every outside service of a run, in its local test mode, made from the services settings.
// One run owns one Services (the Game, or a test); each service also registers itself as its
// interface's default instance while it lives, the way the real SDKs hand out theirs.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdk/service_queue.h"
#include "platform/sdk/services_settings.h"

namespace gobble {

class World;
class IRemoteConfigService;
class LocalRemoteConfig;
class IAppAnalyticsService;
class LocalAppAnalytics;

struct ServicesOptions {
  std::filesystem::path dataDir;
  std::string remoteConfigValues;  // --remote-config FILE or http:// address
  bool deterministic = true;       // false: a windowed run never waits for a worker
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

 private:
  ServiceQueue queue_;
  std::unique_ptr<LocalRemoteConfig> remoteConfig_;
  std::unique_ptr<LocalAppAnalytics> appAnalytics_;
};

// The default instances (none while no Services lives).
struct RemoteConfigInstance {
  static inline IRemoteConfigService* Instance = nullptr;
};
struct AppAnalyticsInstance {
  static inline IAppAnalyticsService* Instance = nullptr;
};

}  // namespace gobble
