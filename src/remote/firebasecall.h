#pragma once
// Start-up of the analytics and remote-configuration services: the notification permission,
// the dependency check, analytics collection, the start-up remote keys, the first fetch, and
// after every successful fetch the copy of four remote values into GlobalConstant. Lives for
// the whole run.
#include <string>

#include "platform/engine/component.h"

namespace gobble {

class firebasecall : public Component {
  GOBBLE_COMPONENT(firebasecall)
 public:
  firebasecall() : dependencyStatus(7) {}

  static inline firebasecall* Instance = nullptr;
  static constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";

  bool IsFirebaseFetchCompleted = false;
  int dependencyStatus;
  bool firebaseInitialized = false;

  void Awake() override;
  void OnDestroy() override;

  void ShowRequestPermissionPopup();
  int GetAndroidSDKVersion() const;
  void OnFireBase();
  void InitializeFirebase();
  void GetRemoteData();
  void UpdateConsentStatus(bool isPersonalized);

  void PermissionCallbacks_PermissionGranted(const std::string& permissionName);
  void PermissionCallbacks_PermissionDenied(const std::string& permissionName);
  void PermissionCallbacks_PermissionDeniedAndDontAskAgain(const std::string& permissionName);
};

}  // namespace gobble
