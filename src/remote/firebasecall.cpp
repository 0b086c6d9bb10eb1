/*
 * Awake sets two things going side by side: the notification request, whose answer is only logged,
 * and the dependency check. Only a check that ends in Available leads on to InitializeFirebase,
 * which opens consent updates, adds the start-up keys, adds GetRemoteData as a fetch handler and
 * then starts remote configuration. Each completed fetch then comes back through GetRemoteData.
 * The service pointers are read afresh in each method and may be null; the calls on them are then
 * skipped while the rest of the method still runs.
 */
#include "remote/firebasecall.h"

#include "core/global_constant.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/services.h"
#include "remote/firebase_remote.h"

namespace gobble {

void firebasecall::Awake() {
  IAppAnalyticsService* analytics = AppAnalyticsInstance::Instance;
  if (world().device().IsMobile() && analytics) analytics->SetLogLevelErrorsOnly();
  world().DontDestroyOnLoad(&gameObject());
  // The first instance to wake keeps the slot. A later one leaves it alone, and OnDestroy clears
  // it only for its holder.
  if (!Instance) Instance = this;
  ShowRequestPermissionPopup();
  OnFireBase();
}

void firebasecall::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  // Bind is given the same method and object as in InitializeFirebase, which is how the handler to
  // remove is named. Left in the list, it would be called on a destroyed component by a later
  // fetch.
  FirebaseRemote::RemoveOnFetchComplete(FirebaseRemote::Handler::Bind<&firebasecall::GetRemoteData>(this));
}

int firebasecall::GetAndroidSDKVersion() const { return world().device().androidSdkLevel(); }

void firebasecall::ShowRequestPermissionPopup() {
  // Android asks for this permission at run time from API level 33 on: level 32 returns here,
  // level 33 goes on to the check below.
  if (GetAndroidSDKVersion() <= 32) {
    Log::Info("Notification permission not required on Android < 13.");
    return;
  }
  Device& device = world().device();
  if (device.IsPermissionGranted(kNotificationPermission)) {
    Log::Info("Notification permission already granted.");
    return;
  }
  // The answer can arrive after this component is gone, so the callbacks hold a Ref and do nothing
  // once it yields null.
  Ref<firebasecall> self(this);
  PermissionCallbacks callbacks;
  callbacks.granted = [self](const std::string& p) {
    if (auto* s = self.Get()) s->PermissionCallbacks_PermissionGranted(p);
  };
  callbacks.denied = [self](const std::string& p) {
    if (auto* s = self.Get()) s->PermissionCallbacks_PermissionDenied(p);
  };
  callbacks.deniedAndDontAskAgain = [self](const std::string& p) {
    if (auto* s = self.Get()) s->PermissionCallbacks_PermissionDeniedAndDontAskAgain(p);
  };
  // A platform call that fails with AndroidCallError is only logged, so Awake still goes on to
  // OnFireBase.
  try {
    device.RequestPermission(kNotificationPermission, std::move(callbacks));
  } catch (const AndroidCallError& e) {
    Log::Error(e.what());
  }
}

void firebasecall::PermissionCallbacks_PermissionGranted(const std::string& permissionName) {
  Log::Info(permissionName + " PermissionCallbacks_PermissionGranted");
}
void firebasecall::PermissionCallbacks_PermissionDenied(const std::string& permissionName) {
  Log::Info(permissionName + " PermissionCallbacks_PermissionDenied");
}
void firebasecall::PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string& permissionName) {
  Log::Info(permissionName + " PermissionDeniedAndDontAskAgain");
}

void firebasecall::OnFireBase() {
  IAppAnalyticsService* analytics = AppAnalyticsInstance::Instance;
  Ref<firebasecall> self(this);
  auto done = [self](DependencyStatus status) {
    firebasecall* s = self.Get();
    if (!s) return;
    // Stored before the branch, so a failed check leaves its status here too.
    s->dependencyStatus = static_cast<int>(status);
    if (status == DependencyStatus::Available)
      s->InitializeFirebase();
    else
      Log::Error(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
  };
  if (!analytics) {
    // No service in this build: the check fails the way a device without it does.
    world().Post([done] { done(DependencyStatus::UnavailableMissing); });
    return;
  }
  analytics->CheckAndFixDependenciesAsync(done);
}

void firebasecall::InitializeFirebase() {
  IAppAnalyticsService* analytics = AppAnalyticsInstance::Instance;
  Log::Info("Enabling data collection.");
  if (analytics) analytics->SetAnalyticsCollectionEnabled(true);
  Log::Info("Set user properties.");
  if (analytics) analytics->SetUserProperty(kUserPropertySignUpMethod, "Google");
  // Set before the remote keys are added, so a duplicate key below stops the remote set-up but not
  // later consent updates.
  firebaseInitialized = true;
  if (analytics) analytics->LogEvent(kEventLevelStart);
  try {
    // AddValue throws on a key already in the table, and the keys go in one by one. If
    // "BannerStartLevel" were there already, "ShowAppOpen" would stay added, the other three would
    // not be, and neither the handler nor InitRemoteConfig would be reached.
    FirebaseRemote::AddValue("ShowAppOpen", true);
    FirebaseRemote::AddValue("BannerStartLevel", int32_t{13});
    FirebaseRemote::AddValue("IsAdmobBannerPriority", true);
    FirebaseRemote::AddValue("InterStartLevel", int32_t{10});
    FirebaseRemote::AddValue("extraSlotRewStartLvl", int32_t{10});
  } catch (const std::invalid_argument& e) {
    // A settings key equal to a start-up key: the remote set-up stops here.
    Log::Error(e.what(), this);
    return;
  }
  // Added before InitRemoteConfig, so that a fetch finishing early still finds its handler.
  FirebaseRemote::AddOnFetchComplete(FirebaseRemote::Handler::Bind<&firebasecall::GetRemoteData>(this));
  FirebaseRemote::InitRemoteConfig();
}

// Asks the service itself, not the typed look-ups of FirebaseRemote. Each value falls back to what
// GlobalConstant already holds, so one unreadable key keeps its old value while the others are
// still updated. With no service nothing is copied, yet the completed flag is still set.
void firebasecall::GetRemoteData() {
  Log::Info("Current Data:");
  IRemoteConfigService* sdk = RemoteConfigInstance::Instance;
  if (sdk) {
    auto readBool = [&](const char* key, bool fallback) {
      try {
        return sdk->GetValue(key).BooleanValue();
      } catch (const ConfigValueError& e) {
        Log::Error(std::string(key) + ": " + e.what());
        return fallback;
      }
    };
    auto readInt = [&](const char* key, int fallback) {
      try {
        // Only the low 32 bits survive: 4294967306, which is 2^32 + 10, becomes 10.
        return static_cast<int>(static_cast<uint32_t>(sdk->GetValue(key).LongValue()));  // truncated to 32 bits
      } catch (const ConfigValueError& e) {
        Log::Error(std::string(key) + ": " + e.what());
        return fallback;
      }
    };
    GlobalConstant::ShowAppOpen = readBool("ShowAppOpen", GlobalConstant::ShowAppOpen);
    GlobalConstant::BannerStartLevel = readInt("BannerStartLevel", GlobalConstant::BannerStartLevel);
    GlobalConstant::InterStartLevel = readInt("InterStartLevel", GlobalConstant::InterStartLevel);
    GlobalConstant::IsAdmobBannerPriority = readBool("IsAdmobBannerPriority", GlobalConstant::IsAdmobBannerPriority);
  }
  auto text = [](bool b) { return std::string(b ? "True" : "False"); };
  Log::Info(text(GlobalConstant::IsAdmobBannerPriority) + "IsAdmobBannerPriority");
  Log::Info(text(GlobalConstant::ShowAppOpen) + "ShowAppOpen");
  Log::Info(std::to_string(GlobalConstant::BannerStartLevel) + "BannerStartLevel");
  Log::Info(std::to_string(GlobalConstant::InterStartLevel) + "InterStartLevel");
  IsFirebaseFetchCompleted = true;
}

void firebasecall::UpdateConsentStatus(bool isPersonalized) {
  // A call before InitializeFirebase has run is dropped and not kept for later. Afterwards the one
  // flag sets all four consent types alike.
  if (!firebaseInitialized) return;
  IAppAnalyticsService* analytics = AppAnalyticsInstance::Instance;
  ConsentStatus status = isPersonalized ? ConsentStatus::Granted : ConsentStatus::Denied;
  if (analytics)
    analytics->SetConsent({{ConsentType::AdStorage, status},
                           {ConsentType::AnalyticsStorage, status},
                           {ConsentType::AdUserData, status},
                           {ConsentType::AdPersonalization, status}});
  Log::Info(std::string("Firebase Consent status updated: ") + (isPersonalized ? "Granted" : "Denied"));
}

}  // namespace gobble
