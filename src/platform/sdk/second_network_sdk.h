#pragma once
// The second ad network's SDK: initialisation, a main-thread executor, ad requests with string
// extras, a banner view and four kinds of full-screen ad. Like the real SDK its completions and
// ad events may arrive on a thread other than the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/ad_revenue_types.h"

namespace gobble {

struct AdError {
  int Code = 0;
  std::string Message;
  std::string GetMessage() const { return Message; }
};

struct AdRequest {
  std::map<std::string, std::string> Extras;
};

struct AdReward {
  std::string Type = "coins";
  double Amount = 1;
};

enum class SecondAdKind { Interstitial, Rewarded, RewardedInterstitial, AppOpen };
const char* SecondAdKindName(SecondAdKind kind);

enum class SecondAdSize { Banner, MediumRectangle, IABBanner, Leaderboard, Adaptive };
enum class SecondAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A loaded full-screen ad. Events are set by the owner after the load.
class SecondFullScreenAd {
 public:
  virtual ~SecondFullScreenAd() = default;
  std::function<void()> OnAdFullScreenContentOpened, OnAdFullScreenContentClosed, OnAdImpressionRecorded, OnAdClicked;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void(const AdPaidValue&)> OnAdPaid;

  virtual SecondAdKind kind() const = 0;
  virtual bool CanShowAd() const = 0;
  // Rewarded kinds call `onReward` when the reward is earned.
  virtual void Show(std::function<void(const AdReward&)> onReward = {}) = 0;
  virtual void Destroy() = 0;
  virtual std::string MediationAdapterClassName() const = 0;
};

class SecondBannerView {
 public:
  virtual ~SecondBannerView() = default;
  std::function<void()> OnBannerAdLoaded, OnAdImpressionRecorded, OnAdClicked, OnAdFullScreenContentOpened, OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnBannerAdLoadFailed;
  std::function<void(const AdPaidValue&)> OnAdPaid;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual std::string MediationAdapterClassName() const = 0;
};

struct InitializationStatus {
  bool ready = true;
};

class ISecondNetworkSdk {
 public:
  virtual ~ISecondNetworkSdk() = default;
  virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;
  // Runs `action` on the main thread during the next frame update; safe from any thread.
  virtual void ExecuteInUpdate(std::function<void()> action) = 0;
  using LoadDone = std::function<void(std::shared_ptr<SecondFullScreenAd> ad, std::optional<AdError> error)>;
  virtual void Load(SecondAdKind kind, const std::string& unit, const AdRequest& request, LoadDone done) = 0;
  virtual std::shared_ptr<SecondBannerView> CreateBannerView(const std::string& unit, SecondAdSize size, SecondAdPosition position) = 0;
  virtual void OpenAdInspector() = 0;
};

struct SecondNetworkSdkInstance {
  static inline ISecondNetworkSdk* Instance = nullptr;
};

}  // namespace gobble
