#pragma once
// The second analytics service's ad-revenue records, for both ad networks.
#include <optional>
#include <string>

#include "analytics/analytics_manager.h"
#include "platform/sdk/second_analytics.h"

namespace gobble {

struct AppmetricaAnalytics {
  using AdFormat = AnalyticsManager::AdFormat;

  static void ReportRevenue_Applovin(const MediationAdInfo* maxAd, AdFormat format, const std::string& PlacementName);
  // `value` is the paid value already converted to dollars as the fan-out computes it.
  static void ReportRevenue_Admob(const AdPaidValue* admobAd, double value, AdFormat format, const std::string& adUnit,
                                  const std::optional<std::string>& PlacementName);
  static AdFormat GetAdFormat(AdFormat format);
  static RevenueAdType GetAdType(AdFormat format);
  static bool isValidPlacementName(AdFormat format);
};

}  // namespace gobble
