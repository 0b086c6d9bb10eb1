#pragma once
// The game's side of the remote-configuration service: the table of defaults handed to it, the
// fetch-and-activate cycle, and typed look-ups that say where their value came from.
//
// Static, for the whole run. Look-ups ask the service only once the start-up (firebasecall)
// has it running; otherwise, or when the service's answer can't be read as the asked type,
// they answer from the defaults.
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/sdk/remote_config.h"
#include "remote/remote_value.h"

namespace gobble {

class FirebaseRemote {
 public:
  using Handler = Delegate<void()>;
  enum class TypeCode { Boolean, Int32, Single, String };

  // Raised once per successful fetch-and-activate. Safe to change from any thread.
  static void AddOnFetchComplete(Handler handler);
  static void RemoveOnFetchComplete(Handler handler);
  static bool HasOnFetchCompleteHandlers();

  // Every remote key's default, in the order added; handed to the service as its defaults.
  static const std::vector<std::pair<std::string, BoxedValue>>& defaults() { return Defaults(); }
  // Replaces the entry of `key`, or adds it.
  static void AddOrUpdateValue(const std::string& key, BoxedValue value);
  // Adds without replacing: a key already there throws std::invalid_argument.
  static void AddValue(const std::string& key, BoxedValue value);

  static void InitRemoteConfig();
  static void FetchDataAsync();
  static void FetchComplete(ServiceTask task);

  static RemoteValue<bool> GetValueBoolean(const std::string& key);
  static RemoteValue<int> GetValueInteger(const std::string& key);
  static RemoteValue<float> GetValueFloat(const std::string& key);

  template <class T>
  static bool GetValueFromRemote(const std::string& key, TypeCode code, RemoteValue<T>& result);
  template <class T>
  static bool GetValueFromDefaults(const std::string& key, RemoteValue<T>& result);

  // A fresh run (tests, a second Game in one process): no defaults, no handlers.
  static void ResetGlobals();

 private:
  using HandlerList = std::vector<Handler>;
  static std::vector<std::pair<std::string, BoxedValue>>& Defaults();
  static std::atomic<std::shared_ptr<const HandlerList>>& Handlers();
  static bool ServiceReady();
};

}  // namespace gobble
