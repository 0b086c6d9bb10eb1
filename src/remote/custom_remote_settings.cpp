/*
 * Hands the scene's values to FirebaseRemote as defaults and takes back what its getters return
 * after each completed fetch. Awake claims the static slot, Start registers the defaults and the
 * handler, and OnDestroy undoes the registration. The minigame choice is also copied to
 * AdjustCustomEvents, so it has to be written there again whenever it changes.
 */
#include "remote/custom_remote_settings.h"

#include "analytics/adjust_custom_events.h"
#include "platform/engine/world.h"
#include "remote/firebase_remote.h"

namespace gobble {

void CustomRemoteSettings::Awake() {
  if (Instance) {
    // _registered stays false, so Start and OnDestroy of this copy leave the first one's handler
    // and statics alone.
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  _registered = true;
  _view.s = this;
  RemoteSettingsInstance::Instance = &_view;
  world().DontDestroyOnLoad(&gameObject());
  AdjustCustomEvents::MinigameRemoteValue = _endingMinigames.Value;
}

void CustomRemoteSettings::Start() {
  if (!_registered) return;
  // Each default is stored under its exact type, which has to match the getter used in FetchData
  // or the fallback finds nothing.
  AddOrUpdateValue(_endingMinigames);
  AddOrUpdateValue(_inAppReview);
  AddOrUpdateValue(_stopOnNoInput);
  AddOrUpdateValue(_levelEndInterstitial);
  AddOrUpdateValue(_interstitialDelay);
  FirebaseRemote::AddOnFetchComplete(FirebaseRemote::Handler::Bind<&CustomRemoteSettings::FetchData>(this));
}

void CustomRemoteSettings::OnDestroy() {
  if (!_registered) return;
  FirebaseRemote::RemoveOnFetchComplete(FirebaseRemote::Handler::Bind<&CustomRemoteSettings::FetchData>(this));
  if (RemoteSettingsInstance::Instance == &_view) RemoteSettingsInstance::Instance = nullptr;
  if (Instance == this) Instance = nullptr;
}

template <class T>
void CustomRemoteSettings::AddOrUpdateValue(const RemoteValue<T>& data) {
  FirebaseRemote::AddOrUpdateValue(data.Key(), data.Value);
}

// A failed remote read gives the scene's default, not the last fetched value: with a default of 30
// and 45 from an earlier fetch, the setting goes back to 30.
void CustomRemoteSettings::FetchData() {
  PopulateBoolValue(_endingMinigames);
  PopulateBoolValue(_inAppReview);
  PopulateBoolValue(_stopOnNoInput);
  PopulateIntValue(_levelEndInterstitial);
  PopulateFloatValue(_interstitialDelay);
  AdjustCustomEvents::MinigameRemoteValue = _endingMinigames.Value;
}

void CustomRemoteSettings::PopulateBoolValue(RemoteValue<bool>& data) { data.Value = FirebaseRemote::GetValueBoolean(data.Key()).Value; }
void CustomRemoteSettings::PopulateIntValue(RemoteValue<int>& data) { data.Value = FirebaseRemote::GetValueInteger(data.Key()).Value; }
void CustomRemoteSettings::PopulateFloatValue(RemoteValue<float>& data) { data.Value = FirebaseRemote::GetValueFloat(data.Key()).Value; }

// The template's body is in this file, so these instantiations let other files link against it.
template void CustomRemoteSettings::AddOrUpdateValue<bool>(const RemoteValue<bool>&);
template void CustomRemoteSettings::AddOrUpdateValue<int>(const RemoteValue<int>&);
template void CustomRemoteSettings::AddOrUpdateValue<float>(const RemoteValue<float>&);

}  // namespace gobble
