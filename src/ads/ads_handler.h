#pragma once
// Turns the game's ad requests (InterstitialSignal, RewardedSignal, level milestones) into calls
// on the ads manager. Game components never see the manager: they name a placement and hand a
// continuation, and these handlers decide when it runs.
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"

namespace gobble {

// Serves every interstitial and rewarded request while enabled.
class AdsHandler : public Component {
  GOBBLE_COMPONENT(AdsHandler)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;  // zero-based: 0 on the first level

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // Shown from the third level on, when the manager has one ready; the continuation runs right
  // after the request in every case (it does not wait for the ad to close).
  void Interstitial(InterstitialSignal signal);
  // With a manager the continuation runs when the reward is earned; without one, at once.
  void Rewarded(RewardedSignal signal);

 private:
  ISignalObservable* _signalObservable = nullptr;
  IReadable<int>* _getLevelNumber = nullptr;
};

// Turns the one level milestone chosen remotely into the "Level_Complete" interstitial.
class LevelEndInterstitialHandler : public Component {
  GOBBLE_COMPONENT(LevelEndInterstitialHandler)
 public:
  Object* _signalBus = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowInterstitial(LevelMilestoneSignal signal);

 private:
  ISignalObservable* _signalObservable = nullptr;
  ISignalFireable* _signalFireable = nullptr;
};

// A button's rewarded ad with a fixed placement; its reactions run when the reward is earned.
class RewardedAdAdapter : public Component {
  GOBBLE_COMPONENT(RewardedAdAdapter)
 public:
  std::string PlacementName;
  std::vector<std::function<void()>> OnRewardComplete;  // scene event, may be empty

  // Bound to a button. Needs an ads manager: without one the request is dropped and logged.
  void CallRewardedAd();
};

}  // namespace gobble
