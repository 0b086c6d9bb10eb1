#include "platform/sdk/services.h"

#include "platform/sdk/app_analytics.h"
#include "platform/sdk/local_remote_config.h"

namespace gobble {

Services::Services(World& world, const ServicesSettings& settings, ServicesOptions options) : queue_(world) {
  queue_.SetDeterministic(options.deterministic);
  SettingsProblems scratch;
  RemoteConfigSettings remote = ReadRemoteConfigSettings(settings.Section("remoteConfig", scratch));
  remoteConfig_ = std::make_unique<LocalRemoteConfig>(queue_, remote, options.dataDir, options.remoteConfigValues);
  appAnalytics_ = std::make_unique<LocalAppAnalytics>(queue_, static_cast<DependencyStatus>(remote.dependencyStatus),
                                                      remote.dependencyCheckFrames);
  RemoteConfigInstance::Instance = remoteConfig_.get();
  AppAnalyticsInstance::Instance = appAnalytics_.get();
}

Services::~Services() {
  if (RemoteConfigInstance::Instance == remoteConfig_.get()) RemoteConfigInstance::Instance = nullptr;
  if (AppAnalyticsInstance::Instance == appAnalytics_.get()) AppAnalyticsInstance::Instance = nullptr;
}

}  // namespace gobble
