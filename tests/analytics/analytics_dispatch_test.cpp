/*
 * Makes analytics calls with recorders in place of the real services and checks what each one
 * received: custom events as nested JSON text, attribution events as ordered callback parameters,
 * and one ad revenue report fanned out to both services. The recorders register themselves on
 * construction, so one has to exist before the call it observes. The code under test takes part of
 * its input from static fields (counters, placement name, number format), so tests that change
 * them also reset them afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager_access.h"
#include "analytics/adjust_custom_events.h"
#include "analytics/analytics_manager.h"
#include "analytics/appmetrica_analytics.h"
#include "analytics_doubles.h"
#include "platform/sdk/ad_revenue_types.h"

namespace gobble {
namespace {

using testing::RecordingAttribution;
using testing::RecordingSecondAnalytics;
using AdFormat = AnalyticsManager::AdFormat;

TEST(AnalyticsJson, EachElementButTheLastOpensAnObject) {
  struct Case {
    std::vector<std::string> data;
    const char* json;
  } cases[] = {
      {{"Show"}, R"("Show")"},
      {{"InternetPopup", "Show"}, R"({"InternetPopup":"Show"})"},
      {{"a", "b", "c"}, R"({"a":{"b":"c"}})"},
      {{"LVL_5", "Lose", "Stove", "x"}, R"({"LVL_5":{"Lose":{"Stove":"x"}}})"},
  };
  // Nesting goes by position: for {"a", "b", "c"}, a becomes a key, b a key inside its object, and
  // c the plain string value. A single element has nothing to open an object for, so it comes out
  // as a bare JSON string.
  for (const Case& c : cases) EXPECT_EQ(AnalyticsManager::GetJsonFromParams(c.data), c.json);
  EXPECT_TRUE(AnalyticsManager::IsNullOrEmpty(nullptr));
  EXPECT_TRUE(AnalyticsManager::IsNullOrEmpty(std::vector<std::string>{}));
}

TEST(AnalyticsJson, CustomEventsGoByTheirTypeNameAndEmptyOnesAreDropped) {
  RecordingSecondAnalytics second;
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Hide"});
  // An empty list has no value to nest, and the call sends nothing at all: three calls leave two
  // entries in the recorder.
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {});
  AnalyticsManager::ReportCustomEvent(AnalyticsType::GameData, {"LVL_1", "Start"});
  EXPECT_EQ(second.events, (std::vector<std::string>{R"(Monetization {"InternetPopup":"Hide"})", R"(GameData {"LVL_1":"Start"})"}));
}

TEST(AttributionEvent, LevelFinishCarriesEveryCounterInOrderAsText) {
  RecordingAttribution attribution;
  // The fields set below are static and outlive a test, so the reset keeps counts left by an
  // earlier test out of this event; the one at the end does the same for later tests.
  AdjustCustomEvents::ResetState();
  AdjustCustomEvents::Level = 4;
  // 12.5 has an exact binary form, so the expected text doesn't depend on rounding.
  AdjustCustomEvents::PlayTime = 12.5f;
  AdjustCustomEvents::Status = AdjustCustomEvents::LevelStatus::Fail;
  AdjustCustomEvents::Reason = AdjustCustomEvents::FailReason::hit_hurdles;
  AdjustCustomEvents::Minigame = AdjustCustomEvents::EndingGame::CatchFood;
  AdjustCustomEvents::Rewarded = 2;
  AdjustCustomEvents::Revive = 1;
  AdjustCustomEvents::Interstitial = 3;
  AdjustCustomEvents::MinigameRemoteValue = true;
  AdjustCustomEvents::SendAdjustEvent(AdjustCustomEvents::EventType::level_finished);
  ASSERT_EQ(attribution.events.size(), 1u);
  const AttributionEvent& e = attribution.events[0];
  EXPECT_EQ(e.token, AdjustCustomEvents::EventToken);
  // Compared as a vector of pairs, so the order and the spelling are checked too: enum values go
  // out under their identifiers and the boolean as "True" with a capital letter.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"adjust_event_name", "level_finished"}, {"level", "4"},           {"level_play_time", "12.5"}, {"level_status", "Fail"},
      {"fail_reason", "hit_hurdles"},          {"ending_game", "CatchFood"}, {"rewarded_count", "2"},   {"revive_count", "1"},
      {"interstitial_count", "3"},             {"AB_test", "ending_minigames"}, {"AB_group", "True"}};
  EXPECT_EQ(e.callbackParameters, expected);
  AdjustCustomEvents::ResetState();
}

TEST(AttributionEvent, AnImpressionWithoutItsRecordSendsOnlyItsName) {
  RecordingAttribution attribution;
  AdjustCustomEvents::SendAdjustEvent(AdjustCustomEvents::EventType::ad_impression, nullptr);
  ASSERT_EQ(attribution.events.size(), 1u);
  EXPECT_EQ(attribution.events[0].callbackParameters.size(), 1u);
}

// Holds both recorders for one report and fixes the static inputs the report depends on. The
// members are built before the constructor body and destroyed after the destructor body, so both
// services are registered the whole time. Two rigs must not overlap, since the first to go would
// clear the registrations and the placement of the other.
struct RevenueRig {
  RecordingAttribution attribution;
  RecordingSecondAnalytics second;
  RevenueRig() {
    AdjustCustomEvents::ResetState();
    AdsManagerPlacement::ad_placement_name = "Level_Fail";
    AnalyticsManager::Culture = NumberFormat::Invariant();
  }
  // The placement and the number format outlive the rig; a comma format left behind would change
  // the number texts in later tests.
  ~RevenueRig() {
    AdsManagerPlacement::ad_placement_name.clear();
    AnalyticsManager::Culture = NumberFormat::Invariant();
  }
};

TEST(RevenueFanOut, MediationReachesAttributionAndTheSecondServiceInOrder) {
  struct Case {
    AdFormat format;
    const char* placement;           // the custom event's ad_placement
    RevenueAdType type;              // the second service's ad type
    // No value means the record carries no placement, which differs from an empty one. Where it is
    // present it is the global name in lower case: "Level_Fail" becomes "level_fail".
    std::optional<std::string> recordPlacement;
  } cases[] = {
      {AdFormat::Banner, "bottom_Banner", RevenueAdType::Banner, std::nullopt},
      {AdFormat::MRec, "Level_Fail", RevenueAdType::Mrec, std::nullopt},
      {AdFormat::Interstitial, "Level_Fail", RevenueAdType::Interstitial, "level_fail"},
      {AdFormat::Rewarded, "Level_Fail", RevenueAdType::Rewarded, "level_fail"},
      {AdFormat::AppOpen, "Level_Fail", RevenueAdType::Other, std::nullopt},
      // Only the plain banner takes the bottom placement; the second service sees a banner.
      {AdFormat::CollapsibleBanner, "Level_Fail", RevenueAdType::Banner, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.format));
    // A new rig for each case, so the recorded counts start from zero again.
    RevenueRig rig;
    // The same info goes in for every format, so differences in the results come from the format
    // argument alone.
    MediationAdInfo info{0.0125, "TestNet", "unit-1", "INTER"};
    AnalyticsManager::Revenue_ReportMax(&info, c.format);
    ASSERT_EQ(rig.attribution.revenues.size(), 1u);
    EXPECT_EQ(rig.attribution.revenues[0].source, "applovin_max_sdk");
    EXPECT_EQ(rig.attribution.revenues[0].unit, ToString(c.format) + "_unit-1");
    // One report makes two attribution events: first the one whose token is ad_impression, then
    // the custom event, known by its adjust_event_name. The size is asserted because the lines
    // below index into the vector.
    ASSERT_EQ(rig.attribution.events.size(), 2u);
    EXPECT_EQ(rig.attribution.events[0].token, "ad_impression");
    EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[0], "value"), "0.0125");
    EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[1], "adjust_event_name"), "ad_impression");
    EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[1], "ad_placement"), c.placement);
    ASSERT_EQ(rig.second.revenues.size(), 1u);
    EXPECT_EQ(rig.second.revenues[0].adType, c.type);
    EXPECT_EQ(rig.second.revenues[0].adPlacementName, c.recordPlacement);
  }
}

TEST(RevenueFanOut, ADecimalCommaStaysInTheValueButNotInTheCustomEvent) {
  RevenueRig rig;
  // Has to come after the rig, whose constructor sets the invariant format.
  AnalyticsManager::Culture = NumberFormat::CommaDecimal();
  MediationAdInfo info{0.5, "TestNet", "unit-1", "REWARDED"};
  AnalyticsManager::Revenue_ReportMax(&info, AdFormat::Rewarded);
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[0], "value"), "0,5");
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[1], "ad_revenue"), "0.5");
}

TEST(RevenueFanOut, SecondNetworkValueHasOnlyFloatPrecisionAndAppOpenIsOther) {
  RevenueRig rig;
  AdPaidValue paid{1234567, "EUR"};
  AnalyticsManager::Revenue_ReportAdmob(&paid, AdFormat::AppOpen, "app-open-unit", "Simple Admob");
  // The division is done in float and only then widened, so the result is about 1.23456705, not
  // the double 1.234567. Repeating the same arithmetic here allows an exact comparison.
  const double expected = static_cast<double>(1234567.0f / 1000000.0f);
  ASSERT_EQ(rig.second.revenues.size(), 1u);
  EXPECT_EQ(rig.second.revenues[0].revenue, expected);
  EXPECT_NE(rig.second.revenues[0].revenue, 1.234567);
  EXPECT_EQ(rig.second.revenues[0].adType, RevenueAdType::Other);
  EXPECT_EQ(rig.second.revenues[0].adNetwork, "Admob_Native");
  EXPECT_EQ(rig.second.revenues[0].adUnitId, "Level_Fail");  // the unit id carries the placement
  EXPECT_FALSE(rig.second.revenues[0].adPlacementName.has_value());
  ASSERT_EQ(rig.attribution.events.size(), 2u);
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[0], "ad_format"), "Admob_AppOpen");
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[0], "currency"), "EUR");
  // The unit passed to the call goes out here, in the custom event, while the second service got
  // the placement in its unit field.
  EXPECT_EQ(RecordingAttribution::Param(rig.attribution.events[1], "ad_unit_name"), "app-open-unit");
}

TEST(RevenueFanOut, AbsentAdObjectsSendNothing) {
  RevenueRig rig;
  AnalyticsManager::Revenue_ReportMax(nullptr, AdFormat::Banner);
  AnalyticsManager::Revenue_ReportAdmob(nullptr, AdFormat::Banner, "u", "m");
  // Both recorders are registered, so empty lists mean that neither service was called.
  EXPECT_TRUE(rig.attribution.events.empty());
  EXPECT_TRUE(rig.second.revenues.empty());
}

TEST(SecondAnalyticsFormats, FormatMapping) {
  EXPECT_EQ(AppmetricaAnalytics::GetAdFormat(AdFormat::CollapsibleBanner), AdFormat::Banner);
  EXPECT_EQ(AppmetricaAnalytics::GetAdFormat(AdFormat::NativeAd), AdFormat::NativeAd);
  EXPECT_EQ(AppmetricaAnalytics::GetAdType(AdFormat::NativeAd), RevenueAdType::Native);
  // The same split as in the mediation table: a rewarded ad's record has a placement, an app open
  // ad's has none.
  EXPECT_TRUE(AppmetricaAnalytics::isValidPlacementName(AdFormat::Rewarded));
  EXPECT_FALSE(AppmetricaAnalytics::isValidPlacementName(AdFormat::AppOpen));
}

}  // namespace
}  // namespace gobble
