#pragma once
// What the game asks of the ads manager. The ads manager registers itself as the instance on
// creation; while there is none, nothing is asked of it: interstitial requests only run their
// continuation and rewards are granted at once (see ads_handler.h).
#include <functional>
#include <string>

namespace gobble {

class IAdsManager {
 public:
  virtual ~IAdsManager() = default;
  virtual void InitAds() = 0;
  virtual std::string PrivacyPolicyAddress() const = 0;

  virtual void ShowBanner() = 0;
  virtual bool HasInterstitial() const = 0;
  // May still show nothing: the manager paces interstitials by game time.
  virtual void ShowInterstitial(const std::string& placement) = 0;
  // `onReward` runs only when a network reports the reward as earned; a declined or missing
  // ad never runs it.
  virtual void RewardedVideo(std::function<void()> onReward, const std::string& placement) = 0;
};

struct AdsManagerInstance {
  static inline IAdsManager* Instance = nullptr;
};

// The placement of the most recent full-screen request; revenue reports name it.
struct AdsManagerPlacement {
  static inline std::string ad_placement_name;
};

}  // namespace gobble
