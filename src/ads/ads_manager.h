#pragma once
// The one way the game shows ads. Once the player has accepted the privacy terms it brings up,
// in order, the connectivity gate, consent, the consent hand-over to analytics, the second
// network and the mediation network; then it paces interstitials by game time, runs rewarded
// ads with their reward, shows the banner and hands revenue to analytics. The mediation network
// comes first for every format; the second network is the fallback.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ads/ad_mob.h"
#include "ads/ads_manager_access.h"
#include "ads/check_internet_over_time.h"
#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/routine/routine.h"

namespace gobble {

class InternetPanelManager;
class IMediationSdk;
struct MediationAdInfo;
struct MediationErrorInfo;

class AdsManager : public Component, public IAdsManager {
  GOBBLE_COMPONENT(AdsManager)
 public:
  using OnAdnetworkInit = std::function<void()>;

  AdsManager();
  AdsManager(const AdsManager& other);

  // Scene data.
  std::string simpleBannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID";
  std::string InterstitialAdUnitId = "0123456789abcdef";
  std::string RewardedAdUnitId = "fedcba9876543210";
  std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID";
  std::string Admob_App_Id = "ENTER_ADMOB_APP_ID", Admob_Banner_Simple = "ENTER_ADMOB_BANNER_ID",
              Admob_Banner_Collapsible = "ENTER_ADMOB_COLLAPSIBLE_ID", Admob_Inter_Id = "ENTER_ADMOB_INTERSTITIAL_ID",
              Admob_Rewarded_Id = "ENTER_ADMOB_REWARDED_ID", Admob_AppOpen_Id = "ENTER_ADMOB_APP_OPEN_ID";
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Banner;
  std::string PrivacyPolicy;
  AdMob* adMob = nullptr;
  InternetPanelManager* InternetPanel = nullptr;

  // Run-time state.
  float InterstitialTimer = 0;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  bool IsRewardedLoaded = false;
  std::function<void()> customActionVideo;
  bool _isBannerShowing = false;
  bool _isBannerReady = false;
  bool isMRecShowing = false;
  bool isInitialized = false;
  std::shared_ptr<CheckInternetOverTime> InternetChecker;
  MulticastDelegate<bool> OnConsentObtained;

  static inline AdsManager* Instance = nullptr;
  static inline std::string& ad_placement_name = AdsManagerPlacement::ad_placement_name;
  static inline OnAdnetworkInit OnAdmobInitSuccess, OnApplovinInitSuccess;
  // Set from the networks' own threads; the start-up polls them once per frame.
  static inline std::atomic<bool> IsAdmobInitSuccess{false}, IsApplovinInitSuccess{false};
  static inline bool IsConsentObtained = false;
  static void ResetGlobals();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // IAdsManager.
  void InitAds() override;
  std::string PrivacyPolicyAddress() const override { return PrivacyPolicy; }
  void ShowBanner() override;
  bool HasInterstitial() const override;
  void ShowInterstitial(const std::string& placement) override;
  void RewardedVideo(std::function<void()> result, const std::string& Placement) override;

  void ExtendInterstitialTime();
  void ResetInterstitialTime() { InterstitialTimer = 0; }
  bool ReadyForNextInterstitial() const;
  void ShowRewarded(const std::string& placement);
  bool HasRewarded() const;
  void ActionVideo();
  void HideBanner();
  void ToggleBannerVisibility();
  void DestroyBanner();
  bool IsBannerAdAvailable() const { return _isBannerReady; }
  void InitializeMRecAds();
  void ShowMREC();
  void HideMREC();
  void ToggleMRecVisibility();
  void LoadInterstitial();
  void LoadRewardedAd();
  bool IsInternetAvailable() const;
  void SetInternetCallback(std::function<void(bool)> onStatusChange);
  void ShowInternetPanel(bool value);

  bool initializing() const { return initializing_; }

 private:
  Routine Initialize();
  void OnConsentObtainedMethod(bool isPersonalized);
  void initAppLovin();
  void OnSdkInitialized();
  void InitializeBannerAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void RetryLoad(bool rewarded);
  double Now() const;
  IMediationSdk* Max() const;
  bool initializing_ = false;
};

}  // namespace gobble
