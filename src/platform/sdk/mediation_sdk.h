/*
 * Declares an abstract interface that callers use to create, load, show and hide ads, while
 * results come back through public std::function members that the caller fills in. Load and show
 * calls return void, so their outcome arrives in the callback set of the ad's format, where the
 * unit argument tells apart several units of one format. The implementation is reached through a
 * single global pointer, which is null until something sets it.
 */
#pragma once
// The ad-mediation SDK: banner, medium rectangle, interstitial and rewarded ads by unit, with
// callbacks that carry the unit and an ad-info record (or an error). Callbacks arrive on the
// main thread.
#include <functional>
#include <string>

#include "platform/sdk/ad_revenue_types.h"

namespace gobble {

struct MediationErrorInfo {
  int Code = 0;
  std::string Message;
  // Code 3 with Message "no fill" gives "(3) no fill".
  std::string ToString() const { return "(" + std::to_string(Code) + ") " + Message; }
};

enum class MediationBannerPosition { TopLeft, TopCenter, BottomCenter };

// Each member starts empty, and calling an empty std::function throws std::bad_function_call, so
// test a member before firing it.
struct MediationFormatCallbacks {
  using Info = std::function<void(const std::string& unit, const MediationAdInfo& info)>;
  Info OnAdLoadedEvent, OnAdDisplayedEvent, OnAdHiddenEvent, OnAdClickedEvent, OnAdRevenuePaidEvent, OnAdExpandedEvent,
      OnAdReceivedRewardEvent;
  std::function<void(const std::string& unit, const MediationErrorInfo& error)> OnAdLoadFailedEvent;
  std::function<void(const std::string& unit, const MediationErrorInfo& error, const MediationAdInfo& info)> OnAdDisplayFailedEvent;
};

class IMediationSdk {
 public:
  virtual ~IMediationSdk() = default;
  std::function<void()> OnSdkInitializedEvent;
  // Each format has its own set: a handler put on Interstitial hears nothing about Rewarded.
  MediationFormatCallbacks Banner, MRec, Interstitial, Rewarded;

  virtual void SetVerboseLogging(bool on) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void CreateBanner(const std::string& unit, MediationBannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;
  virtual void CreateMRec(const std::string& unit, MediationBannerPosition position) = 0;
  virtual void ShowMRec(const std::string& unit) = 0;
  virtual void HideMRec(const std::string& unit) = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;
};

struct MediationSdkInstance {
  // A plain pointer that owns nothing; being inline, it is one variable shared by every source
  // file that includes this header.
  static inline IMediationSdk* Instance = nullptr;
};

}  // namespace gobble
