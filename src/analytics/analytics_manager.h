#pragma once
// The game's own layer over the analytics services: custom gameplay events as nested JSON
// text for the second analytics service, and the ad-revenue fan-out of both ad networks to
// all three services.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/device/number_format.h"

namespace gobble {

struct MediationAdInfo;
struct AdPaidValue;


struct AnalyticsManager {
  using AdFormat = gobble::AdFormat;

  static inline std::string stringBuilder;
  static inline std::string PlacementName = "none";
  // How the device writes numbers: the revenue text of the attribution parameters keeps it.
  static inline NumberFormat Culture = NumberFormat::Invariant();

  static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
  static bool IsNullOrEmpty(const std::vector<std::string>* value);
  static bool IsNullOrEmpty(const std::vector<std::string>& value) { return IsNullOrEmpty(&value); }
  static std::string GetJsonFromParams(const std::vector<std::string>& data);

  static void Revenue_ReportMax(const MediationAdInfo* impressionData, AdFormat adFormat);
  static void Revenue_ReportAdmob(const AdPaidValue* admobAd, AdFormat adFormat, const std::string& unitId,
                                  const std::string& mediationName);
};

}  // namespace gobble
