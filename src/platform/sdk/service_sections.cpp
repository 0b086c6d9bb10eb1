/*
 * Pairs each services.json section name with the function that reads it, so that a loaded document
 * can be checked section by section.
 */
#include "platform/sdk/ad_services_settings.h"
#include "platform/sdk/analytics_settings.h"
#include "platform/sdk/local_remote_config.h"
#include "platform/sdk/review_service.h"
#include "platform/sdk/services_settings.h"

namespace gobble {

// One line per service that has a section in services.json.
const std::vector<ServiceSection>& ServiceSections() {
  // Built on the first call and kept for the rest of the run. Each lambda drops the settings its
  // read function returns; what matters here is the problems the reader collects on the way.
  static const std::vector<ServiceSection> sections = {
      {"remoteConfig", [](const SettingsReader& r) { ReadRemoteConfigSettings(r); }},
      {"analytics", [](const SettingsReader& r) { ReadAnalyticsSettings(r); }},
      {"device", [](const SettingsReader& r) { ReadDeviceSettings(r); }},
      {"review", [](const SettingsReader& r) { ReadReviewSettings(r); }},
      {"mediation", [](const SettingsReader& r) { ReadMediationSettings(r); }},
      {"secondNetwork", [](const SettingsReader& r) { ReadSecondNetworkSettings(r); }},
      {"consent", [](const SettingsReader& r) { ReadConsentSettings(r); }},
      {"network", [](const SettingsReader& r) { ReadConnectivitySettings(r); }},
  };
  return sections;
}

}  // namespace gobble
