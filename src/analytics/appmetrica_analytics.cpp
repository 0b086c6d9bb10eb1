/*
 * Fills one ad-revenue record per paid impression and passes it to the second analytics service,
 * if there is one. Both report methods do the same work for their network: they map the ad format
 * to the service's type, copy revenue and unit, and attach a placement where the format allows
 * one. Callers pass the format through GetAdFormat first.
 */
#include "analytics/appmetrica_analytics.h"

#include <algorithm>
#include <cctype>

#include "platform/sdk/ad_revenue_types.h"

namespace gobble {

namespace {

// Gives no placement when the name is absent or empty or the format takes none; otherwise the name
// in lower case, "Main_Menu" as "main_menu".
std::optional<std::string> PlacementFor(AppmetricaAnalytics::AdFormat format, const std::optional<std::string>& placement) {
  if (!placement || placement->empty() || !AppmetricaAnalytics::isValidPlacementName(format)) return std::nullopt;
  std::string lower = *placement;
  // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

void Report(const AdRevenueRecord& record) {
  if (ISecondAnalyticsService* service = SecondAnalyticsInstance::Instance) service->ReportAdRevenue(record);
}

}  // namespace

// Numeric values 1 to 5 pass through unchanged; anything else, such as 0 or 6, becomes Banner.
AppmetricaAnalytics::AdFormat AppmetricaAnalytics::GetAdFormat(AdFormat format) {
  const int v = static_cast<int>(format);
  return v >= 1 && v <= 5 ? format : AdFormat::Banner;
}

RevenueAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return RevenueAdType::Banner;
    case AdFormat::MRec:
      return RevenueAdType::Mrec;
    case AdFormat::Interstitial:
      return RevenueAdType::Interstitial;
    case AdFormat::Rewarded:
      return RevenueAdType::Rewarded;
    case AdFormat::NativeAd:
      return RevenueAdType::Native;
    default:
      return RevenueAdType::Other;  // app-open and anything newer
  }
}

// Also decides whether a record has a placement at all: for other formats PlacementFor drops even
// a given name.
bool AppmetricaAnalytics::isValidPlacementName(AdFormat format) { return format == AdFormat::Interstitial || format == AdFormat::Rewarded; }

void AppmetricaAnalytics::ReportRevenue_Applovin(const MediationAdInfo* maxAd, AdFormat format, const std::string& PlacementName) {
  if (!maxAd) return;
  AdRevenueRecord r;
  r.revenue = maxAd->Revenue;
  r.currency = "USD";
  r.adType = GetAdType(format);
  r.adNetwork = maxAd->NetworkName;
  r.adUnitId = maxAd->AdUnitIdentifier;
  r.adPlacementName = PlacementFor(format, PlacementName);
  Report(r);
}

void AppmetricaAnalytics::ReportRevenue_Admob(const AdPaidValue* admobAd, double value, AdFormat format, const std::string& adUnit,
                                              const std::optional<std::string>& PlacementName) {
  if (!admobAd) return;
  AdRevenueRecord r;
  r.revenue = value;
  r.currency = "USD";
  r.adType = GetAdType(format);
  // A fixed network name, since AdPaidValue is not asked for one here.
  r.adNetwork = "Admob_Native";
  r.adUnitId = adUnit;
  r.adPlacementName = PlacementFor(format, PlacementName);
  Report(r);
}

}  // namespace gobble
