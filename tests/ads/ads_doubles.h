/*
 * Test doubles that put themselves into a global instance pointer when constructed and clear it
 * when destroyed. A test sets the public fields to choose the answers and reads the recorded calls
 * afterwards.
 */
#pragma once
// Stand-ins for the ads manager and the remote settings store, registered as the process-wide
// instances for as long as they live.
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_manager_access.h"
#include "ads/level_end_setting.h"
#include "screens/remote_settings_access.h"

namespace gobble::testing {

class FakeAdsManager : public IAdsManager {
 public:
  bool pays = true;             // a watched rewarded ad reports the reward
  bool interstitialReady = true;
  std::vector<std::string> interstitials;  // placements shown
  std::vector<std::string> rewardedAsked;  // placements requested
  int banners = 0;

  FakeAdsManager() { AdsManagerInstance::Instance = this; }
  // Clears the pointer rather than restoring an earlier one, so two of these should not overlap:
  // when either ends, the pointer is null.
  ~FakeAdsManager() override { AdsManagerInstance::Instance = nullptr; }
  // A copy would not register itself, yet its destructor would clear the pointer while the
  // original is still alive.
  FakeAdsManager(const FakeAdsManager&) = delete;
  FakeAdsManager& operator=(const FakeAdsManager&) = delete;

  void InitAds() override {}
  std::string PrivacyPolicyAddress() const override { return "https://example.invalid/privacy"; }
  void ShowBanner() override { ++banners; }
  bool HasInterstitial() const override { return interstitialReady; }
  // Recorded whatever interstitialReady says; that flag only answers HasInterstitial().
  void ShowInterstitial(const std::string& placement) override { interstitials.push_back(placement); }
  void RewardedVideo(std::function<void()> onReward, const std::string& placement) override {
    rewardedAsked.push_back(placement);
    // The reward runs before this call returns, so the caller's state must be ready before it
    // asks. With pays false the request is still recorded but the callback is dropped.
    if (pays && onReward) onReward();
  }
};

class FakeRemoteSettings : public IRemoteSettings, public ILevelEndInterstitialSetting {
 public:
  bool endingMinigames = false;
  int levelEndInterstitial = -1;

  // Registers the object as the remote settings only; the level-end setting is a second base of
  // the same object.
  FakeRemoteSettings() { RemoteSettingsInstance::Instance = this; }
  ~FakeRemoteSettings() override { RemoteSettingsInstance::Instance = nullptr; }
  FakeRemoteSettings(const FakeRemoteSettings&) = delete;
  FakeRemoteSettings& operator=(const FakeRemoteSettings&) = delete;

  bool EndingMinigames() const override { return endingMinigames; }
  int LevelEndInterstitial() const override { return levelEndInterstitial; }
};

}  // namespace gobble::testing
