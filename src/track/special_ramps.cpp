/*
 * Turns contacts and scene calls on the curve and the double ramp into signals, with a reward flag
 * deciding what is sent. Rewarded() has to come before the contact to matter: Curve reads its flag
 * in Trigger, UpDownRamp in EnterRamp. UpDownFallZone passes its contact on to its ramp.
 */
#include "track/special_ramps.h"

#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/spline/spline_container.h"
#include "track/track_motion.h"

namespace gobble {

void Curve::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void Curve::Trigger() {
  _signalFireable->Fire(CurveSignal(_rewarded ? _rightSplineContainer : _leftSplineContainer, _rewarded));
  // One contact settles the route; a reward that arrives later no longer changes the signal
  // already sent.
  if (_collider) _collider->SetEnabled(false);
}

void Curve::RemapReferences(const CloneMap& map) {
  _collider = map.Map(_collider);
  _leftSplineContainer = map.Map(_leftSplineContainer);
  _rightSplineContainer = map.Map(_rightSplineContainer);
}

void UpDownRamp::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void UpDownRamp::RemapReferences(const CloneMap& map) {
  _elevator = map.Map(_elevator);
  _fallZone = map.Map(_fallZone);
  _elevator2 = map.Map(_elevator2);
}

void UpDownRamp::EnterRamp() {
  // After a reward the start signal has already gone out from Rewarded(), so entering stays silent
  // instead of announcing a second, unrewarded start.
  if (!_rewardedWatched) _signalFireable->Fire(DoubleRampStartSignal(false));
}

void UpDownRamp::ExitRamp() { _signalFireable->Fire(DoubleRampExitSignal()); }

void UpDownRamp::Rewarded() {
  if (_elevator) _elevator->gameObject().SetActive(true);
  if (_elevator2) _elevator2->SetActive(true);
  _rewardedWatched = true;
  _signalFireable->Fire(DoubleRampStartSignal(true));
}

void UpDownRamp::InFallZone() {
  // Both go inactive before the signal, so its listeners already find them off.
  if (_fallZone) _fallZone->SetActive(false);
  if (_elevator2) _elevator2->SetActive(false);
  _signalFireable->Fire(RampFallSignal());
}

void UpDownFallZone::Trigger() {
  if (_ramp) _ramp->InFallZone();
}

void UpDownFallZone::RemapReferences(const CloneMap& map) { _ramp = map.Map(_ramp); }

}  // namespace gobble
