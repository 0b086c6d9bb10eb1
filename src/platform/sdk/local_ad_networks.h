#pragma once
// The two ad networks in their local test mode: loads fill or not after a latency in frames,
// shows fail or not, rewarded ads are watched or closed early, every impression is paid, all
// as the services settings say and drawn from each network's own random source (seeded from
// the world's seed, so a run repeats). A full-screen ad pauses the game the way the phone does
// (the app goes to the background and comes back when the ad closes) and is drawn by the
// registered SDK screens, or closes itself after its countdown when there are none.
//
// The mediation network answers on the main thread; the second network, like its real SDK,
// delivers every completion and ad event on a thread of its own (the main thread waits for it,
// so the run stays deterministic).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/random/random.h"
#include "platform/sdk/ad_services_settings.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/second_network_sdk.h"
#include "platform/sdk/sdk_screens.h"

namespace gobble {

class ServiceQueue;
class World;

// Plays one full-screen ad: pauses the game, shows it, and on close resumes and reports.
class FullScreenAdPlayer {
 public:
  explicit FullScreenAdPlayer(ServiceQueue& queue) : queue_(queue) {}
  void Play(TestAdShow show);
  bool showing() const { return showing_; }

 private:
  ServiceQueue& queue_;
  bool showing_ = false;
  float timeScaleBefore_ = 1;
  bool audioPausedBefore_ = false;
};

class LocalMediation : public IMediationSdk {
 public:
  LocalMediation(ServiceQueue& queue, AdNetworkSettings settings, uint64_t seed);
  ~LocalMediation() override;

  void SetVerboseLogging(bool on) override { verbose_ = on; }
  void SetHasUserConsent(bool consent) override { userConsent_ = consent; }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }

  void CreateBanner(const std::string& unit, MediationBannerPosition position) override;
  void SetBannerBackgroundColor(const std::string&, float, float, float, float) override {}
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;
  void CreateMRec(const std::string& unit, MediationBannerPosition position) override;
  void ShowMRec(const std::string& unit) override;
  void HideMRec(const std::string& unit) override;

  void LoadInterstitial(const std::string& unit) override { Load(kInterstitial, unit); }
  bool IsInterstitialReady(const std::string& unit) const override { return Ready(kInterstitial, unit); }
  void ShowInterstitial(const std::string& unit) override { Show(kInterstitial, unit); }
  void LoadRewardedAd(const std::string& unit) override { Load(kRewarded, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override { return Ready(kRewarded, unit); }
  void ShowRewardedAd(const std::string& unit) override { Show(kRewarded, unit); }

  // What it was asked, for tests and the headless run.
  bool userConsent() const { return userConsent_; }
  bool verbose() const { return verbose_; }
  int loadRequests() const { return loadRequests_; }
  int shown(bool rewarded) const { return rewarded ? rewardedShown_ : interstitialShown_; }
  bool bannerVisible() const;
  std::vector<bool> consentAtLoads;  // the user-consent flag at every load request
  AdNetworkSettings& settings() { return settings_; }

 private:
  enum Kind { kInterstitial, kRewarded };
  struct Slot {
    bool loading = false;
    bool ready = false;
  };
  struct BannerState {
    bool created = false, loaded = false, visible = false, paid = false, mrec = false;
  };
  void Load(Kind kind, const std::string& unit);
  bool Ready(Kind kind, const std::string& unit) const;
  void Show(Kind kind, const std::string& unit);
  void LoadBanner(const std::string& unit);
  void UpdateBanner(const std::string& unit);
  MediationAdInfo InfoFor(const std::string& unit, const char* format, double revenue) const;
  MediationFormatCallbacks& CallbacksOf(Kind kind) { return kind == kInterstitial ? Interstitial : Rewarded; }

  ServiceQueue& queue_;
  AdNetworkSettings settings_;
  Random random_;
  FullScreenAdPlayer player_;
  std::map<std::string, Slot> slots_[2];
  std::map<std::string, BannerState> banners_;
  bool verbose_ = true;
  bool userConsent_ = false;
  bool initializing_ = false;
  bool initialized_ = false;
  int loadRequests_ = 0;
  int interstitialShown_ = 0;
  int rewardedShown_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct SecondAdRequestRecord {
  std::string kind;  // "Interstitial", ..., "Banner"
  std::string unit;
  AdRequest request;
};

class LocalSecondNetwork : public ISecondNetworkSdk {
 public:
  LocalSecondNetwork(ServiceQueue& queue, AdNetworkSettings settings, uint64_t seed);
  ~LocalSecondNetwork() override;

  void Initialize(std::function<void(const InitializationStatus&)> done) override;
  void ExecuteInUpdate(std::function<void()> action) override;
  void Load(SecondAdKind kind, const std::string& unit, const AdRequest& request, LoadDone done) override;
  std::shared_ptr<SecondBannerView> CreateBannerView(const std::string& unit, SecondAdSize size, SecondAdPosition position) override;
  void OpenAdInspector() override {}

  // Every ad request as it was made (tests read the "npa" extra off them).
  const std::vector<SecondAdRequestRecord>& requests() const;
  int shown(SecondAdKind kind) const;
  AdNetworkSettings& settings() { return settings_; }
  // Runs `f` on a thread of the SDK's own and waits for it.
  static void OnSdkThread(const std::function<void()>& f);

  // Internal: used by the ads it hands out.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  AdNetworkSettings settings_;
};

}  // namespace gobble
