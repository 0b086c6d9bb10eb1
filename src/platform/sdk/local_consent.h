#pragma once
// The consent SDK in its local test mode. The settings' outcome says what the service answers:
// consent not required; required and then the form (obtained or declined by whoever answers
// it); required but the form fails to load; the update itself fails. The status and the IAB
// TCF v2 values go into the application's default preferences, so a later launch finds them.
#include <memory>

#include "platform/sdk/ad_services_settings.h"
#include "platform/sdk/consent_sdk.h"

namespace gobble {

class ServiceQueue;

class LocalConsent : public IConsentSdk {
 public:
  LocalConsent(ServiceQueue& queue, ConsentSettings settings, PrefsStore& applicationPrefs);
  ~LocalConsent() override;

  void Update(const ConsentRequestParameters& request, std::function<void(std::optional<FormError>)> done) override;
  UmpConsentStatus consentStatus() const override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) override;

  // The form's answer: writes the TCF values and the obtained status.
  void Answer(bool accepted);
  int updates() const { return updates_; }
  int formsShown() const { return formsShown_; }
  const ConsentSettings& settings() const { return settings_; }

 private:
  void SetStatus(UmpConsentStatus status);
  ServiceQueue& queue_;
  ConsentSettings settings_;
  PrefsStore& prefs_;
  int updates_ = 0;
  int formsShown_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gobble
