/*
 * Answers questions about the device from stored values and records requests instead of carrying
 * them out. Screen and quality calls pass through to the world's render system, and frame rate
 * settings to its time. Each record is stamped with the current frame. Android calls first go
 * through RequireAndroid and throw before anything is recorded. Permission answers are settled at
 * the time of the request, but their callbacks are posted to the world to run later.
 */
#include "platform/device/device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "platform/engine/world.h"
#include "platform/render/render_system.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"

namespace gobble {

// There is no default case, so a compiler can warn when an enumerator is added without a name. A
// value outside the enum gives "?". The other name functions here work the same way.
const char* RuntimePlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  return "?";
}

const char* NetworkReachabilityName(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "?";
}

const char* SystemLanguageName(SystemLanguage l) {
  switch (l) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::Arabic: return "Arabic";
    case SystemLanguage::Unknown: return "Unknown";
  }
  return "?";
}

const char* PermissionOutcomeName(PermissionOutcome o) {
  switch (o) {
    case PermissionOutcome::Granted: return "Granted";
    case PermissionOutcome::Denied: return "Denied";
    case PermissionOutcome::DeniedAndDontAskAgain: return "DeniedAndDontAskAgain";
  }
  return "?";
}

// The record never holds more than kVibrationsKept entries, so this one reservation lasts for
// good.
Device::Device(World& world) : _world(world) { _vibrations.reserve(kVibrationsKept); }

int64_t Device::Frame() const { return _world.time().frameCount; }

// ---------------------------------------------------------------------------------------
// Screen and performance

int Device::screenWidth() const { return _world.render().screenWidth(); }
int Device::screenHeight() const { return _world.render().screenHeight(); }
bool Device::fullScreen() const { return _world.render().fullScreen(); }

void Device::SetResolution(int width, int height, bool fullScreen) {
  // Checked before the render system is touched, so a refused size leaves the screen as it was.
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("SetResolution: the size must be positive, got " + std::to_string(width) + " x " + std::to_string(height));
  _world.render().SetResolution(width, height, fullScreen);
}

int Device::renderingWidth() const { return _world.render().renderingWidth(); }
int Device::renderingHeight() const { return _world.render().renderingHeight(); }
void Device::SetRenderingResolution(int width, int height) { _world.render().SetRenderingResolution(width, height); }

int Device::qualityLevel() const { return _world.render().QualityLevel(); }
void Device::SetQualityLevel(int level, bool applyExpensiveChanges) { _world.render().SetQualityLevel(level, applyExpensiveChanges); }

int Device::targetFrameRate() const { return _world.time().targetFrameRate; }
void Device::SetTargetFrameRate(int fps) { _world.time().targetFrameRate = fps; }
int Device::vSyncCount() const { return _world.time().vSyncCount; }
void Device::SetVSyncCount(int count) { _world.time().vSyncCount = Clamp(count, 0, 4); }

// ---------------------------------------------------------------------------------------
// Network

NetworkReachability Device::internetReachability() const {
  // Scheduled changes are applied only when someone asks, which is why the fields are mutable.
  // With entries for frames 10 and 20 and a first read at frame 25, both are removed and the later
  // one stays in force. Entries for the same frame apply in the order they were scheduled, so the
  // last one wins.
  int64_t now = Frame();
  while (!_scheduledReachability.empty() && _scheduledReachability.begin()->first <= now) {
    _reachability = _scheduledReachability.begin()->second;
    _scheduledReachability.erase(_scheduledReachability.begin());
  }
  return _reachability;
}

// Without this catch-up, an entry due at frame 10 but not yet read would replace a value set at
// frame 15 on the next read. Entries for later frames stay scheduled and will still override `r`.
void Device::SetInternetReachability(NetworkReachability r) {
  internetReachability();  // what was due before applies first
  _reachability = r;
}

// A frame that has already passed is accepted and takes effect at the next read.
void Device::ScheduleInternetReachability(int64_t frame, NetworkReachability r) { _scheduledReachability.emplace(frame, r); }

// ---------------------------------------------------------------------------------------
// Outside world

void Device::OpenURL(std::string url) { _urls.push_back({Frame(), std::move(url)}); }

bool Device::IsOpenableUrl(std::string_view url) {
  bool http = url.starts_with("http://"), https = url.starts_with("https://");
  if (!http && !https) return false;
  if (url.size() <= (https ? 8u : 7u)) return false;
  for (char c : url) {
    // A plain char may be signed, which would make bytes from 0x80 up negative. As unsigned they
    // fail the 0x7F test, so non-ASCII addresses are refused unless percent-encoded.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') return false;
  }
  return true;
}

void Device::Vibrate(int64_t milliseconds) {
  // Zero is not negative, so it is recorded and counted like any other duration.
  if (milliseconds < 0) {
    Log::Warning("Vibrate: a negative duration (" + std::to_string(milliseconds) + " ms) is ignored");
    return;
  }
  // The recent ones only: a run vibrates on every pickup, and the record must neither grow for
  // the whole session nor allocate on the frame.
  if (_vibrations.size() >= kVibrationsKept) _vibrations.erase(_vibrations.begin());
  _vibrations.push_back({Frame(), milliseconds});
  // Goes on counting after old entries are dropped: after 100 requests the record holds 64 and
  // this says 100.
  ++_vibrationCount;
}

// `call` starts the message, so the exception names the Android call that failed. The platform is
// tested first: off Android that is the reason given, whatever the activity flag says.
void Device::RequireAndroid(const char* call) const {
  if (!IsAndroid()) throw AndroidCallError(std::string(call) + ": not running on Android");
  if (!_facts.hasCurrentActivity) throw AndroidCallError(std::string(call) + ": no current activity");
}

void Device::ShowToast(std::string_view message, ToastLength length) {
  RequireAndroid("makeText");
  if (_toastFails) throw AndroidCallError("makeText: the toast could not be shown");
  _toasts.push_back({Frame(), std::string(message), length});
}

void Device::StartActivity(std::string_view action) {
  RequireAndroid("startActivity");
  // The set's std::less<> lets it be searched with a string_view without building a string.
  if (_failingActivities.contains(action)) throw AndroidCallError("startActivity: no activity found to handle intent " + std::string(action));
  _activities.push_back({Frame(), std::string(action)});
}

// Applies to this one action until it is cleared; setting or clearing it twice does no harm.
// Removal goes through find because std::set::erase takes no string_view before C++23.
void Device::SetActivityFails(std::string_view action, bool fails) {
  if (fails)
    _failingActivities.emplace(action);
  else if (auto it = _failingActivities.find(action); it != _failingActivities.end())
    _failingActivities.erase(it);
}

bool Device::IsPermissionGranted(std::string_view permission) const { return _granted.contains(permission); }

// Taking a permission away does not clear an earlier "never ask again", so the next request would
// still be denied for good. Granting one overrides it, since RequestPermission looks at the
// granted set first.
void Device::SetPermissionGranted(std::string_view permission, bool granted) {
  if (granted)
    _granted.emplace(permission);
  else if (auto it = _granted.find(permission); it != _granted.end())
    _granted.erase(it);
}

void Device::SetPermissionOutcome(std::string_view permission, PermissionOutcome outcome) {
  _outcomes.insert_or_assign(std::string(permission), outcome);
}

void Device::RequestPermission(std::string_view permission, PermissionCallbacks callbacks) {
  RequireAndroid("requestPermission");
  std::string name(permission);
  PermissionOutcome outcome = PermissionOutcome::Granted;
  // The order decides: a permission already held wins, then an earlier "never ask again", then the
  // scripted outcome, and with none of these it is granted.
  if (_granted.contains(name))
    outcome = PermissionOutcome::Granted;
  else if (_neverAskAgain.contains(name))
    outcome = PermissionOutcome::DeniedAndDontAskAgain;
  else if (auto it = _outcomes.find(name); it != _outcomes.end())
    outcome = it->second;
  _permissionRequests.push_back({Frame(), name, outcome});
  // The sets change at once, so IsPermissionGranted can already say yes before the callback has
  // run.
  if (outcome == PermissionOutcome::Granted) _granted.insert(name);
  if (outcome == PermissionOutcome::DeniedAndDontAskAgain) _neverAskAgain.insert(name);
  // The closure owns its copy of the name and the callbacks, because the caller's string_view may
  // be gone by the time it runs.
  _world.Post([outcome, name, cb = std::move(callbacks)] {
    const std::function<void(const std::string&)>* f = outcome == PermissionOutcome::Granted  ? &cb.granted
                                                       : outcome == PermissionOutcome::Denied ? &cb.denied
                                                                                              : &cb.deniedAndDontAskAgain;
    // A callback left empty is skipped; calling an empty std::function would throw.
    if (*f) (*f)(name);
  });
}

// ---------------------------------------------------------------------------------------
// Time

DateTime Device::Now() const { return _start.AddSeconds(_world.time().unscaledTime); }

DateTime Device::SystemLocalNow() {
  using namespace std::chrono;
  // The clock is read once, so the seconds and the milliseconds come from the same instant.
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // Before 1970 the remainder is negative: -1 ms becomes 999, within the range FromCivil accepts.
  if (ms < 0) ms += 1000;
  // std::tm counts years from 1900 and months from 0. It also allows a leap second of 60, which is
  // held to 59 because FromCivil would throw.
  return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             std::min(local.tm_sec, 59), ms);
}

}  // namespace gobble
