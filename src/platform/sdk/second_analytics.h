#pragma once
// The second app-analytics service: events with a JSON text, and ad-revenue records.
#include <optional>
#include <string>

namespace gobble {

enum class RevenueAdType { Banner, Mrec, Interstitial, Rewarded, Native, Other };
const char* RevenueAdTypeName(RevenueAdType t);

struct AdRevenueRecord {
  double revenue = 0;
  std::string currency;
  RevenueAdType adType = RevenueAdType::Other;
  std::string adNetwork;
  std::string adUnitId;
  std::optional<std::string> adPlacementName;  // unset unless the rule of the sender sets it
};

class ISecondAnalyticsService {
 public:
  virtual ~ISecondAnalyticsService() = default;
  virtual void ReportEvent(const std::string& name, const std::string& json) = 0;
  virtual void ReportAdRevenue(const AdRevenueRecord& record) = 0;
};

struct SecondAnalyticsInstance {
  static inline ISecondAnalyticsService* Instance = nullptr;
};

}  // namespace gobble
