/*
 * Turns gameplay steps into nested JSON for the second analytics service, and spreads each paid ad
 * impression over the attribution, app and second analytics services. Custom events pass through
 * one shared string builder, so only one report can be built at a time. Each revenue method
 * converts the network's record once, hands the number or its text to each service in turn, and
 * ends with the custom attribution event. A missing service is skipped without holding up the
 * others.
 */
#include "analytics/analytics_manager.h"

#include <algorithm>

#include "ads/ads_manager_access.h"
#include "analytics/adjust_custom_events.h"
#include "analytics/appmetrica_analytics.h"
#include "platform/log/log.h"
#include "platform/sdk/ad_revenue_types.h"
#include "platform/sdk/analytics_parameter.h"
#include "platform/sdk/app_analytics.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/second_analytics.h"
#include "platform/sdk/services.h"
#include "remote/firebasecall.h"

namespace gobble {

namespace {

// Turns a decimal comma from the device's number format into a point, "0,0125" to "0.0125". Every
// comma is replaced, so the text must not contain group separators.
std::string WithPoints(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// One impression is logged under two event names with the same parameters.
void LogAppEvents(const std::vector<AnalyticsParameter>& params) {
  IAppAnalyticsService* app = AppAnalyticsInstance::Instance;
  if (!app) return;
  app->LogEvent("ad_impression", params);
  app->LogEvent("paid_ad_impression", params);
}

// Banners have a fixed placement; the other formats take the shared placement name as it stands at
// the moment of the report, so it has to be set before the ad pays.
std::string PlacementOf(AnalyticsManager::AdFormat format) {
  return format == AnalyticsManager::AdFormat::Banner ? "bottom_Banner" : AdsManagerPlacement::ad_placement_name;
}

}  // namespace

// A null list counts as empty; the reference overload forwards here.
bool AnalyticsManager::IsNullOrEmpty(const std::vector<std::string>* value) { return !value || value->empty(); }

namespace {

// Each element but the last opens an object keyed by it; the last is the innermost value.
// Nothing is escaped: the elements are the game's own words.
const std::string& BuildJson(std::string& stringBuilder, const std::vector<std::string>& data) {
  // The caller's builder is cleared and reused, so the returned reference is good only until the
  // next build.
  stringBuilder.clear();
  if (data.empty()) return stringBuilder;
  // Written as i + 1 < size so that the last element is left for the value below.
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    stringBuilder += "{\"";
    stringBuilder += data[i];
    stringBuilder += "\":";
  }
  stringBuilder += '"';
  stringBuilder += data.back();
  stringBuilder += '"';
  // One brace for each object opened: "LVL_5", "Lose", "Fall" opens two and gives
  // {"LVL_5":{"Lose":"Fall"}}. A single element opens none and is just a quoted string.
  stringBuilder.append(data.size() - 1, '}');
  return stringBuilder;
}

}  // namespace

// Returns a copy, which a later build cannot change. An empty list gives empty text.
std::string AnalyticsManager::GetJsonFromParams(const std::vector<std::string>& data) { return BuildJson(stringBuilder, data); }

void AnalyticsManager::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
  // An empty list would build empty text, which is not JSON, so nothing is reported.
  if (IsNullOrEmpty(data)) return;
  // The builder's own text, not a copy: the service takes what it needs before it returns.
  const std::string& json = BuildJson(stringBuilder, data);
  if (ISecondAnalyticsService* service = SecondAnalyticsInstance::Instance) service->ReportEvent(ToString(type), json);
}

void AnalyticsManager::Revenue_ReportMax(const MediationAdInfo* impressionData, AdFormat adFormat) {
  if (!impressionData) return;
  const MediationAdInfo& info = *impressionData;
  const double revenue = info.Revenue;
  // This text follows the device's number format and is used for text parameters; services that
  // take a number get the unformatted revenue.
  const std::string revenueText = FormatGeneral(revenue, Culture);
  IAttributionService* attribution = AttributionInstance::Instance;
  if (attribution) {
    // The attribution service gets the impression twice: as a revenue record here and as an
    // ordinary event with callback parameters below.
    attribution->TrackAdRevenue({"applovin_max_sdk", revenue, "USD", info.NetworkName, ToString(adFormat) + "_" + info.AdUnitIdentifier});
    AttributionEvent event("ad_impression");
    event.AddCallbackParameter("ad_platform", "AppLovin");
    event.AddCallbackParameter("ad_source", info.NetworkName);
    event.AddCallbackParameter("ad_unit_name", info.AdUnitIdentifier);
    event.AddCallbackParameter("ad_format", info.AdFormat);
    event.AddCallbackParameter("value", revenueText);
    event.AddCallbackParameter("currency", "USD");
    attribution->TrackEvent(event);
  }
  Log::Info("EnterMax" + info.ToString());
  // App events wait until Firebase has been initialised; an impression before that is not queued
  // for it, while the other services still get theirs.
  if (firebasecall::Instance && firebasecall::Instance->firebaseInitialized)
    LogAppEvents({{"ad_platform", std::string("AppLovin")},
                  {"ad_source", info.NetworkName},
                  {"ad_unit_name", info.AdUnitIdentifier},
                  {"ad_format", info.AdFormat},
                  {"value", revenue},
                  {"currency", std::string("USD")}});
  AppmetricaAnalytics::ReportRevenue_Applovin(impressionData, AppmetricaAnalytics::GetAdFormat(adFormat), AdsManagerPlacement::ad_placement_name);
  // Filled by position, so the values must stay in the order of the record's fields. The local
  // record is enough because the event's parameter list is built from it during the call.
  AdjustAdData data{"AppLovin", info.NetworkName, info.AdUnitIdentifier, info.AdFormat, PlacementOf(adFormat), WithPoints(revenueText), "USD"};
  AdjustCustomEvents::SendAdjustEvent(AdjustCustomEvents::EventType::ad_impression, &data);
}

void AnalyticsManager::Revenue_ReportAdmob(const AdPaidValue* admobAd, AdFormat adFormat, const std::string& unitId,
                                           const std::string& mediationName) {
  if (!admobAd) return;
  // The network's micros through 32-bit float arithmetic, as the value arrives on the device.
  const float dollars = static_cast<float>(admobAd->Value) / 1000000.0f;
  // Widening keeps the float's rounding: 12500 micros become 0.0125f, which as a double is about
  // 0.0125000002.
  const double value = static_cast<double>(dollars);
  const std::string valueText = FormatGeneral(value, Culture);
  // The prefix goes into the event parameters; the revenue record below carries the bare format
  // name.
  const std::string formatText = "Admob_" + ToString(adFormat);
  LogAppEvents({{"ad_platform", std::string("Admob")},
                {"ad_source", std::string("Simple Admob")},
                {"ad_format", formatText},
                {"value", value},
                {"currency", admobAd->CurrencyCode}});
  if (IAttributionService* attribution = AttributionInstance::Instance) {
    attribution->TrackAdRevenue({"admob_sdk", value, "USD", "", ToString(adFormat)});
    AttributionEvent event("ad_impression");
    event.AddCallbackParameter("ad_platform", "Admob");
    event.AddCallbackParameter("ad_source", "Simple Admob");
    event.AddCallbackParameter("ad_format", formatText);
    event.AddCallbackParameter("value", valueText);
    event.AddCallbackParameter("currency", admobAd->CurrencyCode);
    attribution->TrackEvent(event);
  }
  Log::Info("EnterAdmob" + admobAd->ToString());
  // The record's unit id carries the placement; its placement name stays unset.
  AppmetricaAnalytics::ReportRevenue_Admob(admobAd, value, AppmetricaAnalytics::GetAdFormat(adFormat), AdsManagerPlacement::ad_placement_name,
                                           std::nullopt);
  // The only place where mediationName and unitId are used: here they are the source and the unit
  // name.
  AdjustAdData data{"Admob", mediationName, unitId, formatText, PlacementOf(adFormat), WithPoints(valueText), admobAd->CurrencyCode};
  AdjustCustomEvents::SendAdjustEvent(AdjustCustomEvents::EventType::ad_impression, &data);
}

}  // namespace gobble
