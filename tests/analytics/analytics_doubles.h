/*
 * Keeps what the code under test sends, in call order, so a test can compare it afterwards. Each
 * recorder puts its own address in the static instance pointer when built and sets it to null when
 * destroyed, so it must outlive the calls it observes. Two of one kind must not overlap: the newer
 * takes the calls, and whichever goes first leaves the pointer null for both.
 */
#pragma once
// The three analytics services as recorders, registered as the default instances while alive.
#include <string>
#include <vector>

#include "platform/sdk/analytics_parameter.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/second_analytics.h"

namespace gobble::testing {

struct RecordedAppEvent {
  std::string name;
  std::vector<AnalyticsParameter> params;
};

class RecordingAttribution : public IAttributionService {
 public:
  RecordingAttribution() { AttributionInstance::Instance = this; }
  ~RecordingAttribution() override { AttributionInstance::Instance = nullptr; }
  void TrackAdRevenue(const AttributionAdRevenue& r) override { revenues.push_back(r); }
  void TrackEvent(const AttributionEvent& e) override { events.push_back(e); }
  std::vector<AttributionAdRevenue> revenues;
  std::vector<AttributionEvent> events;
  // The custom events' "adjust_event_name" values, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      for (const auto& [k, v] : e.callbackParameters)
        if (k == "adjust_event_name") out.push_back(v);
    return out;
  }
  // Returns the first match if a key is repeated. The marker text for a missing key keeps it apart
  // from a key whose value is empty.
  static std::string Param(const AttributionEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.callbackParameters)
      if (k == key) return v;
    return "<absent>";
  }
};

class RecordingSecondAnalytics : public ISecondAnalyticsService {
 public:
  RecordingSecondAnalytics() { SecondAnalyticsInstance::Instance = this; }
  ~RecordingSecondAnalytics() override { SecondAnalyticsInstance::Instance = nullptr; }
  void ReportEvent(const std::string& name, const std::string& json) override { events.push_back(name + " " + json); }
  void ReportAdRevenue(const AdRevenueRecord& r) override { revenues.push_back(r); }
  std::vector<std::string> events;
  std::vector<AdRevenueRecord> revenues;
};

}  // namespace gobble::testing
