/*
 * Loads, shows and reports full-screen ads and a banner through the second ad network's SDK, for
 * one persistent component. Start-up asks the SDK to initialize, and its completion starts the
 * first interstitial, app open and rewarded loads. A load that succeeds fills its slot and hooks
 * up the ad's callbacks; when such an ad closes, these three kinds load their successor. SDK
 * callbacks are handed over through PostTo, so slots and listeners are touched in the SDK's update
 * and not on the calling thread. The flag isInterstialAdPresent links the show methods to
 * OnApplicationPause, which otherwise answers a return to the game with an app open ad.
 */
#include "ads/ad_mob.h"

#include "ads/ads_manager.h"
#include "ads/ump_manager.h"
#include "analytics/analytics_manager.h"
#include "core/global_constant.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

namespace {

// The values index kTexts and are cast to SecondAdKind, so a new kind needs a row at the same
// place in kTexts and a matching SDK value.
enum Kind { kInterstitial, kRewarded, kRewardedInterstitial, kAppOpen };

// Log lines of one ad kind. Those ending in "error: " are prefixes: the SDK's message is appended
// to them.
struct KindText {
  const char *request, *loadError, *loadFailed, *loaded, *opened, *closed, *impression, *click, *showError;
};

// One row per Kind, in the order of that enum. The table has static storage, which lets the ad
// callbacks keep references to its rows for as long as they live.
const KindText kTexts[] = {
    {"Requesting Interstitial ad.", "Interstitial ad failed to load with error: ", "Interstitial ad failed to load.",
     "Interstitial ad loaded.", "Interstitial ad opening.", "Interstitial ad closed.", "Interstitial ad recorded an impression.",
     "Interstitial ad recorded a click.", "Interstitial ad failed to show with error: "},
    {"Requesting Rewarded ad.", "Rewarded ad failed to load with error: ", "Rewarded ad failed to load.", "Rewarded ad loaded.",
     "Rewarded ad opening.", "Rewarded ad closed.", "Rewarded ad recorded an impression.", "Rewarded ad recorded a click.",
     "Rewarded ad failed to show with error: "},
    {"Requesting Rewarded Interstitial ad.", "Rewarded interstitial ad failed to load with error: ",
     "Rewarded interstitial ad failed to load.", "Rewarded interstitial ad loaded.", "Rewarded interstitial ad opening.",
     "Rewarded interstitial ad closed.", "Rewarded interstitial ad recorded an impression.",
     "Rewarded interstitial ad recorded a click.", "Rewarded interstitial ad failed to show with error: "},
    {"Requesting App Open ad.", "App open ad failed to load with error: ", "App open ad failed to load.",
     "App Open ad loaded. Please background the app and return.", "App open ad opened.", "App open ad closed.",
     "App open ad recorded an impression.", "App open ad recorded a click.", "App open ad failed to show with error: "},
};

// A plain numeric cast: it is right only while Kind and SecondAdKind number their kinds alike.
SecondAdKind SdkKind(int kind) { return static_cast<SecondAdKind>(kind); }

}  // namespace

// Copies configuration alone. Loaded ads, the banner view and the listener lists are left out, so
// a copy shares no live ad with its source and has to load its own.
AdMob::AdMob(const AdMob& other)
    : Component(other),
      bannerID(other.bannerID),
      collapsibleID(other.collapsibleID),
      interstitialID(other.interstitialID),
      rewardedID(other.rewardedID),
      appOpenID(other.appOpenID),
      appId(other.appId),
      bannerPosition(other.bannerPosition),
      bannerSize(other.bannerSize) {}

// Looked up at each use and not cached. It can be null, which callers check before they use it.
ISecondNetworkSdk* AdMob::Sdk() const { return SecondNetworkSdkInstance::Instance; }

// The first component to wake becomes the Instance; a later one leaves it in place, yet its object
// is also kept across scene loads.
void AdMob::Awake() {
  if (!Instance) Instance = this;
  world().DontDestroyOnLoad(&gameObject());
}

// The comparison matters when there are two components: destroying the second must not clear the
// pointer to the first.
void AdMob::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AdMob::Start() { BannerSpecs(); }

// Translates the configured banner enums into the SDK's. A position with no case of its own
// becomes Bottom, while a size with none keeps the value the field already had.
void AdMob::BannerSpecs() {
  auto position = [](BannerPosition p) {
    switch (p) {
      case BannerPosition::Top: return SecondAdPosition::Top;
      case BannerPosition::TopLeft: return SecondAdPosition::TopLeft;
      case BannerPosition::TopRight: return SecondAdPosition::TopRight;
      case BannerPosition::BottomLeft: return SecondAdPosition::BottomLeft;
      case BannerPosition::BottomRight: return SecondAdPosition::BottomRight;
      case BannerPosition::Center: return SecondAdPosition::Center;
      default: return SecondAdPosition::Bottom;
    }
  };
  auto size = [](BannerSize s, SecondAdSize keep) {
    switch (s) {
      case BannerSize::Banner: return SecondAdSize::Banner;
      case BannerSize::MediumRectangle: return SecondAdSize::MediumRectangle;
      case BannerSize::IABBanner: return SecondAdSize::IABBanner;
      case BannerSize::Leaderboard: return SecondAdSize::Leaderboard;
      case BannerSize::Adaptive: return SecondAdSize::Adaptive;
      default: return keep;  // SmartBanner sets nothing
    }
  };
  adPosition = position(bannerPosition);
  adPositionRect = position(rectbannerPosition);
  adSizeRect = size(RectbannerSize, adSizeRect);
  adSize = size(bannerSize, adSize);
}

// Queues work for the SDK's update. The component is looked up through the Ref when the work runs
// and not when it is posted, so work for a component destroyed in between is dropped. With no SDK
// the work is dropped at once.
void AdMob::PostTo(Ref<AdMob> self, std::function<void(AdMob&)> work) {
  ISecondNetworkSdk* sdk = SecondNetworkSdkInstance::Instance;
  if (!sdk) return;
  sdk->ExecuteInUpdate([self, work = std::move(work)] {
    if (AdMob* a = self.Get()) work(*a);
  });
}

// Empty functions in the list are skipped, and each of the others gets a GuardedCall of its own.
void AdMob::Invoke(const std::vector<std::function<void()>>& reactions) {
  for (const auto& r : reactions)
    if (r) GuardedCall(this, "AdMobEvent", r);
}

// ---------------------------------------------------------------- start-up

void AdMob::initAdmob() {
  ISecondNetworkSdk* sdk = Sdk();
  if (!sdk) return;
  // The SDK may answer after this component is gone, so the callback holds a Ref and not the bare
  // pointer.
  Ref<AdMob> self(this);
  sdk->Initialize([self](const InitializationStatus& status) { HandleInitCompleteAction(self, status); });
}

// Runs on the SDK's thread: only the hand-over to the main thread and the flag.
void AdMob::HandleInitCompleteAction(Ref<AdMob> self, const InitializationStatus&) {
  PostTo(self, [](AdMob& a) {
    Log::Info("Initialization complete.");
    a.RequestAndLoadInterstitialAd();
    a.RequestAndLoadAppOpenAd();
    a.RequestAndLoadRewardedAd();
  });
  // Called directly and not through PostTo: it runs on the SDK's thread and may come before the
  // posted loads have begun, so the handler must not count on either.
  if (AdsManager::OnAdmobInitSuccess) AdsManager::OnAdmobInitSuccess();
}

// Consent is read for each request: isPersonalized true sends npa "0", false sends "1". A changed
// choice therefore counts from the next load on, and an ad already loaded keeps the old one.
AdRequest AdMob::CreateAdRequest() const {
  AdRequest r;
  r.Extras["npa"] = UmpManager::isPersonalized ? "0" : "1";
  return r;
}

// ---------------------------------------------------------------- full-screen ads

void AdMob::RegisterEvents(SecondFullScreenAd& ad, int kind, const std::string& unit) {
  const KindText& t = kTexts[kind];
  const std::string adapter = ad.MediationAdapterClassName();
  Ref<AdMob> self(this);
  ad.OnAdFullScreenContentOpened = [self, &t] {
    PostTo(self, [&t](AdMob& a) {
      Log::Info(t.opened);
      a.Invoke(a.OnAdOpeningEvent);
    });
  };
  ad.OnAdFullScreenContentClosed = [self, &t, kind] {
    PostTo(self, [&t, kind](AdMob& a) {
      Log::Info(t.closed);
      // What follows a close depends on the kind; a rewarded interstitial has no branch, so
      // closing one starts no new load.
      if (kind == kInterstitial) {
        // The three frequency values restart together, so an interstitial closed here also counts
        // for the other networks' values.
        AdFrequencyTime = SecondAdFrequencyTime = ThirdAdFrequencyTime = 0;
        a.RequestAndLoadInterstitialAd();
      } else if (kind == kRewarded) {
        a.RequestAndLoadRewardedAd();
      } else if (kind == kAppOpen) {
        // ShowAppOpenAd hid the manager's banner; this brings it back.
        if (AdsManager::Instance) AdsManager::Instance->ShowBanner();
        a.RequestAndLoadAppOpenAd();
      }
      // Listeners come last, when the next load has already been requested.
      a.Invoke(a.OnAdClosedEvent);
    });
  };
  ad.OnAdImpressionRecorded = [self, &t] { PostTo(self, [&t](AdMob&) { Log::Info(t.impression); }); };
  ad.OnAdClicked = [self, &t] { PostTo(self, [&t](AdMob&) { Log::Info(t.click); }); };
  ad.OnAdFullScreenContentFailed = [self, &t](const AdError& e) {
    PostTo(self, [&t, e](AdMob& a) {
      Log::Info(t.showError + e.GetMessage());
      a.Invoke(a.OnAdFailedToShowEvent);
    });
  };
  // The paid value is copied into the posted work, so the pointer given to the report stays valid
  // for the length of that call. The unit is the one the ad was loaded with, even if the
  // configured id has changed since.
  ad.OnAdPaid = [self, kind, unit, adapter](const AdPaidValue& v) {
    PostTo(self, [kind, unit, adapter, v](AdMob&) {
      if (kind == kAppOpen) {
        Log::Info(std::string("App open ad received a paid event.") + " (currency: " + v.CurrencyCode + ", value: " + std::to_string(v.Value));
        AnalyticsManager::Revenue_ReportAdmob(&v, AdFormat::AppOpen, unit, adapter);
      } else {
        // Two formats cover three kinds here: a rewarded interstitial is reported as Rewarded.
        AnalyticsManager::Revenue_ReportAdmob(&v, kind == kInterstitial ? AdFormat::Interstitial : AdFormat::Rewarded, unit, adapter);
      }
    });
  };
}

namespace {
struct LoadPlan {
  int kind;
  std::string unit;
  bool destroyOld;
};
}  // namespace

// Body of the load methods; its return leaves the calling method. The old ad is destroyed before
// the SDK check, so with DESTROY the slot ends up empty even when no SDK is there. The result has
// three outcomes: an error is logged and told to listeners, a missing ad without an error is only
// logged, and an ad is stored, hooked up and then announced. Listeners of OnAdLoadedEvent thus
// find the slot filled. For an app open ad the expiry is set from the moment the posted work runs,
// not from the request.
#define GOBBLE_ADMOB_LOAD(KIND, UNIT, SLOT, DESTROY)                                                                \
  do {                                                                                                              \
    ISecondNetworkSdk* sdk = Sdk();                                                                                 \
    const KindText& t = kTexts[KIND];                                                                               \
    Log::Info(t.request);                                                                                           \
    if (DESTROY && SLOT) {                                                                                          \
      SLOT->Destroy();                                                                                              \
      SLOT = nullptr;                                                                                               \
    }                                                                                                               \
    if (!sdk) return;                                                                                               \
    const std::string unit = UNIT;                                                                                  \
    Ref<AdMob> self(this);                                                                                          \
    sdk->Load(SdkKind(KIND), unit, CreateAdRequest(), [self, unit](std::shared_ptr<SecondFullScreenAd> ad, std::optional<AdError> e) { \
      PostTo(self, [ad, e, unit](AdMob& a) {                                                                              \
        const KindText& tt = kTexts[KIND];                                                                          \
        if (e) {                                                                                                    \
          Log::Info(tt.loadError + e->GetMessage());                                                                \
          a.Invoke(a.OnAdFailedToLoadEvent);                                                                        \
          return;                                                                                                   \
        }                                                                                                           \
        if (!ad) {                                                                                                  \
          Log::Info(tt.loadFailed);                                                                                 \
          return;                                                                                                   \
        }                                                                                                           \
        Log::Info(tt.loaded);                                                                                       \
        a.SLOT = ad;                                                                                                \
        if (KIND == kAppOpen) a.appOpenExpireTime = a.world().device().Now().AddMilliseconds(a.APPOPEN_TIMEOUT);    \
        a.RegisterEvents(*ad, KIND, unit);                                                                          \
        a.Invoke(a.OnAdLoadedEvent);                                                                                \
      });                                                                                                           \
    });                                                                                                             \
  } while (0)

// Drops the old ad first, so IsAdmobInterstitialReady is false from here until the new one
// arrives.
void AdMob::RequestAndLoadInterstitialAd() { GOBBLE_ADMOB_LOAD(kInterstitial, interstitialID, interstitialAd, true); }
// Keeps the old ad in its slot until a new one replaces it; a failed load leaves it there.
void AdMob::RequestAndLoadRewardedAd() { GOBBLE_ADMOB_LOAD(kRewarded, rewardedID, rewardedAd, false); }
// Uses the unit id of the rewarded ad; there is no separate one.
void AdMob::RequestAndLoadRewardedInterstitialAd() { GOBBLE_ADMOB_LOAD(kRewardedInterstitial, rewardedID, rewardedInterstitialAd, false); }
void AdMob::RequestAndLoadAppOpenAd() {
  // Checked before the macro, so with app open ads switched off an ad already held is not
  // destroyed either.
  if (!GlobalConstant::ShowAppOpen) return;
  GOBBLE_ADMOB_LOAD(kAppOpen, appOpenID, appOpenAd, true);
}

#undef GOBBLE_ADMOB_LOAD

bool AdMob::IsAdmobInterstitialReady() const { return interstitialAd && interstitialAd->CanShowAd(); }
bool AdMob::IsRewardedAdReady() const { return rewardedAd && rewardedAd->CanShowAd(); }

// Shows an ad that is ready, or else requests one and shows nothing this time. The request does
// not lead to a show when it completes; the caller has to ask again.
void AdMob::ShowInterstitial() {
  if (IsAdmobInterstitialReady()) {
    // Raised before Show so that the resume after the ad finds it set and does not put an app open
    // ad on top.
    isInterstialAdPresent = true;
    interstitialAd->Show();
    return;
  }
  RequestAndLoadInterstitialAd();
  Log::Info("Interstitial ad is not ready yet.");
}

void AdMob::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = nullptr;
}

// With an empty slot this only starts a load. The reward is handed out from the SDK's reward
// callback and not on return from here: ActionVideo runs first, then the OnUserEarnedRewardEvent
// listeners.
void AdMob::ShowRewardedAdmob() {
  if (!rewardedAd) {
    RequestAndLoadRewardedAd();
    return;
  }
  Ref<AdMob> self(this);
  rewardedAd->Show([self](const AdReward& reward) {
    PostTo(self, [reward](AdMob& a) {
      // Makes the next resume pass without an app open ad, as ShowInterstitial does.
      a.isInterstialAdPresent = true;
      if (AdsManager::Instance) AdsManager::Instance->ActionVideo();
      Log::Info("Rewarded ad granted a reward: " + std::to_string(reward.Amount));
      a.Invoke(a.OnUserEarnedRewardEvent);
    });
  });
}

void AdMob::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    PrintStatus("Rewarded interstitial ad is not ready yet.");
    return;
  }
  Ref<AdMob> self(this);
  rewardedInterstitialAd->Show([self](const AdReward& reward) {
    PostTo(self, [reward](AdMob&) { Log::Info("Rewarded interstitial granded a reward: " + std::to_string(reward.Amount)); });
  });
}

// The slot being filled is not enough, as a loaded ad goes stale. The comparison is strict: an ad
// stored at time T is refused from T plus APPOPEN_TIMEOUT milliseconds on, that instant included.
// The cast is there because world() is reached from a const method.
bool AdMob::IsAppOpenAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd() && const_cast<AdMob*>(this)->world().device().Now() < appOpenExpireTime;
}

void AdMob::ShowAppOpenAd(const std::string& placement) {
  // Set before the checks, so the placement name changes even when no ad is shown.
  AdsManagerPlacement::ad_placement_name = placement;
  if (!GlobalConstant::ShowAppOpen || !IsAppOpenAdAvailable()) return;
  appOpenAd->Show();
  // Both banners go, this component's own and the manager's.
  HideBanner();
  if (AdsManager::Instance) AdsManager::Instance->HideBanner();
}

void AdMob::DestroyAppOpenAd() {
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd = nullptr;
}

// Acts on the return to the game, not on leaving it. The flag is used up by one resume: after an
// interstitial the first resume clears it and shows nothing, and the second one tries the app open
// ad.
void AdMob::OnApplicationPause(bool paused) {
  if (paused) return;
  if (isInterstialAdPresent) {
    isInterstialAdPresent = false;
    return;
  }
  ShowAppOpenAd("appopen");
}

// ---------------------------------------------------------------- banner

void AdMob::RequestBannerAd() {
  Log::Info("Requesting Banner ad.");
  if (bannerView) bannerView->Destroy();
  // Cleared before the SDK check, so an early return does not leave a destroyed view behind.
  bannerView = nullptr;
  ISecondNetworkSdk* sdk = Sdk();
  if (!sdk) return;
  bannerView = sdk->CreateBannerView(bannerID, SecondAdSize::Banner, SecondAdPosition::Bottom);
  SecondBannerView& v = *bannerView;
  Ref<AdMob> self(this);
  const std::string unit = bannerID;
  const std::string adapter = v.MediationAdapterClassName();
  v.OnBannerAdLoaded = [self] {
    PostTo(self, [](AdMob& a) {
      Log::Info("Banner ad loaded.");
      a.isBannerLoaded = true;
      a.Invoke(a.OnAdLoadedEvent);
    });
  };
  v.OnBannerAdLoadFailed = [self](const AdError& e) {
    PostTo(self, [e](AdMob& a) {
      Log::Info("Banner ad failed to load with error: " + e.GetMessage());
      a.Invoke(a.OnAdFailedToLoadEvent);
    });
  };
  v.OnAdImpressionRecorded = [self] { PostTo(self, [](AdMob&) { Log::Info("Banner ad recorded an impression."); }); };
  v.OnAdClicked = [self] { PostTo(self, [](AdMob&) { Log::Info("Banner ad recorded a click."); }); };
  v.OnAdFullScreenContentOpened = [self] {
    PostTo(self, [](AdMob& a) {
      Log::Info("Banner ad opening.");
      a.Invoke(a.OnAdOpeningEvent);
    });
  };
  // The replacement is requested before listeners are told, so they already see the new view. The
  // request destroys the view that closed.
  v.OnAdFullScreenContentClosed = [self] {
    PostTo(self, [](AdMob& a) {
      a.RequestBannerAd();
      Log::Info("Banner ad closed.");
      a.Invoke(a.OnAdClosedEvent);
    });
  };
  v.OnAdPaid = [self, unit, adapter](const AdPaidValue& p) {
    PostTo(self, [unit, adapter, p](AdMob&) {
      Log::Info("Banner view paid " + std::to_string(p.Value) + " " + p.CurrencyCode + ".");
      AnalyticsManager::Revenue_ReportAdmob(&p, AdFormat::Banner, unit, adapter);
    });
  };
  // The load starts once the callbacks are set, so an early result cannot be missed.
  v.LoadAd(CreateAdRequest());
  v.Hide();
}

// With no view at hand this only requests one, which starts hidden; a second call then shows it.
void AdMob::ShowBanner() {
  if (bannerView)
    bannerView->Show();
  else
    RequestBannerAd();
}

// Lets go of the view as well, so the next ShowBanner requests a new banner and does not bring
// this one back.
void AdMob::HideBanner() {
  if (!bannerView) return;
  bannerView->Hide();
  bannerView = nullptr;
}

void AdMob::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView = nullptr;
}

void AdMob::OpenAdInspector() {
  if (ISecondNetworkSdk* sdk = Sdk()) sdk->OpenAdInspector();
}

void AdMob::PrintStatus(const std::string& message) {
  Log::Info(message);
  if (ISecondNetworkSdk* sdk = Sdk()) sdk->ExecuteInUpdate([] {});
}

}  // namespace gobble
