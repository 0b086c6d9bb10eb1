#pragma once
// The ads: the ad placements in the game scene; the ads manager, the second network, the
// connectivity gate and the on-screen stand-ins of the SDKs (test ads, banner, consent form,
// toasts) in the start-up scene, kept for the whole run.

namespace gobble {

class World;
struct GameAssets;
struct GameSetup;

void BuildAdPlacements(World& w, const GameAssets& a);
// Needs the run's services and ads switched on; otherwise nothing is made and the game runs
// without an ads manager.
void BuildAdsManagerPart(World& w, GameSetup& setup);
// The no-internet panel's object template, "Prefabs/InternetPanel".
void RegisterInternetPanelTemplate(World& w);

namespace ads_names {
inline constexpr const char* kAdsManager = "Ads Manager";
inline constexpr const char* kAdMob = "AdMob";
inline constexpr const char* kSdkScreens = "SDK Screens";
inline constexpr const char* kTestAd = "Test Ad";
inline constexpr const char* kTestAdClose = "Test Ad Close";
inline constexpr const char* kTestBanner = "Test Banner";
inline constexpr const char* kConsentForm = "Consent Form";
inline constexpr const char* kConsentAccept = "Consent Accept";
inline constexpr const char* kConsentDecline = "Consent Decline";
inline constexpr const char* kToast = "Toast";
inline constexpr const char* kToastText = "Toast Text";
inline constexpr const char* kNoInternetPanel = "No Internet Panel";
inline constexpr const char* kInternetRetry = "Internet Retry";
inline constexpr const char* kOpenWifi = "Open Wi-Fi Settings";
// The banner strip's height in canvas units; the game keeps its buttons above it.
inline constexpr float kBannerHeight = 56;
}  // namespace ads_names

}  // namespace gobble
