#pragma once
// The remote-configuration service as its test mode behaves, driven by the "remoteConfig"
// section of the services settings: values come from a JSON file or an http:// address, the
// fetch answers after a latency in frames with a scripted outcome.
#include <filesystem>
#include <map>
#include <string>

#include "platform/sdk/remote_config.h"
#include "platform/sdk/settings_reader.h"

namespace gobble {

class ServiceQueue;
enum class DependencyStatus;

enum class FetchOutcome { Success, Failure, Throttled, Pending };

struct RemoteConfigSettings {
  int dependencyStatus = 0;  // DependencyStatus code: 0 available
  // At least 2: the settings store registers its defaults on its first frame, the frame after
  // it was made, and the check must not answer before that.
  int dependencyCheckFrames = 2;
  int setDefaultsFrames = 1;
  int fetchLatencyFrames = 30;
  FetchOutcome fetchOutcome = FetchOutcome::Success;
  int activateFrames = 1;
  // Where the served values come from: a JSON file (relative to the data folder), an
  // http:// address, or empty for DATA/remote_config.json when it exists (else the server
  // has no values and every key reads its default).
  std::string values;
  int httpTimeoutMilliseconds = 2000;
  int throttleSeconds = 3600;
};

// Validates the section and gives its values (the one function for both).
RemoteConfigSettings ReadRemoteConfigSettings(const SettingsReader& section);

inline constexpr const char* kRemoteConfigFileName = "remote_config.json";

// Turns the served text into key -> value text; false with the reason for anything that is
// not one JSON object of booleans, numbers and strings.
bool ParseServedValues(const std::string& text, std::map<std::string, std::string>& out, std::string& why);

class LocalRemoteConfig : public IRemoteConfigService {
 public:
  // `valuesOverride` (the --remote-config flag) replaces the settings' source when not empty.
  LocalRemoteConfig(ServiceQueue& queue, RemoteConfigSettings settings, std::filesystem::path dataDir, std::string valuesOverride = "");

  void SetDefaultsAsync(std::vector<std::pair<std::string, BoxedValue>> defaults, std::function<void(ServiceTask)> done) override;
  void FetchAsync(int64_t cacheLifetimeSeconds, std::function<void(ServiceTask)> done) override;
  ConfigInfo Info() const override { return info_; }
  void ActivateAsync(std::function<void(ServiceTask)> done) override;
  ConfigValue GetValue(const std::string& key) const override;

  const RemoteConfigSettings& settings() const { return settings_; }
  // Where this run's values come from, as the settings and flags resolved it ("" for none).
  const std::string& source() const { return source_; }
  int fetchCount() const { return fetchCount_; }

 private:
  struct Answer {
    bool ok = false;
    std::map<std::string, std::string> values;
    std::string error;
  };
  Answer ReadFile() const;
  void Finish(const Answer& answer, std::function<void(ServiceTask)> done);

  ServiceQueue& queue_;
  RemoteConfigSettings settings_;
  std::filesystem::path dataDir_;
  std::string source_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> fetched_;
  std::map<std::string, std::string> active_;
  bool hasFetched_ = false;
  ConfigInfo info_;
  int fetchCount_ = 0;
};

}  // namespace gobble
