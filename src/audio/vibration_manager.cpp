/*
 * Listens for VibrationSignal while enabled and passes its duration to the device; the switch is
 * read per signal, so a change counts from the next one on.
 */
#include "audio/vibration_manager.h"

#include "core/signal_binding.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/prefs/prefs_store.h"

namespace gobble {

void VibrationManager::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void VibrationManager::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&VibrationManager::Vibrate>(this));
}

void VibrationManager::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&VibrationManager::Vibrate>(this));
}

// A missing entry counts as on; a stored value other than 1 is off.
bool VibrationManager::IsOn() const { return world().prefs().GetInt(PREFS_KEY, 1) == 1; }
void VibrationManager::SetIsOn(bool isOn) { world().prefs().SetInt(PREFS_KEY, isOn ? 1 : 0); }

void VibrationManager::Vibrate(VibrationSignal signal) {
  if (IsOn()) world().device().Vibrate(signal.Milliseconds);
}

}  // namespace gobble
