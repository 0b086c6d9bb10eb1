#pragma once
// The user-messaging consent SDK: a consent-information update, the consent status, and the
// consent form. After the user answers, it stores the IAB TCF v2 values in the application's
// default preferences (a second preference file beside the game's own). Completions arrive on
// the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gobble {

class PrefsStore;

enum class UmpConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(UmpConsentStatus status);

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
struct ConsentDebugSettings {
  gobble::DebugGeography DebugGeography = gobble::DebugGeography::Disabled;
  std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
  std::optional<gobble::ConsentDebugSettings> ConsentDebugSettings;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  virtual void Show(std::function<void(std::optional<FormError>)> done) = 0;
};

// The keys the SDK writes into the application's default preferences.
inline constexpr const char* kPurposeConsentsKey = "IABTCF_PurposeConsents";
inline constexpr const char* kGdprAppliesKey = "IABTCF_gdprApplies";
inline constexpr const char* kConsentStatusKey = "GoogleMobileAds.Ump.ConsentStatus";

class IConsentSdk {
 public:
  virtual ~IConsentSdk() = default;
  virtual void Update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> done) = 0;
  virtual UmpConsentStatus consentStatus() const = 0;
  virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) = 0;
};

struct ConsentSdkInstance {
  static inline IConsentSdk* Instance = nullptr;
};

// The platform's default application preferences (where the consent SDK writes).
struct ApplicationPreferencesInstance {
  static inline PrefsStore* Instance = nullptr;
};

}  // namespace gobble
