#pragma once
// The device and operating system, virtualised: every fact is a value a test or a scripted
// run sets, every request to the outside world (open an address, vibrate, show a toast, start
// an activity, ask for a permission) is recorded, and outcomes are scripted. Nothing here
// touches the real system except SystemLocalNow(), which a desktop front end may use to seed
// the clock; this is the only folder that may read the system clock.
//
// Defaults describe a mid-range Android phone: Android, SDK level 33, 4096 MB, 2000 MHz,
// 8 processors, battery full and discharging, English, reachable by local network, the
// display 540 x 960 at 60 Hz like the virtual screen, local time starting 2024-01-01 12:00.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/date_time.h"
#include "platform/device/number_format.h"
#include "platform/engine/delegate.h"

namespace gobble {

class World;

enum class RuntimePlatform { Android, IPhonePlayer, WindowsPlayer, OSXPlayer, LinuxPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class SystemLanguage { English, French, German, Spanish, Portuguese, Italian, Russian, Turkish, Japanese, Korean, ChineseSimplified, Arabic, Unknown };
enum class ToastLength { Short, Long };
enum class PermissionOutcome { Granted, Denied, DeniedAndDontAskAgain };

const char* RuntimePlatformName(RuntimePlatform p);
const char* NetworkReachabilityName(NetworkReachability r);
const char* SystemLanguageName(SystemLanguage l);
const char* PermissionOutcomeName(PermissionOutcome o);

// Screen sleep timeout values (any other value is seconds).
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
  bool operator==(const Resolution&) const = default;
};

struct DeviceFacts {
  RuntimePlatform platform = RuntimePlatform::Android;
  int androidSdkLevel = 33;           // 0 off Android
  int systemMemorySize = 4096;        // MB
  int processorFrequency = 2000;      // MHz
  int processorCount = 8;
  float batteryLevel = 1;             // 0..1; 0 or less: unknown
  BatteryStatus batteryStatus = BatteryStatus::Discharging;
  SystemLanguage systemLanguage = SystemLanguage::English;
  Resolution displayResolution{540, 960, 60};
  bool hasCurrentActivity = true;     // Android: the player activity can be reached
};

// Android action names the game starts activities with.
inline constexpr std::string_view kActionPickWifiNetwork = "android.net.wifi.PICK_WIFI_NETWORK";
inline constexpr std::string_view kActionWifiSettings = "android.settings.WIFI_SETTINGS";

// A failed Android call (no activity, not on Android, or a scripted failure).
class AndroidCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UrlRequest {
  int64_t frame = 0;
  std::string url;
};
struct VibrationRequest {
  int64_t frame = 0;
  int64_t milliseconds = 0;
};
struct ToastRecord {
  int64_t frame = 0;
  std::string message;
  ToastLength length = ToastLength::Short;
};
struct ActivityRecord {
  int64_t frame = 0;
  std::string action;
};
struct PermissionRequestRecord {
  int64_t frame = 0;
  std::string permission;
  PermissionOutcome outcome = PermissionOutcome::Granted;
};

struct PermissionCallbacks {
  std::function<void(const std::string& permission)> granted;
  std::function<void(const std::string& permission)> denied;
  std::function<void(const std::string& permission)> deniedAndDontAskAgain;
};

class Device {
 public:
  explicit Device(World& world);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Facts.
  DeviceFacts& facts() { return _facts; }
  const DeviceFacts& facts() const { return _facts; }
  RuntimePlatform platform() const { return _facts.platform; }
  bool IsAndroid() const { return _facts.platform == RuntimePlatform::Android; }
  bool IsIOS() const { return _facts.platform == RuntimePlatform::IPhonePlayer; }
  bool IsMobile() const { return IsAndroid() || IsIOS(); }
  int androidSdkLevel() const { return IsAndroid() ? _facts.androidSdkLevel : 0; }
  int systemMemorySize() const { return _facts.systemMemorySize; }
  int processorFrequency() const { return _facts.processorFrequency; }
  int processorCount() const { return _facts.processorCount; }
  float batteryLevel() const { return _facts.batteryLevel; }
  BatteryStatus batteryStatus() const { return _facts.batteryStatus; }
  bool isCharging() const { return _facts.batteryStatus == BatteryStatus::Charging || _facts.batteryStatus == BatteryStatus::Full; }
  SystemLanguage systemLanguage() const { return _facts.systemLanguage; }

  // Screen and rendering controls. The screen, resolution, rendering resolution and quality
  // level are the render system's (one place for the front end to read them); these calls
  // are the device's view of them.
  Resolution currentResolution() const { return _facts.displayResolution; }
  int screenWidth() const;
  int screenHeight() const;
  bool fullScreen() const;
  // Changes the virtual screen, which cameras, canvases and pointers follow.
  void SetResolution(int width, int height, bool fullScreen);
  // The display's rendering resolution; it follows the screen size until set.
  int renderingWidth() const;
  int renderingHeight() const;
  void SetRenderingResolution(int width, int height);
  int sleepTimeout() const { return _sleepTimeout; }
  void SetSleepTimeout(int value) { _sleepTimeout = value; }

  int qualityLevel() const;
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);  // clamped to the levels there are
  int targetFrameRate() const;
  void SetTargetFrameRate(int fps);  // -1: the platform default
  int vSyncCount() const;
  void SetVSyncCount(int count);     // clamped to 0..4
  void UnloadUnusedAssets() { ++_unloadCount; }
  int unloadUnusedAssetsCount() const { return _unloadCount; }
  void CollectGarbage() { ++_gcCount; }
  int garbageCollectionCount() const { return _gcCount; }

  // Low memory: listeners run in subscription order; an exception from one passes on to
  // whoever raised the notification.
  MulticastDelegate<> lowMemory;
  void NotifyLowMemory() { lowMemory.Invoke(); }

  // Network reachability, set now or scripted for a frame (applied when that frame has come).
  NetworkReachability internetReachability() const;
  void SetInternetReachability(NetworkReachability r);
  void ScheduleInternetReachability(int64_t frame, NetworkReachability r);

  // Requests to the outside world, recorded (a front end may act on them).
  void OpenURL(std::string url);
  const std::vector<UrlRequest>& openedUrls() const { return _urls; }
  // Is the address safe to hand to a browser: http or https, printable, no spaces or quotes.
  static bool IsOpenableUrl(std::string_view url);
  void Vibrate(int64_t milliseconds);
  // The last kVibrationsKept requests, oldest first.
  static constexpr size_t kVibrationsKept = 64;
  const std::vector<VibrationRequest>& vibrations() const { return _vibrations; }
  // Every request so far, the forgotten ones included.
  uint64_t vibrationCount() const { return _vibrationCount; }

  // Android. Each call throws AndroidCallError off Android, without a current activity, or
  // when scripted to fail; a failed call is not recorded as done.
  void ShowToast(std::string_view message, ToastLength length);
  // The game's own short notice, on every platform: shown where toasts are (the window draws
  // them), never refused.
  void ShowNotice(std::string_view message, ToastLength length) { _toasts.push_back({Frame(), std::string(message), length}); }
  const std::vector<ToastRecord>& toasts() const { return _toasts; }
  void SetToastFails(bool fails) { _toastFails = fails; }
  void StartActivity(std::string_view action);
  const std::vector<ActivityRecord>& activities() const { return _activities; }
  void SetActivityFails(std::string_view action, bool fails);
  bool IsPermissionGranted(std::string_view permission) const;
  void SetPermissionGranted(std::string_view permission, bool granted);
  // The answer the next requests for this permission get (default Granted). After a
  // "denied, never ask again" every later request gets that at once.
  void SetPermissionOutcome(std::string_view permission, PermissionOutcome outcome);
  // The answer arrives at the start of the next frame, through the matching callback.
  void RequestPermission(std::string_view permission, PermissionCallbacks callbacks);
  const std::vector<PermissionRequestRecord>& permissionRequests() const { return _permissionRequests; }

  // Local wall-clock time: the start time plus the world's unscaled time.
  DateTime Now() const;
  DateTime startDateTime() const { return _start; }
  void SetStartDateTime(DateTime start) { _start = start; }
  // The real local time, for a desktop front end to seed the start time with.
  static DateTime SystemLocalNow();

  // Number formatting in the device's culture (invariant unless set).
  const NumberFormat& numberFormat() const { return _numberFormat; }
  void SetNumberFormat(NumberFormat f) { _numberFormat = f; }
  std::string Format(double value, std::string_view pattern) const { return FormatNumber(value, pattern, _numberFormat); }
  std::string Format(float value, std::string_view pattern) const { return FormatNumber(value, pattern, _numberFormat); }

 private:
  void RequireAndroid(const char* call) const;
  int64_t Frame() const;

  World& _world;
  DeviceFacts _facts;
  int _sleepTimeout = SleepTimeout::SystemSetting;
  int _unloadCount = 0;
  int _gcCount = 0;

  mutable NetworkReachability _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  mutable std::multimap<int64_t, NetworkReachability> _scheduledReachability;

  std::vector<UrlRequest> _urls;
  std::vector<VibrationRequest> _vibrations;
  uint64_t _vibrationCount = 0;
  std::vector<ToastRecord> _toasts;
  bool _toastFails = false;
  std::vector<ActivityRecord> _activities;
  std::set<std::string, std::less<>> _failingActivities;
  std::set<std::string, std::less<>> _granted;
  std::map<std::string, PermissionOutcome, std::less<>> _outcomes;
  std::set<std::string, std::less<>> _neverAskAgain;
  std::vector<PermissionRequestRecord> _permissionRequests;

  DateTime _start = DateTime::FromMilliseconds(1704110400000);  // 2024-01-01 12:00:00
  NumberFormat _numberFormat = NumberFormat::Invariant();
};

}  // namespace gobble
