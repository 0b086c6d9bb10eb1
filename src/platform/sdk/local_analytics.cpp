#include "platform/sdk/local_analytics.h"

namespace gobble {

const char* RevenueAdTypeName(RevenueAdType t) {
  switch (t) {
    case RevenueAdType::Banner:
      return "Banner";
    case RevenueAdType::Mrec:
      return "Mrec";
    case RevenueAdType::Interstitial:
      return "Interstitial";
    case RevenueAdType::Rewarded:
      return "Rewarded";
    case RevenueAdType::Native:
      return "Native";
    case RevenueAdType::Other:
      return "Other";
  }
  return "Other";
}

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& r) {
  journal_.Append({{"frame", frame_()},
                   {"call", "trackAdRevenue"},
                   {"source", r.source},
                   {"revenue", r.revenue},
                   {"currency", r.currency},
                   {"network", r.network},
                   {"unit", r.unit}});
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const auto& [key, value] : event.callbackParameters) params.push_back({key, value});
  journal_.Append({{"frame", frame_()}, {"call", "trackEvent"}, {"token", event.token}, {"callbackParameters", params}});
}

void LocalSecondAnalytics::ReportEvent(const std::string& name, const std::string& json) {
  journal_.Append({{"frame", frame_()}, {"call", "reportEvent"}, {"name", name}, {"json", json}});
}

void LocalSecondAnalytics::ReportAdRevenue(const AdRevenueRecord& r) {
  nlohmann::ordered_json line = {{"frame", frame_()},
                         {"call", "reportAdRevenue"},
                         {"revenue", r.revenue},
                         {"currency", r.currency},
                         {"adType", RevenueAdTypeName(r.adType)},
                         {"adNetwork", r.adNetwork},
                         {"adUnitId", r.adUnitId}};
  if (r.adPlacementName) line["adPlacementName"] = *r.adPlacementName;
  journal_.Append(line);
}

}  // namespace gobble
