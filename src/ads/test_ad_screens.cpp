/*
 * Holds at most one full-screen ad and one consent form, each as a stored request whose callback
 * reports the outcome. Update advances the ad's clock and Refresh turns it into countdown text and
 * a close button; CloseAd then ends the ad and reports whether the countdown had run out. Banners
 * are kept per network while one strip stands for them all, and toasts are picked up by watching
 * the device's toast list grow. The first instance to wake serves the SDKs until it is destroyed.
 */
#include "ads/test_ad_screens.h"

#include <cmath>

#include "ads/ads_manager_access.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace gobble {

void TestAdScreens::RemapReferences(const CloneMap& map) {
  _adPanel = map.Map(_adPanel);
  _adTitle = map.Map(_adTitle);
  _adDetail = map.Map(_adDetail);
  _adCountdown = map.Map(_adCountdown);
  _adClose = map.Map(_adClose);
  _banner = map.Map(_banner);
  _bannerText = map.Map(_bannerText);
  _consentPanel = map.Map(_consentPanel);
  _toast = map.Map(_toast);
  _toastText = map.Map(_toastText);
}

void TestAdScreens::Awake() {
  if (!SdkScreensInstance::Instance) SdkScreensInstance::Instance = this;
  world().DontDestroyOnLoad(&gameObject());
  // Toasts recorded before this point count as seen, so old ones aren't replayed.
  _toastsSeen = world().device().toasts().size();
}

void TestAdScreens::OnDestroy() {
  if (SdkScreensInstance::Instance == this) SdkScreensInstance::Instance = nullptr;
}

void TestAdScreens::ShowFullScreenAd(TestAdShow show) {
  if (_show) {
    // One ad at a time: the one on screen stays, the new one closes at once, unwatched.
    if (show.closed) show.closed(false);
    return;
  }
  _show = std::move(show);
  _elapsed = 0;
  if (_adTitle) _adTitle->SetText("TEST AD");
  if (_adDetail)
    _adDetail->SetText(_show->network + " - " + _show->format + "\nPlacement: " + AdsManagerPlacement::ad_placement_name +
                       "\nNothing here is a real ad.");
  if (_adPanel) _adPanel->SetActive(true);
  Refresh();
}

void TestAdScreens::CloseAd() {
  if (!_show) return;
  const double left = _show->countdownSeconds - _elapsed;
  if (!_show->rewarded && left > 0) return;  // the close button isn't there yet
  // The request is moved out and cleared before the callback runs, so a callback that shows the
  // next ad finds the slot free.
  TestAdShow show = std::move(*_show);
  _show.reset();
  if (_adPanel) _adPanel->SetActive(false);
  // With a 5 s countdown, a rewarded ad closed at 3 s has 2 s left and reports false.
  if (show.closed) show.closed(left <= 0);
}

void TestAdScreens::SetBanner(const std::string& network, const std::string& size, bool visible) {
  if (visible)
    _banners[network] = size;
  else
    _banners.erase(network);
  if (_banner) _banner->SetActive(!_banners.empty());
  // With several networks up, the strip names the first one in the map's key order.
  if (_bannerText && !_banners.empty())
    _bannerText->SetText("TEST BANNER - " + _banners.begin()->first + " (" + _banners.begin()->second + ")");
}

void TestAdScreens::ShowConsentForm(ConsentFormShow show) {
  _consent = std::move(show);
  if (_consentPanel) _consentPanel->SetActive(true);
}

void TestAdScreens::AnswerConsent(bool accepted) {
  if (!_consent) return;
  ConsentFormShow show = std::move(*_consent);
  _consent.reset();
  if (_consentPanel) _consentPanel->SetActive(false);
  if (show.answered) show.answered(accepted);
}

void TestAdScreens::Refresh() {
  if (!_show) return;
  const double left = _show->countdownSeconds - _elapsed;
  // Rounds up so that 0.2 s left still reads 1, and clamps the overshoot of the last frame to 0.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
  if (_adCountdown) {
    if (_show->rewarded)
      _adCountdown->SetText(left > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned");
    else
      _adCountdown->SetText(left > 0 ? "Ad ends in " + std::to_string(seconds) + " s" : "You can close the ad");
  }
  const bool closable = _show->rewarded ? _elapsed >= _skipAfterSeconds || left <= 0 : left <= 0;
  if (_adClose) _adClose->gameObject().SetActive(closable);
}

void TestAdScreens::Update() {
  // Full-screen ads run on real time: the game under them is paused.
  if (_show) {
    _elapsed += world().time().unscaledDeltaTime;
    Refresh();
  }
  const auto& toasts = world().device().toasts();
  if (toasts.size() > _toastsSeen) {
    // If several toasts arrive within one frame, only the newest is shown.
    const ToastRecord& t = toasts.back();
    _toastsSeen = toasts.size();
    _toastLeft = t.length == ToastLength::Long ? 3.5 : 2.0;
    if (_toastText) _toastText->SetText(t.message);
    if (_toast) _toast->SetActive(true);
  } else if (_toastLeft > 0) {
    _toastLeft -= world().time().unscaledDeltaTime;
    if (_toastLeft <= 0 && _toast) _toast->SetActive(false);
  }
}

}  // namespace gobble
