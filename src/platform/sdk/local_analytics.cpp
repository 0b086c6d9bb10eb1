/*
 * Writes every attribution and analytics call to the journal as one JSON line, with the frame
 * number and then the call's name in front so that a reader can order and tell apart the calls.
 * Each method reads the frame clock once and hands the journal a lambda that fills in the fields.
 */
#include "platform/sdk/local_analytics.h"

namespace gobble {

// The return after the switch covers a value outside the enum, such as one cast from an integer.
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

// Each line is written in place, field by field, as the document of the same fields would dump.

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& r) {
  const int64_t frame = frame_();
  journal_.AppendLine([&](JsonLine& line) {
    line.Field("frame", frame)
        .Field("call", "trackAdRevenue")
        .Field("source", r.source)
        .Field("revenue", r.revenue)
        .Field("currency", r.currency)
        .Field("network", r.network)
        .Field("unit", r.unit);
  });
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
  const int64_t frame = frame_();
  // The lambda borrows the event and the frame by reference, so it is valid only until this method
  // returns.
  journal_.AppendLine([&](JsonLine& line) {
    line.Field("frame", frame).Field("call", "trackEvent").Field("token", event.token).BeginArray("callbackParameters");
    // No parameters still leaves an empty array in the line.
    for (const auto& [key, value] : event.callbackParameters) line.Pair(key, value);
    line.EndArray();
  });
}

void LocalSecondAnalytics::ReportEvent(const std::string& name, const std::string& json) {
  const int64_t frame = frame_();
  // The payload goes in as the caller's string and is not parsed here.
  journal_.AppendLine([&](JsonLine& line) { line.Field("frame", frame).Field("call", "reportEvent").Field("name", name).Field("json", json); });
}

void LocalSecondAnalytics::ReportAdRevenue(const AdRevenueRecord& r) {
  const int64_t frame = frame_();
  journal_.AppendLine([&](JsonLine& line) {
    line.Field("frame", frame)
        .Field("call", "reportAdRevenue")
        .Field("revenue", r.revenue)
        .Field("currency", r.currency)
        .Field("adType", RevenueAdTypeName(r.adType))
        .Field("adNetwork", r.adNetwork)
        .Field("adUnitId", r.adUnitId);
    // Without a placement the key is left out altogether.
    if (r.adPlacementName) line.Field("adPlacementName", *r.adPlacementName);
  });
}

}  // namespace gobble
