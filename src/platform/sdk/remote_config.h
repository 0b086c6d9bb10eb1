#pragma once
// The remote-configuration service: a default table, fetch, activate, and typed values that
// carry where they came from. Every asynchronous operation completes later, on the main
// thread.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/device/date_time.h"

namespace gobble {

// The service's source codes: where a got value came from.
enum class ConfigValueSource { Static = 0, Remote = 1, Default = 2 };

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { None = 0, Throttled = 1, Error = 2 };
const char* LastFetchStatusName(LastFetchStatus s);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  DateTime fetchTime;         // of the last successful fetch
  DateTime throttledEndTime;  // no fetch reaches the server before this
};

// The outcome an asynchronous operation hands its completion.
struct ServiceTask {
  bool isCompleted = true;
  bool isFaulted = false;
};

// A value the service boxes: a default handed to it.
using BoxedValue = std::variant<bool, int32_t, float, std::string>;
std::string BoxedText(const BoxedValue& v);

class ConfigValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A got value: text as served, read on demand as the asked type. A text that is not that type
// throws ConfigValueError.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ConfigValueSource source) : text_(std::move(text)), source_(source) {}
  bool BooleanValue() const;
  int64_t LongValue() const;
  double DoubleValue() const;
  const std::string& StringValue() const { return text_; }
  ConfigValueSource Source() const { return source_; }

 private:
  std::string text_;
  ConfigValueSource source_ = ConfigValueSource::Static;
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  virtual void SetDefaultsAsync(std::vector<std::pair<std::string, BoxedValue>> defaults, std::function<void(ServiceTask)> done) = 0;
  // Goes to the server unless fetched within `cacheLifetimeSeconds` (0: always).
  virtual void FetchAsync(int64_t cacheLifetimeSeconds, std::function<void(ServiceTask)> done) = 0;
  virtual ConfigInfo Info() const = 0;
  // Makes the last fetched values the ones got.
  virtual void ActivateAsync(std::function<void(ServiceTask)> done) = 0;
  // Activated value, else the default, else an empty static value.
  virtual ConfigValue GetValue(const std::string& key) const = 0;
};

}  // namespace gobble
