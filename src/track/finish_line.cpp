/*
 * A contact with either object fires its signal on the bus that Awake looked up, so Awake must run
 * before Trigger.
 */
#include "track/finish_line.h"

#include "core/signals.h"

namespace gobble {

void FinishLine::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void FinishLine::Trigger() { _signalFireable->Fire(FinishLineSignal()); }

void Checkpoint::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }
void Checkpoint::Trigger() { _signalFireable->Fire(CheckpointSignal()); }

}  // namespace gobble
