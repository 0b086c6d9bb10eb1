/*
 * Plays a consent service whose answers arrive through the service queue after a set number of
 * frames and whose status lives in the preferences. An update settles whether consent is needed, a
 * loaded form collects the viewer's choice, and that choice comes back through Answer to be
 * stored. Queued work holds a weak pointer to the service's alive flag and does nothing once the
 * service is gone.
 */
#include "platform/sdk/local_consent.h"

#include "platform/prefs/prefs_store.h"
#include "platform/sdk/sdk_screens.h"
#include "platform/sdk/service_queue.h"

namespace gobble {

const char* ConsentStatusName(UmpConsentStatus status) {
  switch (status) {
    case UmpConsentStatus::Unknown: return "Unknown";
    case UmpConsentStatus::NotRequired: return "NotRequired";
    case UmpConsentStatus::Required: return "Required";
    case UmpConsentStatus::Obtained: return "Obtained";
  }
  return "Unknown";
}

namespace {

// The caller shares ownership of the form and may keep it longer than the service, so the
// references may be used only after the alive check.
class LocalConsentForm : public ConsentForm {
 public:
  LocalConsentForm(LocalConsent& sdk, ServiceQueue& queue, std::weak_ptr<bool> alive) : sdk_(sdk), queue_(queue), alive_(std::move(alive)) {}
  void Show(std::function<void(std::optional<FormError>)> done) override {
    if (alive_.expired()) return;
    // The answer can arrive after the form itself is freed, so the callback captures these copies
    // and not the form.
    LocalConsent* sdk = &sdk_;
    ServiceQueue* queue = &queue_;
    std::weak_ptr<bool> alive = alive_;
    ConsentFormShow show;
    // Every outcome except "declined" counts as acceptance here.
    show.viewerAccepts = sdk_.settings().outcome != "declined";
    show.answered = [sdk, queue, alive, done](bool accepted) {
      if (alive.expired()) return;
      sdk->Answer(accepted);
      // The answer is stored before this wait, so the caller already finds the new status when
      // done runs.
      queue->After(1, [done] {
        if (done) done(std::nullopt);
      });
    };
    if (ISdkScreens* screens = SdkScreensInstance::Instance) {
      screens->ShowConsentForm(std::move(show));
      return;
    }
    queue_.After(sdk_.settings().latencyFrames, [show] { show.answered(show.viewerAccepts); });
  }

 private:
  LocalConsent& sdk_;
  ServiceQueue& queue_;
  std::weak_ptr<bool> alive_;
};

}  // namespace

LocalConsent::LocalConsent(ServiceQueue& queue, ConsentSettings settings, PrefsStore& applicationPrefs)
    : queue_(queue), settings_(std::move(settings)), prefs_(applicationPrefs) {}

LocalConsent::~LocalConsent() { *alive_ = false; }

UmpConsentStatus LocalConsent::consentStatus() const {
  int v = prefs_.GetInt(kConsentStatusKey, 0);
  // A missing key reads as 0, and a stored value out of range, such as 7, reads as Unknown.
  return v >= 0 && v <= 3 ? static_cast<UmpConsentStatus>(v) : UmpConsentStatus::Unknown;
}

void LocalConsent::SetStatus(UmpConsentStatus status) {
  prefs_.SetInt(kConsentStatusKey, static_cast<int>(status));
  prefs_.Save();
}

void LocalConsent::Update(const ConsentRequestParameters&, std::function<void(std::optional<FormError>)> done) {
  ++updates_;
  std::weak_ptr<bool> alive = alive_;
  queue_.After(settings_.latencyFrames, [this, alive, done = std::move(done)] {
    if (alive.expired()) return;
    if (settings_.outcome == "updateError") {
      // A failed update leaves the preferences alone, so the status of an earlier launch stands.
      if (done) done(FormError{1, "Error making the consent information update request: network unreachable"});
      return;
    }
    if (settings_.outcome == "notRequired") {
      // This replaces even an Obtained status, while the branch below keeps one, so a viewer who
      // has answered is not asked again.
      prefs_.SetInt(kGdprAppliesKey, 0);
      SetStatus(UmpConsentStatus::NotRequired);
    } else if (consentStatus() != UmpConsentStatus::Obtained) {
      prefs_.SetInt(kGdprAppliesKey, 1);
      SetStatus(UmpConsentStatus::Required);
    }
    if (done) done(std::nullopt);
  });
}

void LocalConsent::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
  std::weak_ptr<bool> alive = alive_;
  queue_.After(settings_.latencyFrames, [this, alive, done = std::move(done)] {
    if (alive.expired() || !done) return;
    if (settings_.outcome == "formError") {
      done(nullptr, FormError{2, "The consent form could not be loaded"});
      return;
    }
    // Counted on loading, whether or not Show follows.
    ++formsShown_;
    done(std::make_shared<LocalConsentForm>(*this, queue_, alive_), std::nullopt);
  });
}

void LocalConsent::Answer(bool accepted) {
  // Ten purposes; a decline refuses them all.
  prefs_.SetString(kPurposeConsentsKey, accepted ? "1111111111" : "0000000000");
  // Obtained means the viewer has answered, not agreed: a decline differs only in the purposes
  // string.
  prefs_.SetInt(kGdprAppliesKey, 1);
  SetStatus(UmpConsentStatus::Obtained);
}

}  // namespace gobble
