/*
 * Keeps the screen awake, loads the next scene in the background and holds it back until the
 * privacy policy is accepted and the loading bar has run its time. StartUp does this as a routine
 * over many frames; it waits on the stored flag itself, so SetPrivacyPolicyAccepted is enough to
 * let it go on.
 */
#include "level/splash.h"

#include "ads/ads_manager_access.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/selectable.h"

namespace gobble {

void Splash::Awake() { world().device().SetSleepTimeout(SleepTimeout::NeverSleep); }

void Splash::Start() { StartRoutine(StartUp()); }

bool Splash::PrivacyPolicyAccepted() const { return world().prefs().GetInt(PREFS_KEY, 0) == 1; }

void Splash::SetPrivacyPolicyAccepted(bool accepted) { world().prefs().SetInt(PREFS_KEY, accepted ? 1 : 0); }

void Splash::RemapReferences(const CloneMap& map) {
  _policyPanel = map.Map(_policyPanel);
  _loadingBar = map.Map(_loadingBar);
}

Routine Splash::StartUp() {
  _sceneLoader = world().scenes().LoadSceneAsync(1);
  _sceneLoader->allowSceneActivation = false;
  if (!PrivacyPolicyAccepted()) {
    if (_policyPanel) _policyPanel->SetActive(true);
    co_await WaitUntil{[this] { return world().prefs().GetInt(PREFS_KEY, 0) == 1; }};
  }
  if (AdsManagerInstance::Instance) AdsManagerInstance::Instance->InitAds();
  float t = 0;
  // The bar follows the clock, not the load: with a duration of 1 and frames of 0.25 it shows 0,
  // 0.25, 0.5 and 0.75. A duration of zero skips the loop, and the division with it.
  while (t < _loadingDuration) {
    if (_loadingBar) _loadingBar->SetValue(t / _loadingDuration);
    t += world().time().deltaTime;
    co_await NextFrame{};
  }
  _sceneLoader->allowSceneActivation = true;
}

void PrivacyPolicy::OpenPp() {
  if (IAdsManager* ads = AdsManagerInstance::Instance) world().device().OpenURL(ads->PrivacyPolicyAddress());
}

void SceneUtils::Restart() {
  Scene* active = world().scenes().activeScene();
  if (active) world().scenes().LoadScene(active->name());
}

}  // namespace gobble
