/*
 * Keeps the process-wide defaults and fetch handlers, takes the remote config service from
 * defaults through fetch to activation, and answers typed reads. InitRemoteConfig, FetchDataAsync
 * and FetchComplete form a chain in which each step starts from the completion of the one before,
 * and handlers run only after activation. A getter tries the remote value, then a default of the
 * same type, then falls back to T{} marked StaticValue, so it has an answer even without a
 * service.
 */
#include "remote/firebase_remote.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/log/log.h"
#include "platform/sdk/services.h"
#include "remote/firebasecall.h"

namespace gobble {

// Built on the first call, so it can be used whatever order other globals start in. Keys stay
// unique because both ways of adding search the list first. Unlike the handler list it is a plain
// vector without synchronisation: a change must not overlap with another thread's read.
std::vector<std::pair<std::string, BoxedValue>>& FirebaseRemote::Defaults() {
  static std::vector<std::pair<std::string, BoxedValue>> defaults = [] {
    std::vector<std::pair<std::string, BoxedValue>> d;
    d.reserve(16);
    return d;
  }();
  return defaults;
}

// The list behind the pointer is never edited, only replaced whole, so a thread that has loaded it
// can go on iterating while another swaps in a new one.
std::atomic<std::shared_ptr<const FirebaseRemote::HandlerList>>& FirebaseRemote::Handlers() {
  static std::atomic<std::shared_ptr<const HandlerList>> handlers{std::make_shared<const HandlerList>()};
  return handlers;
}

// Copy, change, swap in; retried when another thread swapped first.
void FirebaseRemote::AddOnFetchComplete(Handler handler) {
  auto& list = Handlers();
  std::shared_ptr<const HandlerList> seen = list.load();
  for (;;) {
    auto next = std::make_shared<HandlerList>(*seen);
    next->push_back(handler);
    // On failure the exchange loads the current list into seen, so the next round copies the newer
    // one and no other thread's change is lost. A handler added twice is called twice.
    if (list.compare_exchange_weak(seen, std::shared_ptr<const HandlerList>(std::move(next)))) return;
  }
}

void FirebaseRemote::RemoveOnFetchComplete(Handler handler) {
  auto& list = Handlers();
  std::shared_ptr<const HandlerList> seen = list.load();
  for (;;) {
    auto next = std::make_shared<HandlerList>(*seen);
    // Searches from the back and removes one entry: taking A out of A, B, A leaves A, B. A handler
    // that is not found leaves the contents as they were.
    for (auto it = next->rbegin(); it != next->rend(); ++it)
      if (*it == handler) {
        // A reverse iterator's base is one element past the one it refers to, so it is advanced
        // once before converting.
        next->erase(std::next(it).base());
        break;
      }
    if (list.compare_exchange_weak(seen, std::shared_ptr<const HandlerList>(std::move(next)))) return;
  }
}

bool FirebaseRemote::HasOnFetchCompleteHandlers() { return !Handlers().load()->empty(); }

void FirebaseRemote::AddOrUpdateValue(const std::string& key, BoxedValue value) {
  for (auto& [k, v] : Defaults())
    if (k == key) {
      // The new value may be of another type than the old one; later reads then have to ask for
      // the new type.
      v = std::move(value);
      return;
    }
  Defaults().emplace_back(key, std::move(value));
}

void FirebaseRemote::AddValue(const std::string& key, BoxedValue value) {
  // Unlike AddOrUpdateValue, a known key is an error here, and the stored default stays unchanged.
  for (auto& entry : Defaults())
    if (entry.first == key) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  Defaults().emplace_back(key, std::move(value));
}

void FirebaseRemote::ResetGlobals() {
  Defaults().clear();
  Handlers().store(std::make_shared<const HandlerList>());
}

void FirebaseRemote::InitRemoteConfig() {
  Log::Info("Enabling firebase RemoteConfig");
  IRemoteConfigService* sdk = RemoteConfigInstance::Instance;
  if (!sdk) return;
  // The fetch waits for the defaults to be handed over, but goes ahead whatever the outcome of
  // that task. With no service the chain ends above, and reads still find the local defaults.
  sdk->SetDefaultsAsync(Defaults(), [](ServiceTask) { FetchDataAsync(); });
}

void FirebaseRemote::FetchDataAsync() {
  Log::Info("RemoteConfig Fetching remote data...");
  IRemoteConfigService* sdk = RemoteConfigInstance::Instance;
  if (!sdk) return;
  sdk->FetchAsync(0, [](ServiceTask task) { FetchComplete(task); });
}

void FirebaseRemote::FetchComplete(ServiceTask task) {
  if (!task.isCompleted) {
    Log::Error("RemoteConfig Retrieval hasn't finished.");
    return;
  }
  IRemoteConfigService* sdk = RemoteConfigInstance::Instance;
  if (!sdk) return;
  ConfigInfo info = sdk->Info();
  // A failed fetch ends here: nothing is activated and no handler runs, so listeners keep the
  // values they have.
  if (info.lastFetchStatus != LastFetchStatus::Success) {
    Log::Error(std::string("RemoteConfig FetchComplete was unsuccessful info.LastFetchStatus : ") + LastFetchStatusName(info.lastFetchStatus));
    return;
  }
  sdk->ActivateAsync([](ServiceTask) {
    // Looked up again because activation finishes later and the instance may have changed. If it
    // is gone, only the logged time is empty; the handlers still run.
    IRemoteConfigService* s = RemoteConfigInstance::Instance;
    std::string when = s ? s->Info().fetchTime.ToIsoString() : std::string();
    Log::Info("RemoteConfig data loaded and ready for use. Last fetch time " + when + ".");
    // One snapshot serves the whole round: a handler that adds or removes handlers while being
    // called changes the next round, not this one.
    std::shared_ptr<const HandlerList> handlers = Handlers().load();
    for (const Handler& h : *handlers) h();
  });
}

bool FirebaseRemote::ServiceReady() { return firebasecall::Instance && firebasecall::Instance->firebaseInitialized; }

namespace {
template <class T>
T Read(const ConfigValue& v, FirebaseRemote::TypeCode code);

template <>
bool Read<bool>(const ConfigValue& v, FirebaseRemote::TypeCode) {
  return v.BooleanValue();
}
template <>
int Read<int>(const ConfigValue& v, FirebaseRemote::TypeCode) {
  int64_t n = v.LongValue();
  // A bare cast would drop the high bits and turn 4294967297 into 1. Throwing instead lets
  // GetValueFromRemote log the value as unusable and fall back to the default.
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    throw std::overflow_error("Value was either too large or too small for an Int32.");
  return static_cast<int>(n);
}
template <>
float Read<float>(const ConfigValue& v, FirebaseRemote::TypeCode) {
  const double d = v.DoubleValue();
  // Past the float range the conversion gives an infinity no setting can use.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    // The longest %g text of a double, such as -1.79769e+308, is 13 characters, so it fits.
    char text[40];
    std::snprintf(text, sizeof text, "%g", d);
    throw std::overflow_error(std::string(text) + " is past the float range");
  }
  return static_cast<float>(d);
}
template <>
std::string Read<std::string>(const ConfigValue& v, FirebaseRemote::TypeCode) {
  return v.StringValue();
}
}  // namespace

// Writes result only after the read and the conversion have both succeeded. False therefore means
// result is untouched, which lets Lookup try the defaults next. Exceptions from the service or
// from Read end here and do not reach the caller.
template <class T>
bool FirebaseRemote::GetValueFromRemote(const std::string& key, TypeCode code, RemoteValue<T>& result) {
  if (!ServiceReady()) return false;
  IRemoteConfigService* sdk = RemoteConfigInstance::Instance;
  if (!sdk) return false;
  try {
    ConfigValue v = sdk->GetValue(key);
    T value = Read<T>(v, code);
    // The source is carried over by number, so the service's enum and FetchSource have to keep the
    // same numbering.
    result = RemoteValue<T>(value, static_cast<FetchSource>(static_cast<int32_t>(v.Source())));
    return true;
  } catch (const std::exception& e) {
    // The messages quote at most the start of the served text.
    std::string why = e.what();
    // The reason is followed by a semicolon in the log line, so its own full stop is dropped.
    if (!why.empty() && why.back() == '.') why.pop_back();
    Log::Error("RemoteConfig \"" + key + "\": " + why + "; the default stays");
    return false;
  } catch (...) {
    return false;
  }
}

template <class T>
bool FirebaseRemote::GetValueFromDefaults(const std::string& key, RemoteValue<T>& result) {
  for (const auto& [k, v] : Defaults())
    if (k == key) {
      // Only the exact type matches, with no conversion: a default stored as int 30 is not found
      // by GetValueFloat, which then gives 0.
      const T* typed = std::get_if<T>(&v);
      if (!typed) return false;  // a default of another type: the caller keeps its result
      result = RemoteValue<T>(*typed, FetchSource::DefaultValue);
      return true;
    }
  return false;
}

// The bodies are in this file, so a type not listed here would fail to link when used from another
// file.
template bool FirebaseRemote::GetValueFromRemote<bool>(const std::string&, TypeCode, RemoteValue<bool>&);
template bool FirebaseRemote::GetValueFromRemote<int>(const std::string&, TypeCode, RemoteValue<int>&);
template bool FirebaseRemote::GetValueFromRemote<float>(const std::string&, TypeCode, RemoteValue<float>&);
template bool FirebaseRemote::GetValueFromRemote<std::string>(const std::string&, TypeCode, RemoteValue<std::string>&);
template bool FirebaseRemote::GetValueFromDefaults<bool>(const std::string&, RemoteValue<bool>&);
template bool FirebaseRemote::GetValueFromDefaults<int>(const std::string&, RemoteValue<int>&);
template bool FirebaseRemote::GetValueFromDefaults<float>(const std::string&, RemoteValue<float>&);
template bool FirebaseRemote::GetValueFromDefaults<std::string>(const std::string&, RemoteValue<std::string>&);

namespace {
template <class T>
RemoteValue<T> Lookup(const std::string& key, FirebaseRemote::TypeCode code) {
  // The starting value survives only when both lookups fail. With a default of true and no service
  // the result is true from DefaultValue; without that default it is false from StaticValue, so
  // the source tells a real false from a missing one.
  RemoteValue<T> result(T{}, FetchSource::StaticValue);
  if (!FirebaseRemote::GetValueFromRemote<T>(key, code, result)) FirebaseRemote::GetValueFromDefaults<T>(key, result);
  return result;
}
}  // namespace

RemoteValue<bool> FirebaseRemote::GetValueBoolean(const std::string& key) { return Lookup<bool>(key, TypeCode::Boolean); }
RemoteValue<int> FirebaseRemote::GetValueInteger(const std::string& key) { return Lookup<int>(key, TypeCode::Int32); }
RemoteValue<float> FirebaseRemote::GetValueFloat(const std::string& key) { return Lookup<float>(key, TypeCode::Single); }

}  // namespace gobble
