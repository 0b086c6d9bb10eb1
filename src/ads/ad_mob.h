#pragma once
// The second ad network: the fallback for interstitial and rewarded ads, the only source of
// app-open ads (shown when the player comes back to the game from the background), and a
// banner. Every paid impression goes to analytics.
//
// The network's SDK calls back on a thread of its own. Its initialisation completion only sets
// the flag the ads manager polls; every other callback is handed to the main thread's next
// update before it touches the game (see the list of differences in docs/architecture.md).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/date_time.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/sdk/second_network_sdk.h"

namespace gobble {

enum class BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, Adaptive = 5 };

class AdMob : public Component {
  GOBBLE_COMPONENT(AdMob)
 public:
  enum class RequestFloorType { High = 0, Meduim = 1, Simple = 2 };

  AdMob() = default;
  AdMob(const AdMob& other);

  std::string bannerID, collapsibleID, bannerIDMed, bannerIDHigh;
  std::string interstitialID, InterHighFloorID, InterMediumFloorID;
  std::string rewardedID;
  std::string appOpenID;
  std::string appId;
  bool isInterstialAdPresent = false;
  RequestFloorType FloorType = RequestFloorType::Simple;
  BannerSize RectbannerSize = BannerSize::MediumRectangle;
  SecondAdPosition adPosition = SecondAdPosition::Bottom, adPositionRect = SecondAdPosition::Bottom;
  SecondAdSize adSize = SecondAdSize::Banner, adSizeRect = SecondAdSize::MediumRectangle;
  int64_t APPOPEN_TIMEOUT = 4LL * 60 * 60 * 1000;  // milliseconds: four hours
  DateTime appOpenExpireTime;
  std::shared_ptr<SecondFullScreenAd> appOpenAd, interstitialAd, rewardedAd, rewardedInterstitialAd;
  std::shared_ptr<SecondBannerView> bannerView;
  float deltaTime = 0;
  std::vector<std::function<void()>> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent,
      OnUserEarnedRewardEvent, OnAdClosedEvent;
  BannerPosition bannerPosition = BannerPosition::Bottom, rectbannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Banner, rectbannerSize = BannerSize::MediumRectangle;
  bool isBannerLoaded = false;
  bool Once = false;

  static inline AdMob* Instance = nullptr;
  static inline float AdFrequencyTime = 0, SecondAdFrequencyTime = 0, ThirdAdFrequencyTime = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void initAdmob();
  AdRequest CreateAdRequest() const;
  void RequestBannerAd();
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  void RequestAndLoadInterstitialAd();
  void ShowInterstitial();
  bool IsAdmobInterstitialReady() const;
  void DestroyInterstitialAd();
  void RequestAndLoadRewardedAd();
  void ShowRewardedAdmob();
  bool IsRewardedAdReady() const;
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void RequestAndLoadAppOpenAd();
  void ShowAppOpenAd(const std::string& placement);
  bool IsAppOpenAdAvailable() const;
  void DestroyAppOpenAd();
  void OpenAdInspector();
  void PrintStatus(const std::string& message);
  void BannerSpecs();

 private:
  static void HandleInitCompleteAction(Ref<AdMob> self, const InitializationStatus& status);
  // Hands an SDK callback to the main thread's next update; dropped if the component is gone.
  static void PostTo(Ref<AdMob> self, std::function<void(AdMob&)> work);
  void Invoke(const std::vector<std::function<void()>>& reactions);
  void RegisterEvents(SecondFullScreenAd& ad, int kind, const std::string& unit);
  ISecondNetworkSdk* Sdk() const;
};

}  // namespace gobble
