#pragma once
// Consent: asks the consent service whether personalised ads need consent, shows its form when
// they do, and derives from the answer whether ads may be personalised and whether the GDPR
// applies. Plain static state, as the consent service itself is process-wide.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/sdk/consent_sdk.h"

namespace gobble {

class Text;
class World;

struct UmpManager {
  static inline bool IsFetching = false;
  static inline bool isPersonalized = true;
  static inline bool isEurArea = false;
  // A build constant: the hashed identifier of the test device used in debug mode.
  static constexpr const char* kTestDeviceHashedId = "3F1A9C2B7D4E6F8091A2B3C4D5E6F708";

  using Complete = std::function<void(UmpConsentStatus status, const std::string& message)>;
  // The world whose time scale the form pauses (the ads manager binds it on creation).
  static inline World* world = nullptr;

  static void GatherConsent(bool debugConsent, bool targetUnderAge, Complete onComplete);
  static bool ConsentStillRequired();
  static void ShowConsentForm(std::shared_ptr<ConsentForm> _consentForm, Complete onComplete);
  static ConsentDebugSettings GetDebugSettings();
  static void UpdateConsentMode();
  static bool CompareStringWithChars(const std::string& consent, const std::string& aquired);
  static UmpConsentStatus Status();
  static void ResetGlobals();
};

// A diagnostic label with the consent state.
class ConsentInfo : public Component {
  GOBBLE_COMPONENT(ConsentInfo)
 public:
  Text* _text = nullptr;
  void RemapReferences(const CloneMap& map) override;
  void Start() override;
  void Update() override;
};

}  // namespace gobble
