/*
 * Runs two ad networks behind one interface: MAX is asked first, and AdMob is the fallback for
 * interstitial and rewarded ads. InitAds starts a coroutine that waits for internet, settles
 * consent, then brings up AdMob and after it MAX, polling flags set by their completion hooks.
 * From then on MAX's callbacks keep its full-screen ads loaded, asking for the next after a
 * dismissal and retrying failed loads with growing delays. A timer spaces interstitials, while a
 * rewarded request stores one continuation for the reward event.
 */
#include "ads/ads_manager.h"

#include <cmath>

#include "ads/internet_panel_manager.h"
#include "ads/mobile_toast.h"
#include "ads/ump_manager.h"
#include "analytics/analytics_manager.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/mediation_sdk.h"
#include "remote/custom_remote_settings.h"
#include "remote/firebasecall.h"

namespace gobble {

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// An SDK callback that reaches the manager only while it lives.
template <class... A, class F>
std::function<void(A...)> To(AdsManager* m, F f) {
  // The handle is checked on each event, so a callback still held by the SDK after the manager is
  // destroyed does nothing.
  Ref<AdsManager> self(m);
  return [self, f](A... a) {
    if (AdsManager* s = self.Get()) f(*s, a...);
  };
}
}  // namespace

AdsManager::AdsManager() : InternetChecker(std::make_shared<CheckInternetOverTime>()) {}

// Copies the configuration only. Retry counts, the interstitial timer, the banner flags and a
// pending reward continuation are left out, and the copy gets a checker of its own so that
// SetInternetCallback on one manager does not replace the other's callback.
AdsManager::AdsManager(const AdsManager& other)
    : Component(other),
      simpleBannerAdUnitId(other.simpleBannerAdUnitId),
      InterstitialAdUnitId(other.InterstitialAdUnitId),
      RewardedAdUnitId(other.RewardedAdUnitId),
      MRecAdUnitId(other.MRecAdUnitId),
      Admob_App_Id(other.Admob_App_Id),
      Admob_Banner_Simple(other.Admob_Banner_Simple),
      Admob_Banner_Collapsible(other.Admob_Banner_Collapsible),
      Admob_Inter_Id(other.Admob_Inter_Id),
      Admob_Rewarded_Id(other.Admob_Rewarded_Id),
      Admob_AppOpen_Id(other.Admob_AppOpen_Id),
      bannerPosition(other.bannerPosition),
      bannerSize(other.bannerSize),
      PrivacyPolicy(other.PrivacyPolicy),
      adMob(other.adMob),
      InternetPanel(other.InternetPanel),
      InternetChecker(std::make_shared<CheckInternetOverTime>()) {}

// These are statics and outlive a manager. If the success flags stayed true, a later Initialize
// would pass both of its network waits before either SDK had started again.
void AdsManager::ResetGlobals() {
  Instance = nullptr;
  ad_placement_name.clear();
  OnAdmobInitSuccess = nullptr;
  OnApplovinInitSuccess = nullptr;
  IsAdmobInitSuccess = false;
  IsApplovinInitSuccess = false;
  IsConsentObtained = false;
}

IMediationSdk* AdsManager::Max() const { return MediationSdkInstance::Instance; }
double AdsManager::Now() const { return world().time().time; }

void AdsManager::Awake() {
  // The first manager to wake becomes the shared one. A later one leaves both pointers alone, and
  // OnDestroy makes the matching comparison so that its end does not clear them.
  if (!Instance) {
    Instance = this;
    AdsManagerInstance::Instance = this;
  }
  UmpManager::world = &world();
  world().DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  if (AdsManagerInstance::Instance == this) AdsManagerInstance::Instance = nullptr;
  if (UmpManager::world == &world()) UmpManager::world = nullptr;
}

void AdsManager::Start() {
  // The ids must be in AdMob before Initialize calls initAdmob.
  if (AdMob* a = AdMob::Instance) {
    a->appId = Admob_App_Id;
    a->appOpenID = Admob_AppOpen_Id;
    a->bannerID = Admob_Banner_Simple;
    a->collapsibleID = Admob_Banner_Collapsible;
    a->interstitialID = Admob_Inter_Id;
    a->rewardedID = Admob_Rewarded_Id;
    a->bannerPosition = bannerPosition;
    a->bannerSize = bannerSize;
  }
  // Has to be in place before Initialize invokes the event, or IsConsentObtained would stay false.
  OnConsentObtained.Subscribe(Delegate<void(bool)>::Bind<&AdsManager::OnConsentObtainedMethod>(this));
}

void AdsManager::LateUpdate() {
  if (InternetChecker) InternetChecker->CheckInternet(world());
}

// ---------------------------------------------------------------- start-up

void AdsManager::InitAds() { StartRoutine(Initialize()); }

Routine AdsManager::Initialize() {
  // Each wait gates the next stage: neither network starts before internet and consent are dealt
  // with, and MAX starts only after AdMob has reported success.
  initializing_ = true;
  // The AdMob completion arrives on the SDK's thread, so it does nothing but set a flag, which the
  // wait below reads through load().
  OnAdmobInitSuccess = [] { IsAdmobInitSuccess = true; };
  OnApplovinInitSuccess = [] { IsApplovinInitSuccess = true; };
  if (InternetPanel) InternetPanel->Initialize();
  co_await WaitUntil{[this] { return IsInternetAvailable(); }};
  Log::Info("Internet is available");
  // A status known from an earlier launch is applied before any network starts: after a
  // decline no request may go out personalised while the update is still on its way.
  if (!UmpManager::ConsentStillRequired()) UmpManager::UpdateConsentMode();
  UmpManager::GatherConsent(false, false, [](UmpConsentStatus status, const std::string& message) {
    Log::Info(std::string("Retry UMP Response | Status : ") + ConsentStatusName(status) + ", Message : " + message);
  });
  // A choice already known lets start-up go on while the update is still being fetched; only a
  // player whose consent is still required is waited for.
  if (UmpManager::ConsentStillRequired()) co_await WaitWhile{[] { return UmpManager::IsFetching; }};
  Log::Info("Consent is obtained");
  OnConsentObtained.Invoke(UmpManager::isPersonalized);
  if (adMob) adMob->initAdmob();
  co_await WaitUntil{[] { return IsAdmobInitSuccess.load(); }};
  Log::Info("Admob is initialized");
  initAppLovin();
  co_await WaitUntil{[] { return IsApplovinInitSuccess.load(); }};
  Log::Info("Applovin is initialized");
  co_await WaitForEndOfFrame{};
  initializing_ = false;
}

void AdsManager::OnConsentObtainedMethod(bool isPersonalized) {
  OnConsentObtained.Unsubscribe(Delegate<void(bool)>::Bind<&AdsManager::OnConsentObtainedMethod>(this));
  IsConsentObtained = true;
  if (firebasecall::Instance) firebasecall::Instance->UpdateConsentStatus(isPersonalized);
}

void AdsManager::initAppLovin() {
  IMediationSdk* max = Max();
  if (!max) return;
  max->OnSdkInitializedEvent = To<>(this, [](AdsManager& m) { m.OnSdkInitialized(); });
  max->SetVerboseLogging(false);
  // The consent flag goes in ahead of InitializeSdk, so that MAX starts up with the player's
  // choice already known.
  max->SetHasUserConsent(UmpManager::isPersonalized);
  max->InitializeSdk();
}

void AdsManager::OnSdkInitialized() {
  Log::Info("MAX SDK Initialized");
  // The formats are set up before the success hook below, so when Initialize passes its last wait
  // the banner has been created and the first full-screen loads have been requested.
  InitializeBannerAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  isInitialized = true;
  if (OnApplovinInitSuccess) OnApplovinInitSuccess();
}

using Info = const MediationAdInfo&;
using Error = const MediationErrorInfo&;
using Unit = const std::string&;

void AdsManager::InitializeBannerAds() {
  IMediationSdk* max = Max();
  max->CreateBanner(simpleBannerAdUnitId, MediationBannerPosition::BottomCenter);
  max->SetBannerBackgroundColor(simpleBannerAdUnitId, 0, 0, 0, 0);
  MediationFormatCallbacks& b = max->Banner;
  b.OnAdLoadedEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) {
    Log::Info(std::string("Max banner is loaded") + TrueFalse(m._isBannerReady));
    m._isBannerReady = true;
  });
  b.OnAdLoadFailedEvent = To<Unit, Error>(this, [](AdsManager& m, Unit, Error) {
    Log::Info("Max banner is failed");
    m._isBannerReady = false;
  });
  b.OnAdClickedEvent = nullptr;
  b.OnAdExpandedEvent = nullptr;
  b.OnAdRevenuePaidEvent = To<Unit, Info>(this, [](AdsManager&, Unit, Info info) { AnalyticsManager::Revenue_ReportMax(&info, AdFormat::Banner); });
}

void AdsManager::InitializeInterstitialAds() {
  // The callbacks form a loop: a dismissal or a failed display loads the next ad at once, while a
  // failed load goes through RetryLoad and its delay. They are assigned before the first
  // LoadInterstitial so that its result is heard.
  MediationFormatCallbacks& c = Max()->Interstitial;
  c.OnAdDisplayedEvent = nullptr;
  // Resets the back-off, so the next failure waits 2 seconds again rather than continuing the old
  // series.
  c.OnAdLoadedEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) { m.interstitialRetryAttempt = 0; });
  c.OnAdLoadFailedEvent = To<Unit, Error>(this, [](AdsManager& m, Unit, Error) { m.RetryLoad(false); });
  c.OnAdDisplayFailedEvent = To<Unit, Error, Info>(this, [](AdsManager& m, Unit, Error e, Info) {
    Log::Info("Interstitial failed to display with error code: " + e.ToString());
    m.LoadInterstitial();
  });
  c.OnAdHiddenEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) {
    Log::Info("Interstitial dismissed");
    m.LoadInterstitial();
  });
  c.OnAdRevenuePaidEvent = To<Unit, Info>(this, [](AdsManager&, Unit, Info info) { AnalyticsManager::Revenue_ReportMax(&info, AdFormat::Interstitial); });
  LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
  MediationFormatCallbacks& c = Max()->Rewarded;
  c.OnAdLoadedEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) {
    Log::Info("Rewarded ad loaded");
    m.IsRewardedLoaded = true;
    m.rewardedRetryAttempt = 0;
  });
  c.OnAdLoadFailedEvent = To<Unit, Error>(this, [](AdsManager& m, Unit, Error e) {
    Log::Info("Rewarded ad failed to load with error code: " + e.ToString());
    m.RetryLoad(true);
  });
  c.OnAdDisplayFailedEvent = To<Unit, Error, Info>(this, [](AdsManager& m, Unit, Error, Info info) {
    Log::Info("Rewarded ad failed to display with error code: " + info.ToString());
    m.LoadRewardedAd();
  });
  c.OnAdDisplayedEvent = To<Unit, Info>(this, [](AdsManager&, Unit, Info) { Log::Info("Rewarded ad displayed"); });
  c.OnAdClickedEvent = To<Unit, Info>(this, [](AdsManager&, Unit, Info) { Log::Info("Rewarded ad clicked"); });
  c.OnAdHiddenEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) {
    Log::Info("Rewarded ad dismissed");
    m.LoadRewardedAd();
  });
  c.OnAdReceivedRewardEvent = To<Unit, Info>(this, [](AdsManager& m, Unit, Info) {
    // The reward is granted from this event, not from the dismissal, so a player who closes the ad
    // without triggering it gets nothing.
    m.ActionVideo();
    Log::Info("Rewarded ad received reward");
  });
  c.OnAdRevenuePaidEvent = To<Unit, Info>(this, [](AdsManager&, Unit, Info info) { AnalyticsManager::Revenue_ReportMax(&info, AdFormat::Rewarded); });
  LoadRewardedAd();
}

// 2, 4, 8, 16 ... seconds of game time, without an upper bound.
void AdsManager::RetryLoad(bool rewarded) {
  int& attempt = rewarded ? rewardedRetryAttempt : interstitialRetryAttempt;
  ++attempt;
  if (rewarded) IsRewardedLoaded = false;
  // The attempt is already incremented here, so the first failure waits 2 seconds and the third 8.
  // The exponent is clamped at 30, while the counter itself goes on.
  const float delay = static_cast<float>(std::pow(2.0, std::min(attempt, 30)));
  Ref<AdsManager> self(this);
  if (rewarded)
    Invoke("LoadRewardedAd", delay, [self] {
      if (AdsManager* m = self.Get()) m->LoadRewardedAd();
    });
  else
    Invoke("LoadInterstitial", delay, [self] {
      if (AdsManager* m = self.Get()) m->LoadInterstitial();
    });
}

void AdsManager::LoadInterstitial() {
  if (IMediationSdk* max = Max()) max->LoadInterstitial(InterstitialAdUnitId);
}

void AdsManager::LoadRewardedAd() {
  if (IMediationSdk* max = Max()) max->LoadRewardedAd(RewardedAdUnitId);
}

// ---------------------------------------------------------------- interstitials

bool AdsManager::HasInterstitial() const {
  IMediationSdk* max = Max();
  // Tells only whether either network holds an ad. The delay between ads is not considered, so
  // ShowInterstitial can still decline while this is true.
  if (max && max->IsInterstitialReady(InterstitialAdUnitId)) return true;
  return AdMob::Instance && AdMob::Instance->IsAdmobInterstitialReady();
}

void AdsManager::ExtendInterstitialTime() {
  const float delay = CustomRemoteSettings::Instance ? CustomRemoteSettings::Instance->InterstitialDelay().Value : 0.0f;
  // With a delay of 30, an ad shown at time 100 sets the timer to 130, and the strict comparison
  // admits the next one only after that moment. Without remote settings the delay is 0.
  InterstitialTimer = static_cast<float>(Now()) + delay;
}

bool AdsManager::ReadyForNextInterstitial() const { return Now() > InterstitialTimer; }

void AdsManager::ShowInterstitial(const std::string& placement) {
  ad_placement_name = placement;
  if (!(Now() > InterstitialTimer)) return;
  IMediationSdk* max = Max();
  if (max && max->IsInterstitialReady(InterstitialAdUnitId)) {
    if (AdMob::Instance) AdMob::Instance->isInterstialAdPresent = true;
    max->ShowInterstitial(InterstitialAdUnitId);
  } else if (AdMob::Instance && AdMob::Instance->IsAdmobInterstitialReady()) {
    AdMob::Instance->ShowInterstitial();
  } else {
    // Nothing was shown, so the timer stays as it is and the next request can try at once.
    return;
  }
  ExtendInterstitialTime();
}

// ---------------------------------------------------------------- rewarded

void AdsManager::RewardedVideo(std::function<void()> result, const std::string& Placement) {
  // Must be stored before ShowRewarded, as the reward event calls whatever is held here. There is
  // a single slot, so a new request replaces the previous continuation.
  customActionVideo = std::move(result);
  if (world().HasPrefs()) world().prefs().SetString("RewardedAdPlacement", Placement);
  ShowRewarded(Placement);
  ad_placement_name = Placement;
}

void AdsManager::ShowRewarded(const std::string& placement) {
  ad_placement_name = placement;
  IMediationSdk* max = Max();
  if (max && max->IsRewardedAdReady(RewardedAdUnitId)) {
    if (AdMob::Instance) AdMob::Instance->isInterstialAdPresent = true;
    max->ShowRewardedAd(RewardedAdUnitId);
  } else if (adMob && adMob->IsRewardedAdReady() && AdMob::Instance) {
    AdMob::Instance->ShowRewardedAdmob();
  } else {
    // The continuation is not run on this path: the player gets a message and no reward.
    MobileToast::Show(world(), "Video Ad not Available", false);
  }
}

bool AdsManager::HasRewarded() const {
  IMediationSdk* max = Max();
  if (max && max->IsRewardedAdReady(RewardedAdUnitId)) return true;
  return adMob && adMob->IsRewardedAdReady();
}

void AdsManager::ActionVideo() {
  if (!customActionVideo) return;
  // An exception from the continuation ends here and does not unwind into the SDK callback that
  // reported the reward.
  try {
    customActionVideo();
  } catch (...) {
  }
}

// ---------------------------------------------------------------- banners

void AdsManager::ShowBanner() {
  if (IMediationSdk* max = Max()) max->ShowBanner(simpleBannerAdUnitId);
}

void AdsManager::HideBanner() {
  if (IMediationSdk* max = Max()) max->HideBanner(simpleBannerAdUnitId);
  // Both networks are told to hide, whereas ShowBanner asks only MAX.
  if (AdMob::Instance) AdMob::Instance->HideBanner();
}

void AdsManager::ToggleBannerVisibility() {
  if (IMediationSdk* max = Max()) {
    if (_isBannerShowing)
      max->HideBanner(simpleBannerAdUnitId);
    else
      max->ShowBanner(simpleBannerAdUnitId);
  }
  _isBannerShowing = !_isBannerShowing;
}

void AdsManager::DestroyBanner() {
  _isBannerReady = false;
  if (IMediationSdk* max = Max()) max->DestroyBanner(simpleBannerAdUnitId);
}

void AdsManager::InitializeMRecAds() {
  // OnSdkInitialized does not set up this format, so it needs this separate call before ShowMREC.
  if (IMediationSdk* max = Max()) max->CreateMRec(MRecAdUnitId, MediationBannerPosition::TopLeft);
}
void AdsManager::ShowMREC() {
  if (IMediationSdk* max = Max()) max->ShowMRec(MRecAdUnitId);
}
void AdsManager::HideMREC() {
  if (IMediationSdk* max = Max()) max->HideMRec(MRecAdUnitId);
}
void AdsManager::ToggleMRecVisibility() {
  if (isMRecShowing)
    HideMREC();
  else
    ShowMREC();
  isMRecShowing = !isMRecShowing;
}

// ---------------------------------------------------------------- connectivity

bool AdsManager::IsInternetAvailable() const { return gobble::IsInternetAvailable(world()); }

void AdsManager::SetInternetCallback(std::function<void(bool)> onStatusChange) {
  if (InternetChecker) InternetChecker->SetCallback(std::move(onStatusChange));
}

void AdsManager::ShowInternetPanel(bool value) {
  // Hide takes the opposite sense: showing the panel is Hide(false).
  if (InternetPanel) InternetPanel->Hide(!value);
}

}  // namespace gobble
