#pragma once
// Test-mode attribution and second analytics services: what they receive goes, in the SDKs'
// own terms, to a JSON line each (see AnalyticsJournal), with the frame it arrived in.
#include <cstdint>
#include <functional>

#include "platform/sdk/analytics_journal.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/second_analytics.h"

namespace gobble {

using FrameClock = std::function<int64_t()>;

class LocalAttribution : public IAttributionService {
 public:
  LocalAttribution(AnalyticsJournal& journal, FrameClock frame) : journal_(journal), frame_(std::move(frame)) {}
  void TrackAdRevenue(const AttributionAdRevenue& revenue) override;
  void TrackEvent(const AttributionEvent& event) override;

 private:
  AnalyticsJournal& journal_;
  FrameClock frame_;
};

class LocalSecondAnalytics : public ISecondAnalyticsService {
 public:
  LocalSecondAnalytics(AnalyticsJournal& journal, FrameClock frame) : journal_(journal), frame_(std::move(frame)) {}
  void ReportEvent(const std::string& name, const std::string& json) override;
  void ReportAdRevenue(const AdRevenueRecord& record) override;

 private:
  AnalyticsJournal& journal_;
  FrameClock frame_;
};

}  // namespace gobble
