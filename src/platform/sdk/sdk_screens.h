#pragma once
// What the local SDKs put on screen: a full-screen test ad, a test banner strip, the consent
// form. The game registers a display that draws them in the window (and the autopilot answers
// them like a person); with none, a local SDK plays the viewer itself: the ad closes when its
// countdown is over (or early when the viewer is set not to watch) and the form is answered
// as its settings say.
#include <functional>
#include <string>

namespace gobble {

struct TestAdShow {
  std::string network;  // "Mediation" or "Second network"
  std::string format;   // "Interstitial", "Rewarded", "Rewarded interstitial", "App open"
  std::string unit;
  double countdownSeconds = 3;
  bool rewarded = false;
  bool viewerWatches = true;  // what a scripted viewer does with a rewarded ad
  // The viewer closed the ad; `watchedToEnd` earns the reward of a rewarded ad.
  std::function<void(bool watchedToEnd)> closed;
};

struct ConsentFormShow {
  bool viewerAccepts = true;  // what a scripted viewer answers
  std::function<void(bool accepted)> answered;
};

class ISdkScreens {
 public:
  virtual ~ISdkScreens() = default;
  virtual void ShowFullScreenAd(TestAdShow show) = 0;
  // A banner strip of `network` at the bottom; visible or not.
  virtual void SetBanner(const std::string& network, const std::string& size, bool visible) = 0;
  virtual void ShowConsentForm(ConsentFormShow show) = 0;
};

struct SdkScreensInstance {
  static inline ISdkScreens* Instance = nullptr;
};

}  // namespace gobble
