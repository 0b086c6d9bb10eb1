/*
 * Runs one consent request at a time as a chain of callbacks: refresh the service's status, load
 * the form if the status is Required, show it, then derive the personalisation and region flags
 * from the stored answer. The chain ends by giving the caller a status and a message, and then
 * clears the fetching flag. An error at any step ends it early and leaves the two derived flags as
 * they were. ConsentInfo shows the service's status next to the stored number, refreshed each
 * frame.
 */
#include "ads/ump_manager.h"

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"

namespace gobble {

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

void UmpManager::ResetGlobals() {
  IsFetching = false;
  isPersonalized = true;
  isEurArea = false;
}

UmpConsentStatus UmpManager::Status() {
  IConsentSdk* sdk = ConsentSdkInstance::Instance;
  return sdk ? sdk->consentStatus() : UmpConsentStatus::Unknown;
}

bool UmpManager::ConsentStillRequired() { return Status() == UmpConsentStatus::Unknown; }

ConsentDebugSettings UmpManager::GetDebugSettings() {
  ConsentDebugSettings s;
  s.DebugGeography = DebugGeography::Disabled;
  s.TestDeviceHashedIds = {"SIMULATOR", kTestDeviceHashedId};
  return s;
}

bool UmpManager::CompareStringWithChars(const std::string& consent, const std::string& aquired) {
  // Equal lengths are checked first because the loop indexes both strings by the first one's size.
  if (consent.size() != aquired.size()) return false;
  for (size_t i = 0; i < consent.size(); ++i)
    if (consent[i] != aquired[i]) return false;
  return true;
}

void UmpManager::UpdateConsentMode() {
  const UmpConsentStatus status = Status();
  if (status == UmpConsentStatus::NotRequired || status == UmpConsentStatus::Unknown) {
    isPersonalized = true;
    isEurArea = false;
  } else {
    Log::Info("Fetching PurposeConsents");
    PrefsStore* prefs = ApplicationPreferencesInstance::Instance;
    // With no store the answer reads as empty, which ends as not personalised and outside the GDPR
    // area.
    const std::string purposes = prefs ? prefs->GetString(kPurposeConsentsKey, "") : "";
    const int gdprApplies = prefs ? prefs->GetInt(kGdprAppliesKey, 0) : 0;
    Log::Info("PurposeConsents = " + purposes + ", gdprApplies = " + std::to_string(gdprApplies));
    isEurArea = gdprApplies == 1;
    // The highest index read below is 9, so a shorter string counts as a refusal instead of being
    // read past its end.
    if (purposes.size() < 10) {
      isPersonalized = false;
    } else {
      // Purposes 1, 2, 3, 4, 7, 9 and 10.
      const std::string taken{purposes[0], purposes[1], purposes[2], purposes[3], purposes[6], purposes[8], purposes[9]};
      // 1111011111 still passes, since purpose 5 isn't taken; 1111110111 gives 1111011 and fails.
      isPersonalized = CompareStringWithChars(taken, "1111111");
    }
  }
  Log::Info(std::string("isPersonalized = ") + Bool(isPersonalized) + ", isEurArea = " + Bool(isEurArea));
}

void UmpManager::GatherConsent(bool debugConsent, bool targetUnderAge, Complete onComplete) {
  // A call during a running request is dropped and its callback never runs.
  if (IsFetching) return;
  IsFetching = true;
  Complete done = [onComplete](UmpConsentStatus status, const std::string& message) {
    // The callback runs while the flag is still set, so a new request made from inside it is
    // dropped.
    if (onComplete) onComplete(status, message);
    IsFetching = false;
  };
  IConsentSdk* sdk = ConsentSdkInstance::Instance;
  if (!sdk) {
    done(UmpConsentStatus::Unknown, "No consent service");
    return;
  }
  ConsentRequestParameters request;
  request.TagForUnderAgeOfConsent = targetUnderAge;
  if (debugConsent) request.ConsentDebugSettings = GetDebugSettings();
  sdk->Update(request, [done](std::optional<FormError> error) {
    if (error) {
      done(Status(), error->Message);
      return;
    }
    if (Status() == UmpConsentStatus::Required) {
      IConsentSdk* s = ConsentSdkInstance::Instance;
      if (!s) return done(Status(), "No consent service");
      s->LoadConsentForm([done](std::shared_ptr<ConsentForm> form, std::optional<FormError> loadError) {
        if (form)
          ShowConsentForm(std::move(form), done);
        else
          done(Status(), loadError ? loadError->Message : "");
      });
      return;
    }
    UpdateConsentMode();
    done(Status(), "Consent has already been gathered or not required.");
  });
}

void UmpManager::ShowConsentForm(std::shared_ptr<ConsentForm> _consentForm, Complete onComplete) {
  // The game stands still while the form is up.
  if (world) world->time().timeScale = 0;
  std::shared_ptr<ConsentForm> keep = _consentForm;
  // Capturing the form keeps it alive for as long as the SDK holds this callback.
  keep->Show([keep, onComplete](std::optional<FormError> error) {
    // Time resumes on failure as well, otherwise the game would stay frozen.
    if (world) world->time().timeScale = 1;
    if (error) {
      onComplete(Status(), "Failed to show consent form with error: " + error->Message);
      return;
    }
    UpdateConsentMode();
    onComplete(Status(), "Consent showed successfully");
  });
}

void ConsentInfo::RemapReferences(const CloneMap& map) { _text = map.Map(_text); }

void ConsentInfo::Start() { world().DontDestroyOnLoad(&gameObject()); }

void ConsentInfo::Update() {
  if (!_text) return;
  PrefsStore* prefs = ApplicationPreferencesInstance::Instance;
  const int stored = prefs ? prefs->GetInt(kConsentStatusKey, 0) : 0;
  _text->SetText(std::string("Consent Status : ") + ConsentStatusName(UmpManager::Status()) + "\nPrefs Value : " + std::to_string(stored));
}

}  // namespace gobble
