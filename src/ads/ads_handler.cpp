/*
 * Bus signals and button presses become calls on the shared ads manager, and the caller's
 * continuation is passed along or run on the spot. A level milestone that matches the remote
 * setting is fired back onto a bus as an interstitial request, so an AdsHandler must be listening
 * there for its callback to run. The manager is looked up at each request rather than kept, since
 * it may be absent. Subscriptions follow the enabled state of the component.
 */
#include "ads/ads_handler.h"

#include "ads/ads_manager_access.h"
#include "ads/ad_placements.h"
#include "ads/level_end_setting.h"
#include "analytics/adjust_custom_events.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "screens/remote_settings_access.h"

namespace gobble {

// Null both when no remote settings exist and when the instance does not implement this interface;
// the caller then treats no milestone as chosen.
const ILevelEndInterstitialSetting* LevelEndInterstitialSetting() {
  return dynamic_cast<const ILevelEndInterstitialSetting*>(RemoteSettingsInstance::Instance);
}

namespace {
// Continuations are scene code: one that throws must not take the ad flow down with it.
void RunContinuation(const Object* context, const SignalCallback& action, const char* what) {
  if (action) GuardedCall(context, what, action);
}
}  // namespace

void AdsHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
}

void AdsHandler::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&AdsHandler::Rewarded>(this));
  _signalObservable->Subscribe(BindSignal<&AdsHandler::Interstitial>(this));
}

void AdsHandler::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&AdsHandler::Rewarded>(this));
  _signalObservable->Unsubscribe(BindSignal<&AdsHandler::Interstitial>(this));
}

void AdsHandler::Start() {
  if (IAdsManager* ads = AdsManagerInstance::Instance) ads->ShowBanner();
}

void AdsHandler::Interstitial(InterstitialSignal signal) {
  IAdsManager* ads = AdsManagerInstance::Instance;
  // The first two levels stay free of interstitials.
  if (_getLevelNumber && _getLevelNumber->Value() > 1 && ads && ads->HasInterstitial()) {
    ++AdjustCustomEvents::Interstitial;
    ads->ShowInterstitial(signal.Placement);
  }
  RunContinuation(this, signal.Action, "InterstitialAction");
}

void AdsHandler::Rewarded(RewardedSignal signal) {
  IAdsManager* ads = AdsManagerInstance::Instance;
  if (!ads) {
    RunContinuation(this, signal.Action, "RewardedAction");
    return;
  }
  Ref<AdsHandler> self(this);
  // Moved out and then captured by value, because the reward can arrive after this call and its
  // signal are gone.
  SignalCallback action = std::move(signal.Action);
  ads->RewardedVideo(
      [self, action] {
        if (action) GuardedCall(self.Get(), "RewardedAction", action);
        ++AdjustCustomEvents::Rewarded;
      },
      signal.Placement);
}

void LevelEndInterstitialHandler::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
}

void LevelEndInterstitialHandler::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&LevelEndInterstitialHandler::ShowInterstitial>(this));
}

void LevelEndInterstitialHandler::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&LevelEndInterstitialHandler::ShowInterstitial>(this));
}

void LevelEndInterstitialHandler::ShowInterstitial(LevelMilestoneSignal signal) {
  const ILevelEndInterstitialSetting* setting = LevelEndInterstitialSetting();
  if (setting && setting->LevelEndInterstitial() == signal.Index) {
    // With a setting of 3, only the milestone with Index 3 takes this path. The callback travels
    // inside the new signal, and the return keeps it from running a second time below.
    _signalFireable->Fire(InterstitialSignal(placements::kLevelComplete, std::move(signal.Callback)));
    return;
  }
  RunContinuation(this, signal.Callback, "MilestoneCallback");
}

void RewardedAdAdapter::CallRewardedAd() {
  IAdsManager* ads = AdsManagerInstance::Instance;
  if (!ads) {
    // Nobody is there to show the ad: a wiring fault, not a declined reward.
    Log::Error("RewardedAdAdapter: no ads manager for placement " + PlacementName, this);
    return;
  }
  Ref<RewardedAdAdapter> self(this);
  ads->RewardedVideo(
      [self] {
        // The component may be gone by the time the reward arrives.
        RewardedAdAdapter* s = self.Get();
        if (!s) return;
        // Iterates over a copy, so a reaction may change OnRewardComplete without invalidating the
        // loop.
        auto calls = s->OnRewardComplete;
        for (auto& c : calls)
          if (c) GuardedCall(s, "OnRewardComplete", c);
      },
      PlacementName);
}

}  // namespace gobble
