/*
 * Each component here finds the signal bus in Awake and turns a contact into one signal, leaving
 * the consequences to the listeners. Awake must have found the bus before a contact arrives.
 * Nothing is switched off, so a repeated Trigger() fires again.
 */
#include "track/obstacles.h"

#include "core/signals.h"
#include "platform/engine/world.h"

namespace gobble {

void Limbo::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
// The height is read at the moment of contact, so an object that has moved reports where it is
// now.
void Limbo::Trigger() { _signalFireable->Fire(LimboSignal(transform().position().y)); }

void Danda::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void Danda::Trigger() { _signalFireable->Fire(DandaSignal(transform().position().y)); }

void Boulder::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void Boulder::Trigger() { _signalFireable->Fire(BoulderSignal()); }

void Hurdle::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void Hurdle::Trigger() { _signalFireable->Fire(HurdleSignal(_type)); }

void FallZone::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void FallZone::Trigger() { _signalFireable->Fire(FallZoneSignal()); }

}  // namespace gobble
