/*
 * Makes and removes the no-internet panel on scene changes, on reports from the connectivity
 * checker or on request, as Visibility selects. Each route ends in Hide, which keeps at most one
 * panel and carries it across scene loads. The panel component stops time and audio when it starts
 * and resumes them when destroyed, as its two flags allow, so removing the panel is what lets the
 * game go on. Its retry button comes back to Hide through the ads manager. InternetPanel works on
 * its own and tests reachability each frame.
 */
#include "ads/internet_panel_manager.h"

#include "ads/ads_manager.h"
#include "ads/check_internet_over_time.h"
#include "ads/mobile_toast.h"
#include "analytics/analytics_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

void InternetPanelManager::OnEnable() {
  if (Visibility != PopupStatus::OnSceneChange) return;
  // The handler goes through a Ref and tests it on each call, because the event may fire when this
  // component is gone.
  Ref<InternetPanelManager> self(this);
  sceneChangedId_ = world().scenes().AddActiveSceneChanged([self](Scene* previous, Scene* next) {
    if (InternetPanelManager* m = self.Get()) m->ActiveSceneChanged(previous, next);
  });
}

void InternetPanelManager::OnDisable() {
  // Zero means not subscribed, as in the modes that never register.
  if (sceneChangedId_) world().scenes().RemoveActiveSceneChanged(sceneChangedId_);
  sceneChangedId_ = 0;
}

void InternetPanelManager::Initialize() {
  if (Visibility != PopupStatus::OnUpdateLoop) return;
  AdsManager* ads = AdsManager::Instance;
  if (!ads || !ads->InternetChecker) return;
  Ref<InternetPanelManager> self(this);
  // Takes the checker's single callback slot, replacing any callback set before; it runs on a
  // change of status, not on each sample.
  ads->InternetChecker->statusChanged = [self](bool online) {
    if (InternetPanelManager* m = self.Get()) m->Hide(online);
  };
}

void InternetPanelManager::ActiveSceneChanged(Scene*, Scene*) { Hide(IsInternetAvailable(world())); }

void InternetPanelManager::Hide(bool internetStatus) {
  if (internetStatus) {
    if (Panel) world().Destroy(Panel);
    Panel = nullptr;
    return;
  }
  // Repeated offline reports keep the panel that is already up.
  if (Panel) return;
  Panel = world().Instantiate(resourcePath);
  if (Panel) world().DontDestroyOnLoad(Panel);
}

// ---------------------------------------------------------------- the panel

void NoInternetPanel::Start() {
  PauseBackground(true);
  if (AdsManager* ads = AdsManager::Instance) ads->HideBanner();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Show"});
}

void NoInternetPanel::OnDestroy() {
  PauseBackground(false);
  if (AdsManager* ads = AdsManager::Instance) ads->ShowBanner();
  AnalyticsManager::ReportCustomEvent(AnalyticsType::Monetization, {"InternetPopup", "Hide"});
}

void NoInternetPanel::PauseBackground(bool value) {
  if (PauseTimeScale) world().time().timeScale = value ? 0.0f : 1.0f;
  if (MuteAudioListner) world().audio().SetPaused(value);
}

void NoInternetPanel::Panel_RetryBtn() {
  AdsManager* ads = AdsManager::Instance;
  if (IsInternetAvailable(world())) {
    if (ads && ads->InternetPanel) ads->InternetPanel->Hide(true);
  } else {
    ShowToast();
  }
}

void NoInternetPanel::ShowToast() {
  // Only an English device gets the text, which isn't translated; others are sent to the Wi-Fi
  // picker.
  if (world().device().systemLanguage() == SystemLanguage::English)
    MobileToast::Show(world(), "No Internet Connection!", false);
  else
    OpenWifiSettings();
}

void NoInternetPanel::OpenWifiSettings() {
  try {
    world().device().StartActivity(kActionPickWifiNetwork);
  } catch (const std::exception& e) {
    Log::Info(e.what());
    // If the picker can't be started, the English text is the last resort in any language.
    MobileToast::Show(world(), "No Internet Connection!", false);
  }
}

// ---------------------------------------------------------------- the alternative panel

void InternetPanel::RemapReferences(const CloneMap& map) { internetPanel = map.Map(internetPanel); }

void InternetPanel::Awake() { world().DontDestroyOnLoad(&gameObject()); }

void InternetPanel::Update() {
  if (!IsInternetAvailable(world()) && internetPanel && !internetPanel->activeSelf()) internetPanel->SetActive(true);
}

void InternetPanel::OnOkInternetConnectionPanel() {
  if (IsInternetAvailable(world()) || !world().device().IsAndroid()) return;
  try {
    world().device().StartActivity(kActionWifiSettings);
  } catch (const std::exception& e) {
    Log::Info(e.what());
  }
}

}  // namespace gobble
